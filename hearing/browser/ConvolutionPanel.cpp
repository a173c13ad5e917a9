#include "hearing/browser/ConvolutionPanel.h"

#include "common/LegacyDemoTargetIds.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "hearing/browser/ProfileControlsPanel.h"
#include "processor/ConvolutionParameterManager.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/HearingProfileSlots.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/HorizontalButton.h"

namespace
{
using Kind = ConvolutionPanel::ControlGroup::Kind;

const std::vector<std::pair<ParamId, Kind>> correctionControlList{
    {Param::globCorrUp, Kind::slider},        {Param::globCorrDown, Kind::slider}, {Param::maxCorrDb, Kind::slider},
    {Param::maxStereoCorr, Kind::slider},     {Param::globLrMono, Kind::slider},   {Param::smooth, Kind::slider},
    {Param::outlierThresholdDb, Kind::slider}};

const std::vector<std::pair<ParamId, Kind>> midSideControlList{
    {Param::msBlend, Kind::slider}, {Param::msAngle, Kind::slider}, {Param::msMode, Kind::toggle}};

const std::vector<std::pair<ParamId, Kind>> designControlList{
    {Param::useSOSFilters, Kind::slider}, {Param::sosFreqSpacing, Kind::slider}, {Param::sosOversample, Kind::slider},
    {Param::stdHq, Kind::toggle},         {Param::mbeSelector, Kind::dropdown},  {Param::firSize, Kind::dropdown},
    {Param::stereoMode, Kind::dropdown},  {Param::lowFreqMode, Kind::dropdown}};

const char* typeText(Kind kind)
{
    switch (kind)
    {
        case Kind::slider: return "slider";
        case Kind::toggle: return "toggle";
        case Kind::dropdown: return "dropdown";
    }
    return "slider";
}

/** Registers every control of a list that exists, under the target ids given in list order. */
void registerGroup(TargetRegistry& registry, const ConvolutionPanel::ControlGroup& group,
                   const std::vector<std::pair<ParamId, Kind>>& list, const std::vector<juce::String>& ids)
{
    for (size_t i = 0; i < list.size() && i < ids.size(); ++i)
        LegacyDemoRegistration::registerBoundControl(registry, ids[i], group.find(list[i].first), {},
                                                     typeText(list[i].second));
}
} // namespace

ConvolutionPanel::ControlGroup::ControlGroup(const ParameterModel& parameters,
                                             const std::vector<std::pair<ParamId, Kind>>& list)
{
    for (const auto& [id, kind] : list)
    {
        const auto& handle = parameters.heldHandle(id);
        auto* parameter = handle.parameter();
        if (parameter == nullptr)
            continue;
        Control control{id, kind, nullptr, nullptr, nullptr, nullptr};
        switch (kind)
        {
            case Kind::slider:
            {
                auto slider =
                    std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
                control.sliderAttachment = handle.attach(*slider);
                control.component = std::move(slider);
                break;
            }
            case Kind::toggle:
            {
                auto button = std::make_unique<HorizontalButton>(parameter->getName(32));
                button->setClickingTogglesState(true);
                control.buttonAttachment = handle.attach(*button);
                control.component = std::move(button);
                break;
            }
            case Kind::dropdown:
            {
                auto box = std::make_unique<juce::ComboBox>(id.identifier());
                if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameter))
                    box->addItemList(choice->choices, 1);
                control.comboAttachment = handle.attach(*box);
                control.component = std::move(box);
                break;
            }
        }
        control.component->setTitle(parameter->getName(64));
        addAndMakeVisible(*control.component);
        controls.push_back(std::move(control));
    }
}

ConvolutionPanel::ControlGroup::~ControlGroup() = default;

juce::Component* ConvolutionPanel::ControlGroup::find(ParamId parameter) const
{
    for (const auto& control : controls)
        if (control.parameter == parameter)
            return control.component.get();
    return nullptr;
}

