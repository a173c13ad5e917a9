#include "desktop/CrossfeedPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
struct CrossfeedControl
{
    const char* id;
    ParamId parameter;
};

const CrossfeedControl crossfeedRows[CrossfeedPanel::rowCount] = {
    {"control.crossfeed.feedback", Param::cf_feedback_param_db},
    {"control.crossfeed.wetDry", Param::cf_wetdry},
    {"control.crossfeed.boost", Param::cf_boost_db},
    {"control.crossfeed.cutoff", Param::cf_cutoff},
    {"control.crossfeed.focus", Param::cf_focus},
    {"control.crossfeed.width", Param::cf_width},
    {"control.crossfeed.highShelf", Param::cf_highshelf},
    {"control.crossfeed.peakSmoother", Param::cf_peak_smoother},
    {"control.crossfeed.rmsSmoother", Param::cf_rms_smoother},
    {"control.crossfeed.limiterRelease", Param::cf_limiter_release},
    {"control.crossfeed.input", Param::cf_input},
    {"control.crossfeed.output", Param::cf_output}};
const CrossfeedControl crossfeedSelector{"control.crossfeed.targetLevel", Param::cf_targetSampleRate};
const CrossfeedControl crossfeedToggles[CrossfeedPanel::toggleCount] = {
    {"toggle.crossfeed.enabled", Param::cf_enabled},
    {"toggle.crossfeed.filterEnabled", Param::cf_enable_fc},
    {"toggle.crossfeed.regulate", Param::cf_Regulate},
    {"toggle.crossfeed.approach", Param::cf_approach},
    {"toggle.crossfeed.legacyWarping", Param::cf_legacyWarping},
    {"toggle.crossfeed.insertionPoint", Param::cf_insertion_point}};

juce::String crossfeedParameterName(const ParameterHandle& handle)
{
    return handle.parameter()->getName(40).toUpperCase();
}
} // namespace

CrossfeedPanel::SliderRow::SliderRow(const ParameterHandle& parameter)
    : slider(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight), attachment(parameter.attach(slider))
{
    label.setText(crossfeedParameterName(parameter), juce::dontSendNotification);
    label.setFont(juce::Font(11.0f, juce::Font::bold));
    label.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY.withAlpha(0.8f));
    slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 64, 18);
    slider.setColour(juce::Slider::textBoxTextColourId, TemplateConstantsV2::Text::PRIMARY);
    slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(label);
    addAndMakeVisible(slider);
}

void CrossfeedPanel::SliderRow::resized()
{
    auto area = getLocalBounds();
    label.setBounds(area.removeFromLeft(juce::jmin(area.getWidth(), 150)));
    slider.setBounds(area);
}

CrossfeedPanel::CrossfeedPanel(const ParameterModel& parameters)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (parameters.holds(crossfeedRows[i].parameter))
        {
            rows[i] = std::make_unique<SliderRow>(parameters.handle(crossfeedRows[i].parameter));
            addAndMakeVisible(*rows[i]);
        }
    if (parameters.holds(crossfeedSelector.parameter))
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameters.parameter(crossfeedSelector.parameter)))
        {
            targetSelector = std::make_unique<juce::ComboBox>();
            targetSelector->addItemList(choice->choices, 1);
            selectorAttachment = parameters.handle(crossfeedSelector.parameter).attach(*targetSelector);
            addAndMakeVisible(*targetSelector);
        }
    for (size_t i = 0; i < toggles.size(); ++i)
        if (parameters.holds(crossfeedToggles[i].parameter))
        {
            const auto& toggle = parameters.handle(crossfeedToggles[i].parameter);
            toggles[i] = std::make_unique<juce::ToggleButton>(crossfeedParameterName(toggle));
            toggles[i]->setColour(juce::ToggleButton::textColourId, TemplateConstantsV2::Text::PRIMARY);
            toggleAttachments[i] = toggle.attach(*toggles[i]);
            addAndMakeVisible(*toggles[i]);
        }
}

CrossfeedPanel::~CrossfeedPanel()
{
    selectorAttachment.reset();
    for (auto& attachment : toggleAttachments)
        attachment.reset();
}

void CrossfeedPanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    registerPanel(registry, "panel.crossfeed", this, {});
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] != nullptr)
            registerVtsControl(registry, crossfeedRows[i].id, &rows[i]->slider, crossfeedRows[i].parameter, {},
                               "slider");
    if (targetSelector != nullptr)
        registerVtsControl(registry, crossfeedSelector.id, targetSelector.get(), crossfeedSelector.parameter, {},
                           "dropdown");
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i] != nullptr)
            registerVtsControl(registry, crossfeedToggles[i].id, toggles[i].get(), crossfeedToggles[i].parameter, {},
                               "toggle");
}

void CrossfeedPanel::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const auto area = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0d)));
    g.fillRoundedRectangle(area, 12.0f);
    g.setColour(Text::PRIMARY.withAlpha(0.7f));
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(LocaleManager::getInstance().getString("desktop_panel_crossfeed"),
               getLocalBounds().reduced(14, 10).removeFromTop(20), juce::Justification::topLeft, true);
}

void CrossfeedPanel::resized()
{
    auto area = getLocalBounds().reduced(14).withTrimmedTop(28);
    auto toggleStrip = area.removeFromBottom(juce::jmin(area.getHeight(), 60));
    auto left = area.removeFromLeft(area.getWidth() / 2).withTrimmedRight(8);
    auto right = area.withTrimmedLeft(8);
    const int rowHeight = juce::jmax(1, juce::jmin(34, left.getHeight() / 7));
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] != nullptr)
            rows[i]->setBounds((i < 6 ? left : right).removeFromTop(rowHeight));
    if (targetSelector != nullptr)
        targetSelector->setBounds(right.removeFromTop(rowHeight).withTrimmedLeft(150).reduced(0, 4));
    const int w = juce::jmax(1, toggleStrip.getWidth() / 3);
    auto line = toggleStrip.removeFromTop(toggleStrip.getHeight() / 2);
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        if (i == 3)
            line = toggleStrip;
        if (toggles[i] != nullptr)
            toggles[i]->setBounds(line.removeFromLeft(w));
    }
}
