/*
 * Builds three folding help sections and a close button from translated strings, and keeps the
 * sections stacked as they open and shut. A press on a title bar flips that section's state and
 * calls its onToggle, which runs updateLayout; this asks the sections for their heights, places
 * them in content and settles one title size for them. A language change goes through
 * localeChanged, which replaces the section objects, carries their open state over and lays them
 * out again. A pointer to a section is therefore good only until the next rebuild.
 */
#include "onboarding/AudioSettingsHelpPanel.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/RowSize.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The string keys of a section and the pixels added to its open height. Only keys are held here;
// rebuildSections looks the words up, so each rebuild takes them in the current language.
struct SectionText
{
    const char* titleKey;
    const char* contentKey;
    int extraHeight;
};

// For a text that measures 200 px high, an extra of 70 opens the section at 200 + 70 + 60 = 330
// px, and an extra of 0 at 260 px.
constexpr SectionText standaloneText{"audio_help_standalone_title", "audio_help_standalone_content", 70};
constexpr SectionText dawText{"audio_help_daw_title", "audio_help_daw_content", 0};
constexpr SectionText volumeText{"audio_help_volume_title", "audio_help_volume_content", 70};
} // namespace

// ---- AccordionSection --------------------------------------------------------------------------------

AudioSettingsHelpPanel::AccordionSection::AccordionSection(juce::String titleText, juce::String contentText,
                                                           int extraHeightPixels)
    : title(std::move(titleText)), content(std::move(contentText)), extraHeight(extraHeightPixels)
{
}

AudioSettingsHelpPanel::AccordionSection::~AccordionSection() = default;

void AudioSettingsHelpPanel::AccordionSection::setExpanded(bool shouldBeExpanded)
{
    if (expanded == shouldBeExpanded)
        return;
    // Stored before the callback runs: updateLayout calls getPreferredHeight, which reads this
    // state.
    expanded = shouldBeExpanded;
    if (onToggle)
        onToggle();
}

// The component's own width plays no part. The text is measured at measureWidth, so the height is
// the same before the first layout and whether or not the scroll bar takes its 12 px.
int AudioSettingsHelpPanel::AccordionSection::getPreferredHeight() const
{
    if (!expanded)
        return titleBarHeight;
    juce::AttributedString attributed;
    attributed.append(TextFit::withUnbreakableSpaces(content), juce::Font(16.0f), TemplateConstantsV2::Text::PRIMARY);
    attributed.setJustification(juce::Justification::topLeft);
    juce::TextLayout layout;
    // The huge height limit keeps the layout from being cut short, so getHeight covers the whole
    // text.
    layout.createLayout(attributed, static_cast<float>(measureWidth), 10000000.0f);
    // paint takes the same 60 px off again: 36 for the title bar and 12 above and below the text.
    // A layout of 200.7 px with an extra of 70 gives 330, which leaves paint 330 - 36 - 24 = 270
    // px for the text. A change to those margins has to be made in both places.
    return static_cast<int>(layout.getHeight()) + extraHeight + 60;
}

void AudioSettingsHelpPanel::AccordionSection::mouseDown(const juce::MouseEvent& event)
{
    // Rows 0 to 35 are the title bar; a press at 36 or more lies on the open text and changes
    // nothing.
    if (event.y > titleBarHeight - 1)
        return;
    expanded = !expanded;
    if (onToggle)
        onToggle();
}

TextFit::Layout AudioSettingsHelpPanel::AccordionSection::layoutTitle(const juce::String& title,
                                                                      juce::Rectangle<float> area, float largest)
{
    return TextFit::layout(title, juce::Font(largest, juce::Font::bold), area.getWidth(), area.getHeight(), 2);
}

// Leaves 28 px on the left for the arrow and 6 px on the right: a width of 208 gives a box from 28
// to 202. Below 34 px the width stays at 0 instead of going negative. updateLayout measures the
// titles in this same box, so the shared size suits what paint draws.
juce::Rectangle<float> AudioSettingsHelpPanel::AccordionSection::titleArea(int width, int height)
{
    return juce::Rectangle<int>(28, 0, juce::jmax(width - 34, 0), juce::jmin(height, titleBarHeight)).toFloat();
}

