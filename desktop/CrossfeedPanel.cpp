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
    const char* parameter;
};

const CrossfeedControl crossfeedRows[CrossfeedPanel::rowCount] = {
    {"control.crossfeed.feedback", ParamIds::cf_feedback_param_db},
    {"control.crossfeed.wetDry", ParamIds::cf_wetdry},
    {"control.crossfeed.boost", ParamIds::cf_boost_db},
    {"control.crossfeed.cutoff", ParamIds::cf_cutoff},
    {"control.crossfeed.focus", ParamIds::cf_focus},
    {"control.crossfeed.width", ParamIds::cf_width},
    {"control.crossfeed.highShelf", ParamIds::cf_highshelf},
    {"control.crossfeed.peakSmoother", ParamIds::cf_peak_smoother},
    {"control.crossfeed.rmsSmoother", ParamIds::cf_rms_smoother},
    {"control.crossfeed.limiterRelease", ParamIds::cf_limiter_release},
    {"control.crossfeed.input", ParamIds::cf_input},
    {"control.crossfeed.output", ParamIds::cf_output}};
const CrossfeedControl crossfeedSelector{"control.crossfeed.targetLevel", ParamIds::cf_targetSampleRate};
const CrossfeedControl crossfeedToggles[CrossfeedPanel::toggleCount] = {
    {"toggle.crossfeed.enabled", ParamIds::cf_enabled},
    {"toggle.crossfeed.filterEnabled", ParamIds::cf_enable_fc},
    {"toggle.crossfeed.regulate", ParamIds::cf_Regulate},
    {"toggle.crossfeed.approach", ParamIds::cf_approach},
    {"toggle.crossfeed.legacyWarping", ParamIds::cf_legacyWarping},
    {"toggle.crossfeed.insertionPoint", ParamIds::cf_insertion_point}};

juce::String crossfeedParameterName(juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* parameter = tree.getParameter(id);
    return parameter != nullptr ? parameter->getName(40).toUpperCase() : juce::String(id);
}
} // namespace

CrossfeedPanel::SliderRow::SliderRow(juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
    : slider(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight), attachment(tree, parameterId, slider)
{
    label.setText(crossfeedParameterName(tree, parameterId.toRawUTF8()), juce::dontSendNotification);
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

CrossfeedPanel::CrossfeedPanel(juce::AudioProcessorValueTreeState& crossfeedTree) : tree(crossfeedTree)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (tree.getParameter(crossfeedRows[i].parameter) != nullptr)
        {
            rows[i] = std::make_unique<SliderRow>(tree, crossfeedRows[i].parameter);
            addAndMakeVisible(*rows[i]);
        }
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(tree.getParameter(crossfeedSelector.parameter)))
    {
        targetSelector = std::make_unique<juce::ComboBox>();
        targetSelector->addItemList(choice->choices, 1);
        selectorAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(
            tree, crossfeedSelector.parameter, *targetSelector);
        addAndMakeVisible(*targetSelector);
    }
    for (size_t i = 0; i < toggles.size(); ++i)
        if (tree.getParameter(crossfeedToggles[i].parameter) != nullptr)
        {
            toggles[i] =
                std::make_unique<juce::ToggleButton>(crossfeedParameterName(tree, crossfeedToggles[i].parameter));
            toggles[i]->setColour(juce::ToggleButton::textColourId, TemplateConstantsV2::Text::PRIMARY);
            toggleAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
                tree, crossfeedToggles[i].parameter, *toggles[i]);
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
    constexpr auto crossfeedTree = RegisteredTarget::VtsSource::Crossfeed;
    registerPanel(registry, "panel.crossfeed", this, {});
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] != nullptr)
            registerVtsControl(registry, crossfeedRows[i].id, &rows[i]->slider, crossfeedRows[i].parameter,
                               crossfeedTree, {}, "slider");
    if (targetSelector != nullptr)
        registerVtsControl(registry, crossfeedSelector.id, targetSelector.get(), crossfeedSelector.parameter,
                           crossfeedTree, {}, "dropdown");
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i] != nullptr)
            registerVtsControl(registry, crossfeedToggles[i].id, toggles[i].get(), crossfeedToggles[i].parameter,
                               crossfeedTree, {}, "toggle");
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
