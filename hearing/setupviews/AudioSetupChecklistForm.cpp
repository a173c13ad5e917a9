/*
 * Builds the rows, note, button and link inside the scaffold's content component, stacks them from
 * top to bottom, and paints the note and divider itself, since those two are not components. Texts
 * are looked up in the constructor and again in localeChanged, so a new text has to be added in
 * both. layoutScaffoldContent stores noteBounds and dividerBounds, which paintScaffoldContent then
 * reads, so painting depends on the latest layout. Clicks leave through onContinue and
 * onViewFrequencyResponse.
 */
#include "hearing/setupviews/AudioSetupChecklistForm.h"
#include "ui/widgets/TextFit.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "common/TemplateConstantsV2Default.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <algorithm>

namespace
{
// A locale key with the English wording used when the locale manager has no text for that key.
// Both pointers refer to string literals, so a Text owns nothing and can be constexpr.
struct Text
{
    const char* key;
    const char* english;
};

constexpr Text titleText{"audio_setup_checklist_title", "Audio setup checklist"};
constexpr Text bodyText{"audio_setup_checklist_body",
                        "Before sound check, quickly confirm these listening conditions."};
constexpr Text optionalText{"audio_setup_checklist_optional",
                            "The boxes are reminders for you: CONTINUE works whether or not they are ticked."};
constexpr Text volumeText{"audio_setup_checklist_volume", "Volume is set to 100%"};
constexpr Text listeningModeText{"audio_setup_checklist_listening_mode", "Noise cancellation / transparency is off"};
constexpr Text noteText{"audio_setup_checklist_listening_mode_note",
                        "If your headphones have no Off setting (for example, AirPods Pro 3), select Noise "
                        "Cancellation instead."};
constexpr Text dndText{"audio_setup_checklist_dnd", "Do Not Disturb or silent mode is enabled"};
constexpr Text quietRoomText{"audio_setup_checklist_quiet_room", "I am in a quiet room"};
constexpr Text continueText{"audio_setup_checklist_continue", "CONTINUE"};
constexpr Text linkText{"audio_setup_checklist_frequency_response", "View frequency response"};

juce::String text(const Text& t)
{
    return AudioSetupChecklistForm::localizedText(t.key, t.english);
}

// Leaves a button alone when its text is already right, so a language change touches just the
// buttons whose wording differs.
void setButtonTextIfChanged(juce::Button& button, const juce::String& newText)
{
    if (button.getButtonText() != newText)
        button.setButtonText(newText);
}

} // namespace

void AudioSetupChecklistForm::TextLinkButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button,
                                                                        bool highlighted, bool down)
{
    g.setFont(getTextButtonFont(button, button.getHeight()));
    bool enabled = button.isEnabled();
    // The link takes its disabled colour as soon as one ancestor is disabled, even if the button
    // itself is enabled; the walk stops at the first disabled one.
    for (auto* parent = button.getParentComponent(); parent != nullptr && enabled;
         parent = parent->getParentComponent())
        enabled = parent->isEnabled();
    g.setColour(linkColour(button.findColour(juce::TextButton::textColourOffId), highlighted, down, enabled));
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
}

juce::String AudioSetupChecklistForm::localizedText(const char* key, const char* englishFallback)
{
    // The manager answers a key it has no text for with the key in square brackets.
    const juce::String found = LocaleManager::getInstance().getString(key);
    // For the key audio_setup_checklist_title a missing text comes back as
    // "[audio_setup_checklist_title]", and the fallback is returned instead. It is read as UTF-8,
    // so an English text may contain characters beyond ASCII.
    return found == "[" + juce::String(key) + "]" ? juce::String::fromUTF8(englishFallback) : found;
}