void AudioSettingsHelpPanel::AccordionSection::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // A section lower than 36 px gets a header of its own height, so the gradient and the arrow
    // stay inside it.
    const int t = juce::jmin(h, titleBarHeight);

    g.setGradientFill(juce::ColourGradient(TemplateConstantsV2::Onboarding::Accordion::HEADER_GRAD_TOP, 0.0f, 0.0f,
                                           TemplateConstantsV2::Onboarding::Accordion::HEADER_GRAD_BOTTOM, 0.0f,
                                           static_cast<float>(t), false));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(t), 6.0f);

    // The header's midline. At 36 px it is 18, so the arrow spans 14 to 22, pointing down when
    // open and right when closed.
    const float d = static_cast<float>(t) / 2.0f;
    juce::Path arrow;
    if (expanded)
        arrow.addTriangle(12.0f, d - 4.0f, 20.0f, d - 4.0f, 16.0f, d + 4.0f);
    else
        arrow.addTriangle(12.0f, d - 4.0f, 20.0f, d, 12.0f, d + 4.0f);
    g.setColour(TemplateConstantsV2::Button::PINK_GRADIENT_1);
    g.fillPath(arrow);

    g.setColour(TemplateConstantsV2::Text::PRIMARY);
    // A title too long for the narrow guide column takes a second line, in a smaller font while
    // a word or the two lines would not fit the bar, before anything is cut off.
    TextFit::draw(g, title, titleArea(w, h), juce::Font(largestTitleSize, juce::Font::bold),
                  juce::Justification::centredLeft, 2, this);

    if (expanded)
    {
        // 0xD9 is 217 of 255, about 85 % opaque. The cast picks the 8-bit overload of withAlpha; a
        // plain int would be ambiguous between that and the float one.
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0xD9)));
        // By the kit's fit rule, which keeps a figure with its unit ("48 kHz") and a quoted name
        // whole ("« RÉGLAGES AUDIO »"): the framework's fitted text breaks a text of several
        // paragraphs at any space, a no-break one too.
        TextFit::draw(g, content,
                      juce::Rectangle<int>(12, t + 12, juce::jmax(w - 24, 0), juce::jmax(h - t - 24, 0)).toFloat(),
                      juce::Font(16.0f), juce::Justification::topLeft, 50, this);
    }
}

// ---- AccentScrollbarLookAndFeel ------------------------------------------------------------------------

void AudioSettingsHelpPanel::AccentScrollbarLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x,
                                                                       int y, int width, int height,
                                                                       bool isScrollbarVertical, int thumbStartPosition,
                                                                       int thumbSize, bool, bool)
{
    // Only the thumb is painted, with no track behind it. The corner radius is half the bar's
    // thickness, so a 12 px bar has round ends of 6 px.
    g.setColour(TemplateConstantsV2::Button::PINK_GRADIENT_1);
    if (isScrollbarVertical)
        g.fillRoundedRectangle(static_cast<float>(x), static_cast<float>(thumbStartPosition), static_cast<float>(width),
                               static_cast<float>(thumbSize), static_cast<float>(width) / 2.0f);
    else
        g.fillRoundedRectangle(static_cast<float>(thumbStartPosition), static_cast<float>(y),
                               static_cast<float>(thumbSize), static_cast<float>(height),
                               static_cast<float>(height) / 2.0f);
}

// ---- the panel -------------------------------------------------------------------------------------------

