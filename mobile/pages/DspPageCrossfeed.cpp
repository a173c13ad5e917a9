/*
 * Builds and lays out the crossfeed page and turns a tapped factory preset into parameter changes.
 * A tap goes to selectPreset, which moves the highlight, picks the preset's file and hands it to
 * applyPresetFile; that writes the crossfeed values found in the file to the parameters. Language
 * changes go through refreshLocalizedText, which forgets the measured button widths and lays the
 * page out again. resized and preferredHeight count the same fixed heights, so they must change
 * together. With a null parameter model the page still shows its controls, but its own buttons
 * change nothing.
 */
#include "mobile/pages/DspPageCrossfeed.h"

#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "common/TooltipStrings.h"
#include "chrome/MobileSectionLabel.h"
#include "mobile/pages/MobileAccordionSection.h"
#include "mobile/pages/MobileCrossfeedPanel.h"
#include "mobile/pages/MobileSheetRows.h"
#include "params/ParamIds.h"
#include "params/onyr_param_table.h"
#include "services/presets/PresetService.h"
#include "services/presets/FactoryPresets.h"
#include "processor/CorrectionFileImport.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <algorithm>
#include <cmath>

// The order is shared: index i here is also the index into presetButtons,
// kPresetTargetDescriptions and the ids in registerDemoTargets, so a reordering has to be made in
// all of them. The default preset is the one whose fallback file has a tooltip key of its own.
const std::array<DspPageCrossfeed::FactoryPreset, 3> DspPageCrossfeed::kCrossfeedPresets{{
    {"mobilecrossfeed_preset_btn_natural", "mobilecrossfeed_preset_natural",
     "Natural-Classic [id=d0dae7b5-7dfa-48c4-ad43-e12da966b4b3].xml", "mobilecrossfeed_preset_natural",
     "Natural [id=eca71e40-8b9c-41b8-9ad2-be0ba9a66537].xml"},
    {"mobilecrossfeed_preset_btn_lumbrel", "mobilecrossfeed_preset_lumbrel",
     "Lumbrel-Classic [id=9e41ea59-f650-4a40-8a21-48605e886d53].xml", "mobilecrossfeed_preset_lumbrel",
     "Lumbrel [id=c38a886f-1a48-41e5-a123-7213ac2ff0cd].xml"},
    {"mobilecrossfeed_preset_btn_default", "mobilecrossfeed_preset_default",
     "Default-Classic [id=2bc3c011-926c-47c2-b025-3ef92ec4319b].xml", "mobilecrossfeed_preset_default_old",
     "Default-Old [id=40928e30-8248-4620-9475-766d1850f2d8].xml"},
}};

namespace
{
juce::String crossfeedPageText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// A null component registers nothing. When not actionable, the target keeps its description and
// the action is dropped.
void registerButtonOrSemanticTarget(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                                    std::function<void()> action, const juce::String& description, bool actionable)
{
    if (component == nullptr)
        return;
    if (!actionable)
        MobileDemoRegistration::registerSemantic(registry, id, component, description);
    else
        MobileDemoRegistration::registerButton(registry, id, component, std::move(action), description);
}

const char* const kPresetTargetDescriptions[3] = {
    "Load the Natural-Classic crossfeed preset for a balanced speaker-like blend (CLASSIC approach, no oversampling).",
    "Load the Lumbrel-Classic crossfeed preset for an alternate crossfeed voicing (CLASSIC approach, no oversampling).",
    "Load the Default-Classic crossfeed preset (CLASSIC approach, no oversampling); falls back to the legacy "
    "Default-Old preset on older installs."};
} // namespace

juce::File DspPageCrossfeed::factoryFolder()
{
    return PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("FACTORY/CROSSFEED");
}

void DspPageCrossfeed::installMissingFactoryPresets()
{
    FactoryPresets::installMissingIn(factoryFolder());
}