AudioSetupChecklistForm::AudioSetupChecklistForm()
{
    setScaffoldScrollBarVisible(false);
    applyHeaderTexts();

    auto& content = *contentComponent;
    // The click handlers hold this SafePointer instead of a bare this: it turns null when the form
    // is deleted, and a click handled after that does nothing.
    juce::Component::SafePointer<AudioSetupChecklistForm> safe(this);

    frequencyResponseButton.setButtonText(text(linkText));
    frequencyResponseButton.setLookAndFeel(&linkLookAndFeel);
    frequencyResponseButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    frequencyResponseButton.onClick = [safe] {
        if (safe != nullptr && safe->onViewFrequencyResponse)
            safe->onViewFrequencyResponse();
    };
    content.addAndMakeVisible(frequencyResponseButton);

    addChecklistItem(volumeItem, text(volumeText));
    addChecklistItem(listeningModeItem, text(listeningModeText));
    addChecklistItem(doNotDisturbItem, text(dndText));
    addChecklistItem(quietRoomItem, text(quietRoomText));
    listeningModeNote = text(noteText);

    const auto continueLabel = text(continueText);
    continueButton = std::make_unique<HorizontalButton>(continueLabel);
    continueButton->setClickingTogglesState(false);
    // Both toggle states get the same label, so the button reads the same whichever state it is
    // in.
    continueButton->setStateTexts(continueLabel, continueLabel);
    continueButton->onClick = [safe] {
        if (safe != nullptr && safe->onContinue)
            safe->onContinue();
    };
    content.addAndMakeVisible(*continueButton);

    LocaleManager::getInstance().addLocaleListener(this);
    getProperties().set("preferredHeight", 460);
    // Comes last because it also colours continueButton, which has to exist by then to be reached.
    refreshThemeColours();
}

AudioSetupChecklistForm::~AudioSetupChecklistForm()
{
    // Unregistering comes first, so that no language change can reach the form while its parts are
    // being taken down.
    LocaleManager::getInstance().removeLocaleListener(this);
    if (continueButton != nullptr)
        continueButton->onClick = nullptr;
    // linkLookAndFeel is declared after the button and is therefore destroyed before it; without
    // this line the button would still point at a destroyed look-and-feel.
    frequencyResponseButton.setLookAndFeel(nullptr);
    frequencyResponseButton.onClick = nullptr;
    onContinue = nullptr;
    onViewFrequencyResponse = nullptr;
}

void AudioSetupChecklistForm::applyHeaderTexts()
{
    titleLabel.setText(text(titleText));
    // The boxes only inform (continuing never waits for them): the header says so.
    subtitleLabel.setText(text(bodyText) + " " + text(optionalText));
    setScaffoldHeaderVisible(titleLabel.getText().isNotEmpty() || subtitleLabel.getText().isNotEmpty());
}

void AudioSetupChecklistForm::colourItem(juce::ToggleButton& item)
{
    const auto primary = primaryColour();
    item.setColour(juce::ToggleButton::textColourId, primary);
    item.setColour(juce::ToggleButton::tickColourId, TemplateConstantsV2::CorePalette::ACCENT_PINK);
    // An unticked box is drawn at alpha 0x59, 89 of 255 or about 35 percent. The cast selects the
    // overload that takes 0 to 255; a plain int would be ambiguous between that one and the float
    // overload.
    item.setColour(juce::ToggleButton::tickDisabledColourId, primary.withAlpha((juce::uint8) 0x59));
}

void AudioSetupChecklistForm::addChecklistItem(juce::ToggleButton& item, const juce::String& itemText)
{
    setButtonTextIfChanged(item, itemText);
    colourItem(item);
    contentComponent->addAndMakeVisible(item);
}

// Used both to measure the note and to draw it, so font, wrapping and line breaks follow the same
// rules in both. The width is raised to at least 1, and the colour is read on each call, so a
// repaint after a theme change shows the new one.
juce::TextLayout AudioSetupChecklistForm::listeningModeNoteLayout(int width) const
{
    juce::AttributedString note;
    note.append(TextFit::withUnbreakableSpaces(listeningModeNote, juce::Font(13.0f), (float) std::max(1, width)),
                juce::Font(13.0f), primaryColour().withAlpha((juce::uint8) 0xcc));
    note.setWordWrap(juce::AttributedString::byWord);
    note.setJustification(juce::Justification::topLeft);
    juce::TextLayout layout;
    // The huge height keeps the layout from being limited vertically; getHeight then gives what
    // the wrapped text really needs.
    layout.createLayout(note, (float) std::max(1, width), 10000000.0f);
    return layout;
}