AudioSettingsHelpPanel::AudioSettingsHelpPanel()
{
    LocaleManager::getInstance().addLocaleListener(this);

    rebuildSections();

    // The false leaves ownership here: content is a member, so the viewport must not delete it.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    viewport.setLookAndFeel(&scrollbarLookAndFeel);
    viewport.setScrollBarThickness(scrollBarThickness);
    addAndMakeVisible(viewport);

    closeButton = std::make_unique<HorizontalButton>(text("audio_help_close_button"));
    closeButton->setFontSize(16.0f);
    closeButton->setClickingTogglesState(false);
    // onClose is looked up at the click, so it may be set or replaced after construction.
    closeButton->onClick = [this] {
        if (onClose)
            onClose();
    };
    addAndMakeVisible(*closeButton);

    // Ends on the path a language change takes, which also makes the first layout. The panel has
    // no size yet; resized lays the sections out again once it has one.
    localeChanged();
}

AudioSettingsHelpPanel::~AudioSettingsHelpPanel()
{
    // Leaves the locale manager first, so that it no longer calls a panel that is being taken
    // apart.
    LocaleManager::getInstance().removeLocaleListener(this);
    onClose = nullptr;
    // scrollbarLookAndFeel and content are declared after viewport, so they are destroyed before
    // it. Both are detached here while they still exist; JUCE expects a look-and-feel to be out of
    // use when it dies.
    viewport.setLookAndFeel(nullptr);
    viewport.setViewedComponent(nullptr, false);
    closeButton->onClick = nullptr;
    // onToggle leads to updateLayout, which walks over the three sections, so it is cut off before
    // the first of them is deleted.
    for (auto* section : {standaloneSection.get(), dawSection.get(), volumeSection.get()})
        if (section != nullptr)
            section->onToggle = nullptr;
    closeButton.reset();
    volumeSection.reset();
    dawSection.reset();
    standaloneSection.reset();
}

void AudioSettingsHelpPanel::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::Onboarding::TRANSPARENT_BG);
}

void AudioSettingsHelpPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The button row takes the bottom 32 px: at a height of 400 the button starts at 368 and the
    // viewport ends at 364, 4 px above it. A panel lower than 32 px gives y = 0 and an empty
    // viewport, not a negative height.
    const int y = h - juce::jmin(h, 32);
    if (closeButton != nullptr)
        closeButton->setBounds((w - 80) / 2, y, 80, 28);
    viewport.setBounds(0, 0, w, y - juce::jmin(y, 4));
    updateLayout();
}

// Has to run after a change of a section's height or of the viewport's width. Closed sections
// stand at 0, 42 and 84 in a content of 3 * 36 + 2 * 6 = 120 px. With the first one open at 330 px
// the others move to 336 and 378, and the content grows to 414.
void AudioSettingsHelpPanel::updateLayout()
{
    int cw = viewport.getWidth();
    if (viewport.isVerticalScrollBarShown())
        cw -= scrollBarThickness;
    cw = juce::jmax(cw, 0);

    const auto heightOf = [](const std::unique_ptr<AccordionSection>& s) {
        return s != nullptr ? s->getPreferredHeight() : 0;
    };
    const int h1 = heightOf(standaloneSection);
    const int h2 = heightOf(dawSection);
    const int h3 = heightOf(volumeSection);
    if (standaloneSection != nullptr)
        standaloneSection->setBounds(0, 0, cw, h1);
    if (dawSection != nullptr)
        dawSection->setBounds(0, h1 + sectionGap, cw, h2);
    if (volumeSection != nullptr)
        volumeSection->setBounds(0, h1 + h2 + 2 * sectionGap, cw, h3);
    // The size of content is what gives the viewport its scroll range.
    content.setSize(cw, h1 + h2 + h3 + 2 * sectionGap);
    // The three titles at one size: the one the longest of them reads at.
    std::vector<RowSize::Text> titles;
    // Each title goes in with the box, font and two-line limit that paint uses; with other values
    // the shared size would not match the drawn titles.
    for (auto* section : {standaloneSection.get(), dawSection.get(), volumeSection.get()})
        if (section != nullptr)
            titles.push_back({section->title, AccordionSection::titleArea(cw, titleBarHeight),
                              juce::Font(16.0f, juce::Font::bold), 2});
    const float shared = RowSize::of(16.0f, titles);
    for (auto* section : {standaloneSection.get(), dawSection.get(), volumeSection.get()})
        if (section != nullptr && section->largestTitleSize != shared)
        {
            section->largestTitleSize = shared;
            section->repaint();
        }
    repaint();
}