// A model without the crossfeed tree is stored as null, so a single null test on parameters covers
// both cases in the rest of the class.
DspPageCrossfeed::DspPageCrossfeed(const ParameterModel* parametersToUse)
    : parameters(parametersToUse != nullptr && parametersToUse->hasTree(ONYR_TREE_CROSSFEED) ? parametersToUse
                                                                                             : nullptr)
{
    transparentBackground = false;
    borderThickness = 1.4f;
    useMobileBacking = true;
    // Has to come before refreshLocalizedText at the end of the constructor, which looks on disk
    // to choose each tooltip. Files installed after it would leave a fallback tooltip showing
    // until the next refresh.
    if (parameters != nullptr)
        installMissingFactoryPresets();

    powerToggle = std::make_unique<ToggleIconButtonComponent>();
    powerToggle->setClickingTogglesState(true);
    powerToggle->setEnabled(parameters != nullptr);
    if (parameters != nullptr)
    {
        powerToggle->setTooltip(
            TooltipStrings::getTooltipText(TooltipStrings::crossfeed_enabled, parameters->language()));
        powerAttachment = parameters->handle(Param::cf_enabled).attach(*powerToggle);
    }
    addAndMakeVisible(*powerToggle);

    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(titleLabel);

    for (int i = 0; i < 3; ++i)
    {
        auto& button = presetButtons[(size_t) i];
        button = std::make_unique<HorizontalButton>(juce::String());
        // A click must not flip the button by itself: selectPreset sets all three toggle states,
        // so that at most one is lit.
        button->setClickingTogglesState(false);
        button->setFontSize(16.0f);
        // The safe pointer turns null once the page is deleted, and i is captured by value because
        // the loop variable is gone when the click comes.
        button->onClick = [safe = juce::Component::SafePointer<DspPageCrossfeed>(this), i] {
            if (auto* page = safe.getComponent())
                page->selectPreset(i);
        };
        addAndMakeVisible(*button);
    }
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    // Dereferences the three preset buttons without a test, so it must stay after the loop that
    // creates them.
    refreshLocalizedText();
}

// The panel is not deleted here and may outlive the page, so its callback is taken away. The power
// attachment is bound to the toggle and therefore goes before it.
DspPageCrossfeed::~DspPageCrossfeed()
{
    if (auto* panel = crossfeedPanel.getComponent())
        panel->onLayoutChanged = nullptr;
    onLayoutChanged = nullptr;
    for (int i = 2; i >= 0; --i)
        presetButtons[(size_t) i].reset();
    crossfeedPanel = nullptr;
    powerAttachment.reset();
    powerToggle.reset();
}

void DspPageCrossfeed::setCrossfeedPanel(MobileCrossfeedPanel* panel)
{
    // Setting the same panel again is skipped, but null goes on, so that passing null detaches the
    // current panel. A replaced panel loses its callback first and can no longer trigger a layout
    // of this page.
    if (crossfeedPanel.getComponent() == panel && panel != nullptr)
        return;
    if (auto* previous = crossfeedPanel.getComponent())
    {
        previous->onLayoutChanged = nullptr;
        removeChildComponent(previous);
    }
    crossfeedPanel = panel;
    if (panel == nullptr)
        return;
    // The panel's height may have changed, so the page places it anew and then tells its own
    // listener, which can ask preferredHeight for the new total.
    panel->onLayoutChanged = [safe = juce::Component::SafePointer<DspPageCrossfeed>(this)] {
        if (auto* page = safe.getComponent())
        {
            page->resized();
            if (page->onLayoutChanged)
                page->onLayoutChanged();
        }
    };
    addAndMakeVisible(*panel);
    resized();
}

void DspPageCrossfeed::selectPreset(int index)
{
    if (index < 0 || index > 2 || parameters == nullptr)
        return;
    // The parameters keep the preset's values here. With preset 1 lit, tapping it sets
    // selectedPreset to -1, and tapping it once more applies the file again.
    if (index == selectedPreset)
    {
        presetButtons[(size_t) index]->setToggleState(false, juce::dontSendNotification);
        selectedPreset = -1;
        return;
    }
    for (int i = 0; i < 3; ++i)
        presetButtons[(size_t) i]->setToggleState(i == index, juce::dontSendNotification);
    selectedPreset = index;

    const auto& preset = kCrossfeedPresets[(size_t) index];
    // The fallback is tried when the classic file is missing, not when it fails to parse. With
    // neither file present no parameter is touched.
    auto file = factoryFolder().getChildFile(preset.classicFile);
    if (!file.existsAsFile())
        file = factoryFolder().getChildFile(preset.fallbackFile);
    if (file.existsAsFile())
        applyPresetFile(file);
}