void AudioSetupChecklistForm::layoutScaffoldContent(juce::Rectangle<int>& area, bool compact)
{
    // Both rectangles are cleared first, so that an empty note leaves noteBounds empty and
    // paintScaffoldContent skips it instead of drawing at an old position.
    dividerBounds = {};
    noteBounds = {};
    const int rowHeight = compact ? 34 : 38;

    volumeItem.setBounds(area.removeFromTop(rowHeight));
    area.removeFromTop(4);
    listeningModeItem.setBounds(area.removeFromTop(rowHeight));
    area.removeFromTop(4);
    if (listeningModeNote.isNotEmpty())
    {
        // The note is indented by 28 and measured at no less than 40: an area 300 wide gives 272,
        // one 60 wide gives 40.
        const int layoutWidth = area.getWidth() < 69 ? 40 : area.getWidth() - 28;
        // Rounded up to whole pixels, so a text 31.2 high gets 32 and its last line is not cut.
        const int height = (int) std::ceil(listeningModeNoteLayout(layoutWidth).getHeight());
        noteBounds = {area.getX() + 28, area.getY(), std::max(0, area.getWidth() - 28), height};
        area.removeFromTop(height);
        area.removeFromTop(8);
    }
    doNotDisturbItem.setBounds(area.removeFromTop(rowHeight));
    area.removeFromTop(4);
    quietRoomItem.setBounds(area.removeFromTop(rowHeight));
    area.removeFromTop(4);
    area.removeFromTop(compact ? 10 : 18);

    // The button is 220 wide, or as wide as the area if that is less: 220 in an area of 400, 180
    // in one of 180.
    if (continueButton != nullptr)
        continueButton->setBounds(takeCentredSlot(area, 44, std::min(area.getWidth(), 220), 44));

    area.removeFromTop(compact ? 16 : 20);
    // The line is inset by 12 on both sides, so an area 300 wide gives 276; at 24 or less the
    // width is 0, never negative.
    dividerBounds = {area.getX() + 12, area.getY(), area.getWidth() > 24 ? area.getWidth() - 24 : 0, 1};
    area.removeFromTop(14);
    frequencyResponseButton.setBounds(takeCentredSlot(area, 26, std::min(area.getWidth(), 240), 26));
}

void AudioSetupChecklistForm::paintScaffoldContent(juce::Graphics& g)
{
    if (noteBounds.getWidth() > 0 && noteBounds.getHeight() > 0)
        listeningModeNoteLayout(noteBounds.getWidth()).draw(g, noteBounds.toFloat());
    paintDivider(g, dividerBounds);
}

void AudioSetupChecklistForm::refreshThemeColours()
{
    // The base class goes first, so the label colours set below are the ones that remain.
    TYSetupStepScaffold::refreshThemeColours();
    const auto primary = primaryColour();
    titleLabel.setTextColour(primary);
    subtitleLabel.setTextColour(primary.withAlpha((juce::uint8) 0xcc));

    frequencyResponseButton.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    frequencyResponseButton.setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    // The link uses a readable variant of the accent pink because it is text, while the ticks take
    // the accent as it is. Both text colour ids get it, so the toggle state makes no difference.
    const auto link = Theme::readableText(TemplateConstantsV2::CorePalette::ACCENT_PINK);
    frequencyResponseButton.setColour(juce::TextButton::textColourOffId, link);
    frequencyResponseButton.setColour(juce::TextButton::textColourOnId, link);

    for (auto* item : {&volumeItem, &listeningModeItem, &doNotDisturbItem, &quietRoomItem})
        colourItem(*item);
    if (continueButton != nullptr)
        continueButton->refreshThemeColours();
    repaint();
}

void AudioSetupChecklistForm::localeChanged()
{
    applyHeaderTexts();
    setButtonTextIfChanged(frequencyResponseButton, text(linkText));
    setButtonTextIfChanged(volumeItem, text(volumeText));
    setButtonTextIfChanged(listeningModeItem, text(listeningModeText));
    setButtonTextIfChanged(doNotDisturbItem, text(dndText));
    setButtonTextIfChanged(quietRoomItem, text(quietRoomText));
    listeningModeNote = text(noteText);
    if (continueButton != nullptr)
    {
        const auto label = text(continueText);
        continueButton->setStateTexts(label, label);
        // setStateTexts changes the stored labels; this call follows so that the button takes up
        // the one for its current state.
        continueButton->updateButtonText();
    }
    refreshThemeColours();
    // A new note may wrap to a different number of lines, which moves the rows below it, so the
    // bounds are computed again before the repaint.
    resized();
    repaint();
}