void AudioSettingsHelpPanel::rebuildSections()
{
    // The open states are read before the sections are replaced, because a new section starts
    // closed.
    const auto wasExpanded = [](const std::unique_ptr<AccordionSection>& s) { return s != nullptr && s->isExpanded(); };
    const bool standaloneOpen = wasExpanded(standaloneSection);
    const bool dawOpen = wasExpanded(dawSection);
    const bool volumeOpen = wasExpanded(volumeSection);
    content.removeAllChildren();

    const auto make = [this](std::unique_ptr<AccordionSection>& slot, const SectionText& source, bool open) {
        slot = std::make_unique<AccordionSection>(text(source.titleKey), text(source.contentKey), source.extraHeight);
        // Set before setExpanded, so a section that was open runs updateLayout at once, while the
        // slots after it still hold their old objects. The updateLayout at the end of
        // localeChanged settles the final positions.
        slot->onToggle = [this] { updateLayout(); };
        slot->setExpanded(open);
    };
    make(standaloneSection, standaloneText, standaloneOpen);
    make(dawSection, dawText, dawOpen);
    make(volumeSection, volumeText, volumeOpen);
    for (auto* section : {standaloneSection.get(), dawSection.get(), volumeSection.get()})
        content.addAndMakeVisible(section);
}

void AudioSettingsHelpPanel::localeChanged()
{
    // Off the message thread this only posts the same call and returns; components may be rebuilt
    // on the message thread alone.
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](AudioSettingsHelpPanel& panel) { panel.localeChanged(); }))
        return;
    // A function static, so one flag serves every panel in the process. It is reached on the
    // message thread only and needs no lock.
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        rebuildSections();
        if (closeButton != nullptr)
        {
            const auto label = text("audio_help_close_button");
            if (closeButton->getButtonText() != label)
                closeButton->setStateTexts(label, label);
        }
        // The rebuilt sections have no bounds of their own yet, so the layout must follow the
        // rebuild.
        updateLayout();
        repaint();
    });
}

void AudioSettingsHelpPanel::refreshThemeColours()
{
    if (closeButton != nullptr)
        closeButton->refreshThemeColours();
    // The sections read their colours while painting, so a repaint is enough for them; the button
    // has a refresh of its own.
    for (auto* section : {standaloneSection.get(), dawSection.get(), volumeSection.get()})
        if (section != nullptr)
            section->repaint();
    viewport.getVerticalScrollBar().repaint();
    viewport.repaint();
    repaint();
}

void AudioSettingsHelpPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding::Help;
    OnboardingDemoRegistration::registerPanel(registry, Ids::panel, this,
                                              "Embedded onboarding audio-settings help panel.");
    OnboardingDemoRegistration::registerSemantic(registry, Ids::standaloneSection, standaloneSection.get(),
                                                 "Standalone audio-settings help section.");
    OnboardingDemoRegistration::registerSemantic(registry, Ids::dawSection, dawSection.get(),
                                                 "DAW audio-settings help section.");
    OnboardingDemoRegistration::registerSemantic(registry, Ids::volumeSection, volumeSection.get(),
                                                 "Volume guidance section in onboarding audio-settings help.");
    // The callback may be kept longer than the panel lives; the SafePointer then reads null and
    // nothing happens. Otherwise triggerClick takes the same way as a user's click and ends in
    // onClose.
    if (closeButton != nullptr)
        OnboardingDemoRegistration::registerButton(
            registry, Ids::closeBtn, closeButton.get(),
            [safe = juce::Component::SafePointer<AudioSettingsHelpPanel>(this)] {
                if (safe != nullptr && safe->closeButton != nullptr)
                    safe->closeButton->triggerClick();
            },
            "Close onboarding audio-settings help.");
}