// Relies on selectPreset having checked that parameters is not null. Parameters the file does not
// name keep their current values, and a file that cannot be parsed changes nothing.
void DspPageCrossfeed::applyPresetFile(const juce::File& file)
{
    const auto root = PresetService::parsePresetFile(file);
    if (root == nullptr)
        return;
    for (int i = 0; i < root->getNumAttributes(); ++i)
    {
        // The file names its parameters by their identifiers: one lookup each.
        const auto id = Param::find(root->getAttributeName(i).toRawUTF8());
        // Unknown names and parameters of other trees are passed over, so a preset file can alter
        // crossfeed settings only.
        if (!id || id->tree() != ONYR_TREE_CROSSFEED || !parameters->holds(*id))
            continue;
        auto* parameter = parameters->parameter(*id);
        float value = 0.0f;
        // A damaged value leaves its parameter as it is rather than driving it to the minimum.
        if (parameter == nullptr || !CorrectionFileImport::parseFloatToken(root->getAttributeValue(i), value))
            continue;
        // A choice is a whole index, so a stored 1.6 becomes 2 before it is normalised.
        if (dynamic_cast<juce::AudioParameterChoice*>(parameter) != nullptr)
            value = std::round(value);
        // The file holds plain values while the host call takes 0 to 1, hence the conversion.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }
}

void DspPageCrossfeed::refreshLocalizedText()
{
    blurbText = crossfeedPageText("mobiledsp_blurb_crossfeed");
    presetSectionText = crossfeedPageText("mobiledsp_section_preset");
    titleLabel.setText(crossfeedPageText("mobilecrossfeed_title"), juce::dontSendNotification);
    if (powerToggle != nullptr && parameters != nullptr)
        powerToggle->setTooltip(
            TooltipStrings::getTooltipText(TooltipStrings::crossfeed_enabled, parameters->language()));
    for (int i = 0; i < 3; ++i)
    {
        const auto& preset = kCrossfeedPresets[(size_t) i];
        const auto label = crossfeedPageText(preset.buttonKey);
        auto& button = *presetButtons[(size_t) i];
        button.setStateTexts(label, label);
        // Mirrors the file choice in selectPreset, so that the tooltip belongs to the file a tap
        // would load.
        const bool classic = factoryFolder().getChildFile(preset.classicFile).existsAsFile();
        button.setTooltip(crossfeedPageText(classic ? preset.tooltipKey : preset.fallbackTooltipKey));
    }
    // New labels can need other widths at the same page width. Without this reset,
    // measurePresetButtons would see an unchanged width and keep the old sizes, so it must precede
    // resized.
    measuredWidth = -1;
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
    repaint();
}

void DspPageCrossfeed::localeChanged()
{
    refreshLocalizedText();
}

void DspPageCrossfeed::refreshThemeColours()
{
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    if (powerToggle != nullptr)
        powerToggle->refreshThemeColours();
    for (auto& button : presetButtons)
        button->refreshThemeColours();
    repaint();
}

// Tries the bold sizes from 16 down to 12 and keeps the first at which the three buttons fit side
// by side. The result is kept for its width, so repeated layouts at one width measure nothing.
void DspPageCrossfeed::measurePresetButtons(int contentWidth)
{
    if (contentWidth == measuredWidth)
        return;
    measuredWidth = contentWidth;
    presetFontSize = 12.0f;
    bool fitted = false;
    for (const float size : {16.0f, 15.0f, 14.0f, 13.0f, 12.0f})
    {
        const juce::Font font(size, juce::Font::bold);
        // 24 is the two gaps of 12. A button is its text, counted as at least 30, plus 26: texts
        // of 60, 70 and 65 give 86 + 96 + 91 + 24 = 297, which fits the 330 left on a page 360
        // wide.
        int total = 24;
        std::array<int, 3> widths{};
        for (int i = 0; i < 3; ++i)
        {
            widths[(size_t) i] =
                std::max((int) std::ceil(font.getStringWidthFloat(presetButtons[(size_t) i]->getButtonText())), 30)
                + 26;
            total += widths[(size_t) i];
        }
        if (total <= getWidth() - 30)
        {
            presetFontSize = size;
            presetButtonWidths = widths;
            fitted = true;
            break;
        }
    }
    // Equal shares when even size 12 is too wide, but not below 56, the smallest width the loop
    // can give (30 + 26). A content width of 222 gives 66 each; 150 gives 42, raised to 56, and
    // resized then cuts the row at the content edge.
    if (!fitted)
        presetButtonWidths.fill(std::max((contentWidth - 24) / 3, 56));
    for (auto& button : presetButtons)
        button->setFontSize(presetFontSize);
}

void DspPageCrossfeed::resized()
{
    const int cw = std::max(getWidth() - 30, 0), ch = std::max(getHeight() - 30, 0);
    MobileSheetRows::Stack stack{15, ch};
    auto take = [&stack](int size) { return stack.take(size); };
    int& y = stack.y;

    const int hh = std::min(ch, 36);
    if (powerToggle != nullptr)
    {
        // The toggle stays 36 pixels in size even when there is less room and is then centred on
        // what there is: with cw = 20 it starts at 15 - 8 = 7 and overhangs by 8 on each side.
        powerToggle->setBounds(cw < 36 ? 15 + (cw - 36) / 2 : 15, ch < 36 ? 15 + (ch - 36) / 2 : 15, 36, 36);
        const int t = std::min(cw, 36), g = std::min(cw - t, 10);
        titleLabel.setBounds(15 + t + g, 15, cw - t - g, hh);
    }
    else
        titleLabel.setBounds(15, 15, cw, hh);
    take(36);

    take(8);
    {
        const int top = y;
        blurbBounds = {15, top, cw, take(MobileSectionLabel::blurbHeightForWidth(blurbText, cw))};
    }
    take(12);
    {
        const int top = y;
        presetSectionBounds = {15, top, cw, take(20)};
    }
    take(6);
    const int rowTop = y;
    const int pr = take(34);

    measurePresetButtons(cw);
    // u is the width still free and x the next left edge. Widths of 86, 96 and 91 in a cw of 330
    // give u = 297 and x = 15 + 16 = 31; the buttons start at 31, 129 and 237 and u ends at 0.
    // Every gap and button is capped by u, so a row that is too wide shrinks from its right end.
    int u = std::min(cw, presetButtonWidths[0] + presetButtonWidths[1] + presetButtonWidths[2] + 24);
    int x = 15 + (cw - u) / 2;
    const int buttonY = rowTop + (pr - 34) / 2;
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
        {
            const int gap = std::min(u, 12);
            u -= gap;
            x += gap;
        }
        const int w = std::min(u, presetButtonWidths[(size_t) i]);
        presetButtons[(size_t) i]->setBounds(x, buttonY, w, 34);
        u -= w;
        x += w;
    }

    auto* panel = crossfeedPanel.getComponent();
    if (panel == nullptr)
        return;
    take(12);
    const int top = y;
    panel->setBounds(15, top, cw, take(panel->neededHeight(cw)));
}