void ConvolutionPanel::ControlGroup::resized()
{
    auto area = getLocalBounds().reduced(4);
    if (subGroup != nullptr)
        subGroup->setBounds(area.removeFromBottom(area.getHeight() / 3));
    const int rowHeight = controls.empty() ? 0 : std::min(28, area.getHeight() / static_cast<int>(controls.size()));
    for (auto& control : controls)
        control.component->setBounds(area.removeFromTop(rowHeight).reduced(0, 2));
}

ConvolutionPanel::ConvolutionPanel(const ProcessorModels& modelsToUse, ConvolutionParameterManager* manager,
                                   ConvolutionProcessor* owner, Parts parts)
    : models(modelsToUse), parameters(modelsToUse.parameters), parameterManager(manager), processor(owner)
{
    if (parts.filterGraph)
    {
        filterGraph = std::make_unique<FilterGraphPanel>(&parameters, processor, false);
        addAndMakeVisible(*filterGraph);
    }
    if (parts.profileControls)
    {
        profileControls = std::make_unique<ProfileControlsPanel>(models, this);
        addAndMakeVisible(*profileControls);
    }
    if (parts.correctionControls)
    {
        correctionControls = std::make_unique<ControlGroup>(parameters, correctionControlList);
        if (parts.midSide)
        {
            correctionControls->subGroup = std::make_unique<ControlGroup>(parameters, midSideControlList);
            correctionControls->addAndMakeVisible(*correctionControls->subGroup);
        }
        addAndMakeVisible(*correctionControls);
    }
    if (parts.designControls)
    {
        designControls = std::make_unique<ControlGroup>(parameters, designControlList);
        addAndMakeVisible(*designControls);
    }
}

ConvolutionPanel::ConvolutionPanel(const ProcessorModels& modelsToUse, ConvolutionParameterManager* manager,
                                   ConvolutionProcessor* owner)
    : ConvolutionPanel(modelsToUse, manager, owner, Parts{})
{
}

ConvolutionPanel::~ConvolutionPanel() = default;

void ConvolutionPanel::resized()
{
    auto area = getLocalBounds().reduced(8);
    if (filterGraph != nullptr)
        filterGraph->setBounds(area.removeFromTop(area.getHeight() / 2).reduced(0, 4));
    if (profileControls != nullptr)
        profileControls->setBounds(area.removeFromTop(std::min(100, area.getHeight())));
    auto columns = area;
    if (correctionControls != nullptr)
        correctionControls->setBounds(columns.removeFromLeft(columns.getWidth() / 2).reduced(4));
    if (designControls != nullptr)
        designControls->setBounds(columns.reduced(4));
}

void ConvolutionPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = LegacyDemoTargetIds;
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::convolution, this, {});
    if (filterGraph != nullptr)
        filterGraph->registerDemoTargets(registry);
    if (profileControls != nullptr)
        profileControls->registerDemoTargets(registry);
    if (correctionControls != nullptr)
    {
        registerGroup(registry, *correctionControls, correctionControlList,
                      {Ids::Control::hcGlobCorrUp, Ids::Control::hcGlobCorrDown, Ids::Control::hcMaxCorrDb,
                       Ids::Control::hcMaxStereoCorr, Ids::Control::hcGlobLrMono, Ids::Control::hcSmooth,
                       Ids::Control::hcOutlierDb});
        if (correctionControls->subGroup != nullptr)
            registerGroup(registry, *correctionControls->subGroup, midSideControlList,
                          {Ids::Control::hcMsBlend, Ids::Control::hcMsAngle, Ids::Toggle::hcMsMode});
    }
    if (designControls != nullptr)
    {
        LegacyDemoRegistration::registerPanel(registry, Ids::Panel::mbeControls, designControls.get(), {});
        registerGroup(registry, *designControls, designControlList,
                      {Ids::Toggle::sosFilters, Ids::Toggle::sosFreqSpacing, Ids::Control::sosOversample,
                       Ids::Toggle::mbeStdHq, Ids::Control::mbeSelector, Ids::Control::mbeFirSize,
                       Ids::Control::mbeStereoMode, Ids::Control::mbeLowFreqMode});
    }
}

void ConvolutionPanel::requestProfileReloadAndIRUpdate()
{
    HearingProfileSlots(parameters, processor).reload(true);
}