// 158 is the two margins of 15 plus the fixed steps of resized: 36 + 8 + 12 + 20 + 6 + 34 + 12.
// The last 12, the gap above the panel, is counted even without a panel.
int DspPageCrossfeed::preferredHeight(int width) const
{
    const int cw = std::max(width - 30, 0);
    const auto* panel = crossfeedPanel.getComponent();
    return 158 + MobileSectionLabel::blurbHeightForWidth(blurbText, cw)
           + (panel != nullptr ? panel->neededHeight(cw) : 0);
}

void DspPageCrossfeed::paintContent(juce::Graphics& g)
{
    MobileSectionLabel::paintBlurb(g, blurbBounds, blurbText);
    MobileSectionLabel::paint(g, presetSectionBounds, presetSectionText);
}

void DspPageCrossfeed::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = MobileDemoTargetIds;
    MobileDemoRegistration::registerPanel(
        registry, Ids::Panel::dspCrossfeedPage, this,
        "Open the Crossfeed page in the Sound carousel to blend speaker-like channel bleed, "
        "load factory voicings, and fine-tune the stereo image.");
    if (powerToggle != nullptr)
    {
        if (parameters != nullptr)
            MobileDemoRegistration::registerVtsControl(registry, Ids::Button::crossfeedEnable, powerToggle.get(),
                                                       Param::cf_enabled, TooltipStrings::crossfeed_enabled[0],
                                                       "toggle");
        else
            MobileDemoRegistration::registerSemantic(registry, Ids::Button::crossfeedEnable, powerToggle.get(),
                                                     "Enable or disable the crossfeed module.");
    }
    const juce::String* ids[3] = {&Ids::Button::crossfeedPresetNatural, &Ids::Button::crossfeedPresetLumbrel,
                                  &Ids::Button::crossfeedPresetDefaultOld};
    // The action calls selectPreset just as a tap does, so running it on the lit preset clears the
    // highlight instead of loading the file.
    for (int i = 0; i < 3; ++i)
        registerButtonOrSemanticTarget(
            registry, *ids[i], presetButtons[(size_t) i].get(),
            [safe = juce::Component::SafePointer<DspPageCrossfeed>(this), i] {
                if (auto* page = safe.getComponent())
                    page->selectPreset(i);
            },
            kPresetTargetDescriptions[i], parameters != nullptr);
    if (auto* panel = crossfeedPanel.getComponent())
        panel->registerDemoTargets(registry);
}
