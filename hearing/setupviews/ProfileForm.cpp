/*
 * Builds and runs a setup form that gathers a name, e-mail, age, gender, headphone and optional
 * interface with its reference level. The constructor creates the controls, restores stored values
 * and lays everything out; afterwards state changes go through small handlers that update members,
 * then the preferred height, then resized(). Device matches are handed in by the owner, and
 * choices go back through the on... callbacks. One timer drives both the tracer round the empty
 * headphone field and the glow behind the Continue button. Language and theme refreshes rewrite
 * texts and colours from the current state, so that state must be set before they run.
 */
#include "hearing/setupviews/ProfileForm.h"

#include "ui/widgets/AnimationHold.h"
#include "ui/theme/ThemeContrast.h"

#include "common/RestingBeat.h"
#include "common/AppConstants.h"
#include "common/BoundedParse.h"
#include "common/ExternalOpener.h"
#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "hearing/setupviews/LocaleRefresh.h"
#include "net/AppState.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Position matters: the list shows these in order, and the chosen item's index is used directly in
// genderValues. An entry added or moved here needs the same change there and in the 1 to 4 ranges
// of getGenderText() and restoreFromState().
const char* const genderKeys[] = {"profile_form_gender_prefer_not", "profile_form_gender_male",
                                  "profile_form_gender_female", "profile_form_gender_nonbinary",
                                  "profile_form_gender_other"};
// Kept in lower case, because restoreFromState() lowers the stored text before comparing it with
// these. Entry 0 is not compared there, and getGenderText() does not read it either.
const char* const genderValues[] = {"", "male", "female", "non-binary", "other"};

const char* const refreshIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">"
    "<path fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"4\" stroke-linecap=\"round\" "
    "d=\"M38 24a14 14 0 1 1-4.1-9.9\"/>"
    "<path fill=\"#FFFFFF\" d=\"M40 6v14H26z\"/></svg>";

juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::StringArray genderItems()
{
    juce::StringArray items;
    for (const auto* key : genderKeys)
        items.add(localised(key));
    return items;
}

// A lineSpacing of zero leaves the label's wrapping as it is; a positive value sets the line
// height and turns wrapping on. The justification is reset to the left on each call, so a label
// that wants another one must set it afterwards.
void styleLabel(LabelComponent& label, const juce::String& text, float size, bool bold, float lineSpacing = 0.0f)
{
    label.setText(text);
    label.setFont(juce::Font(size, bold ? juce::Font::bold : juce::Font::plain));
    label.setJustification(juce::Justification::centredLeft);
    label.setUnderline(false);
    if (lineSpacing > 0.0f)
    {
        label.lineHeightFactor = lineSpacing;
        label.setWrappedTextLayout(true);
    }
}

// Layout calls this for six captions on each pass, while the size changes only between the compact
// and the wide form, so an equal font is left alone.
void setLabelFont(juce::Label& label, float size)
{
    const juce::Font font(size);
    if (label.getFont() != font)
        label.setFont(font);
}

/** A caption's box beside its 30-pixel field: the row, or taller where its lines need more at its
    size (two lines of "Headphone / earbuds"), as much above as below, into the free space of the
    caption column between the rows (up to 9 pixels each way); so it reads at its neighbours' size. */
juce::Rectangle<int> captionBox(const juce::Label& label, juce::Rectangle<int> row)
{
    // Measures with the label's present font, so the size has to be set before the box is asked
    // for; layoutScaffoldContent() does that ahead of placing any row.
    const auto border = label.getBorderSize();
    const auto font = label.getFont();
    const auto placed =
        TextFit::layout(label.getText(), font, (float) (row.getWidth() - border.getLeftAndRight()), 1.0e6f, 3);
    const int needed = (int) std::ceil(font.getHeight() * (float) placed.lines.size()) + border.getTopAndBottom() + 1;
    // The added 1 rounds the half up, so the box is not a pixel short: 35 needed in a row of 30
    // gives (35 - 30 + 1) / 2 = 3 and a box of 36. A caption that already fits gives zero or less
    // and keeps its row. The limit of 9 is half the 18-pixel gap between rows, so two grown
    // neighbours meet without overlapping.
    const int grow = std::clamp((needed - row.getHeight() + 1) / 2, 0, 9);
    return row.expanded(0, grow);
}

// Refreshes call this with texts that are often the same as before; the comparison spares the
// button a needless update and repaint.
void setButtonTextIfChanged(juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
    {
        button.setButtonText(text);
        button.repaint();
    }
}

// The link colour is worked out against the current theme and stored in the button, so it goes
// stale when the theme changes. applyThemeColours() therefore runs this again for the three links.
// Both toggle states get the same colours.
void styleLinkButton(juce::TextButton& button)
{
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    const auto link = Theme::readableText(TemplateConstantsV2::CorePalette::ACCENT_PINK);
    button.setColour(juce::TextButton::textColourOffId, link);
    button.setColour(juce::TextButton::textColourOnId, link);
}
} // namespace

// ---- Text links -------------------------------------------------------------------------------

ProfileForm::TextLinkButtonLookAndFeel::~TextLinkButtonLookAndFeel() = default;

// Left empty on purpose of the look: a link has no fill or frame, only the underlined text from
// drawButtonText().
void ProfileForm::TextLinkButtonLookAndFeel::drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&,
                                                                  bool, bool)
{
}

// The size follows the button height between 13 and 15: a height of 24 gives 13.92, while 26 gives
// 15.08 and is held at 15. drawButtonText() takes its font from here, so measuring and drawing
// agree.
juce::Font ProfileForm::TextLinkButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    juce::Font font(juce::jlimit(13.0f, 15.0f, (float) buttonHeight * 0.58f));
    font.setUnderline(true);
    return font;
}

// Pressed wins over highlighted, so a button that is both keeps its base colour and only becomes
// more transparent. The disabled state is applied last, on top of either.
juce::Colour ProfileForm::TextLinkButtonLookAndFeel::linkColour(juce::Colour base, bool highlighted, bool down,
                                                                bool enabled)
{
    auto colour = base;
    if (down)
        colour = base.withAlpha((juce::uint8) 0xBF);
    else if (highlighted)
    {
        // Shrinks the distance to white by a factor of 1.12, which cannot overflow a byte: 100 has
        // 155 left, 155 / 1.12 is cut to 138, and the result is 117. A channel at 255 stays at
        // 255.
        const auto brighten = [](juce::uint8 c) { return (juce::uint8)(255 - (int) ((255 - c) / 1.12)); };
        colour =
            juce::Colour(brighten(base.getRed()), brighten(base.getGreen()), brighten(base.getBlue()), base.getAlpha());
    }
    // withAlpha() replaces the alpha instead of multiplying it, so a disabled link has the same
    // strength whether or not it was pressed.
    if (!enabled)
        colour = colour.withAlpha((juce::uint8) 0x73);
    return colour;
}

void ProfileForm::TextLinkButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button,
                                                            bool highlighted, bool down)
{
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.setColour(
        linkColour(button.findColour(juce::TextButton::textColourOffId), highlighted, down, button.isEnabled()));
    g.drawFittedText(button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                     juce::Justification::centredLeft, 1);
}

// ---- Construction -----------------------------------------------------------------------------

ProfileForm::ProfileForm(std::optional<HearingTestModel> test) : hearingTest(std::move(test))
{
    // The controls become children of the content component, not of the form itself. Their bounds
    // are therefore in its coordinates, which the painting and repainting code relies on. Continue
    // and the status line are the exception: they can move to the form later.
    auto& content = *contentComponent;

    titleLabel.setText(localised("profile_form_header_title"));
    subtitleLabel.setText(localised("profile_form_header_body"));
    // With both header texts empty the header is hidden, so it takes no part in the layout.
    setScaffoldHeaderVisible(titleLabel.getText().isNotEmpty() || subtitleLabel.getText().isNotEmpty());

    styleLabel(introLabel, localised("profile_form_header_body"), 14.0f, false, 1.25f);
    styleLabel(deviceSectionTitleLabel, localised("profile_form_device_section_title"), 14.0f, true);
    styleLabel(deviceSectionHelpLabel, localised("profile_form_device_section_help"), 12.5f, false, 1.2f);
    styleLabel(ownResponseHintLabel, localised("profile_form_own_response_hint"), 12.5f, false, 1.2f);
    styleLabel(hardwiredNoticeLabel, localised("profile_form_hardwired_notice"), 13.0f, false, 1.2f);
    styleLabel(matchTitleLabel, localised("profile_form_device_match_title"), 15.0f, true);
    styleLabel(matchHelpLabel, localised("profile_form_device_match_help"), 13.0f, false);
    styleLabel(quickStatusLabel, localised("profile_form_status_submit"), 16.0f, false);
    // Has to follow styleLabel(), which has just set the justification to the left.
    quickStatusLabel.setJustification(juce::Justification::centred);
    for (auto* label : {&introLabel, &deviceSectionTitleLabel, &deviceSectionHelpLabel, &ownResponseHintLabel,
                        &hardwiredNoticeLabel, &quickStatusLabel})
        content.addAndMakeVisible(*label);
    // Added hidden; showDeviceMatchCandidates() brings these two up and hideDeviceMatches() puts
    // them away again.
    content.addChildComponent(matchTitleLabel);
    content.addChildComponent(matchHelpLabel);

    for (const auto& [label, key] : captions())
    {
        label->setText(localised(key), juce::dontSendNotification);
        label->setFont(juce::Font(16.0f));
        content.addAndMakeVisible(*label);
    }

    addOwnMeasurementLink.setButtonText(localised("unified_add_own_measurement"));
    addOwnMeasurementLink.setFont(juce::Font(12.5f, juce::Font::bold), false, juce::Justification::centredLeft);
    addOwnMeasurementLink.onClick = [] {
        ExternalOpener::getDefault().openUrl(AppConstants::headphoneResponsePageUrl());
    };
    content.addAndMakeVisible(addOwnMeasurementLink);

    for (auto* editor : {&nameEditor, &emailEditor, &ageEditor, &headphoneEditor, &interfaceEditor})
    {
        editor->setMultiLine(false);
        editor->setReturnKeyStartsNewLine(false);
        content.addAndMakeVisible(*editor);
    }
    // Name and e-mail are shown from the stored profile and cannot be typed here;
    // restoreFromState() is what fills them.
    nameEditor.setReadOnly(true);
    emailEditor.setReadOnly(true);
    // Two digits at most can be typed, but a number such as 7 still gets through, so the lower
    // limit of 18 is enforced when the text is read by ageFromText().
    ageEditor.setInputRestrictions(2, "0123456789");
    ageEditor.setText("18", juce::dontSendNotification);

    // The callbacks below hold this pointer instead of `this`: it turns null when the form is
    // deleted, so a late call finds nothing to touch.
    juce::Component::SafePointer<ProfileForm> safe(this);
    // Typing is reported to the owner with the text trimmed. Nothing is reported while the
    // constructor restores stored values, and chooseMyHeadphone() sets the text without
    // notification, so a device picked from the list does not come back through here as typed
    // input.
    headphoneEditor.onTextChange = [safe] {
        if (safe == nullptr || safe->restoringState)
            return;
        // A new device name makes the earlier status out of date, so quick mode goes back to
        // asking for a match and shows Continue again.
        if (safe->quickMode)
        {
            if (safe->continueButton != nullptr)
                safe->continueButton->setVisible(true);
            safe->showQuickStatus(localised("profile_form_device_match_status"));
        }
        if (safe->onDeviceTextChanged)
            safe->onDeviceTextChanged(safe->headphoneEditor.getText().trim());
    };
    // The age is corrected on Return or when the field loses focus, not on each key. Otherwise the
    // first digit of 25 would at once be raised to 18 and the second could not be typed as meant.
    ageEditor.onReturnKey = [safe] {
        if (safe != nullptr)
            safe->normalizeAgeText();
    };
    ageEditor.onFocusLost = [safe] {
        if (safe != nullptr)
            safe->normalizeAgeText();
    };

    myHeadphonesDropDown.setStyle(RoundedDropDownContainer::TransparentPill);
    rebuildMyHeadphonesItems();
    // Item 0 is the list's heading, and chooseMyHeadphone() ignores it, so going back to the
    // heading chooses no device.
    myHeadphonesDropDown.getComboBox().onChange = [safe] {
        if (safe != nullptr)
            safe->chooseMyHeadphone(safe->myHeadphonesDropDown.getComboBox().getSelectedItemIndex());
    };
    content.addChildComponent(myHeadphonesDropDown);

    // All three start hidden; setHardwiredExpanded() at the end of the constructor decides which
    // of them show. The text of the level link is replaced by updateCalibrationAdjustButtonText()
    // once there is a level to name.
    const std::pair<juce::TextButton*, const char*> links[] = {
        {&hardwiredOptionsButton, "profile_form_hardwired_options"},
        {&adjustReferenceLevelButton, "profile_form_adjust_reference_level"},
        {&hideHardwiredOptionsButton, "profile_form_hide_hardwired_options"}};
    for (const auto& [button, key] : links)
    {
        button->setButtonText(localised(key));
        styleLinkButton(*button);
        // The look-and-feel object belongs to the form and the button keeps only a pointer to it,
        // so the destructor takes it off the buttons again.
        button->setLookAndFeel(&textLinkLookAndFeel);
        button->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        content.addChildComponent(*button);
    }
    hardwiredOptionsButton.onClick = [safe] {
        if (safe != nullptr)
            safe->setHardwiredExpanded(true);
    };
    adjustReferenceLevelButton.onClick = [safe] {
        if (safe != nullptr)
            safe->showCalibrationLevelDialog();
    };
    hideHardwiredOptionsButton.onClick = [safe] {
        if (safe != nullptr)
            safe->setHardwiredExpanded(false);
    };

    const auto notListedText = localised("profile_form_device_not_listed");
    notListedButton.setButtonText(notListedText);
    notListedButton.setStateTexts(notListedText, notListedText);
    // The button does not toggle itself: whether it looks chosen follows from unlistedSelected
    // through updateDeviceMatchButtonVisualStates().
    notListedButton.setClickingTogglesState(false);
    notListedButton.darkStyle = true;
    notListedButton.setFontSize(12.5f);
    // "Not listed" and a chosen match exclude each other, so the index is cleared as the flag is
    // set. The handler recolours the rows but does no layout; the reset button beside the
    // headphone field appears with the next layout pass, for example from
    // showSelectedDeviceMatch().
    notListedButton.onClick = [safe] {
        if (safe == nullptr)
            return;
        safe->selectedMatchIndex = -1;
        safe->unlistedSelected = true;
        safe->updateDeviceMatchButtonVisualStates();
        if (safe->onDeviceNotListed)
            safe->onDeviceNotListed();
    };
    content.addChildComponent(notListedButton);

    resetSelectionButton = std::make_unique<IconButtonComponent>(refreshIconSvg, (int) std::strlen(refreshIconSvg));
    resetSelectionButton->setTooltip(LocaleManager::getInstance().getString("profile_form_reset_device_tooltip"));
    resetSelectionButton->setRadioGroupId(1);
    // Undoes the choice but keeps the candidates and the typed name, so another row can be picked
    // at once. The selection is cleared before resized(), since layoutHeadphoneEntryRow() reads it
    // to hide this button and give the field its full width.
    resetSelectionButton->onClick = [safe] {
        if (safe == nullptr)
            return;
        safe->selectedMatchIndex = -1;
        safe->unlistedSelected = false;
        safe->matchHelpLabel.setText(localised("profile_form_device_match_select_closest"));
        if (safe->quickMode)
            safe->showQuickStatus(localised("profile_form_device_match_status"));
        safe->updateDeviceMatchButtonVisualStates();
        safe->updatePreferredHeight();
        safe->resized();
        safe->repaint();
        if (safe->onDeviceMatchCleared)
            safe->onDeviceMatchCleared();
        // The pointer is tested a second time because the owner's callback just above may have
        // deleted the form or the button.
        if (safe != nullptr && safe->resetSelectionButton != nullptr)
            safe->resetSelectionButton->setToggleState(false, juce::dontSendNotification);
    };
    content.addChildComponent(*resetSelectionButton);

    genderDropDown.setStyle(RoundedDropDownContainer::TransparentPill);
    genderDropDown.setItems(genderItems());
    genderDropDown.setSelectedItemIndex(0, juce::sendNotificationAsync);
    genderDropDown.syncComboThemeColours();
    genderDropDown.scheduleAsyncComboThemeSync();
    content.addAndMakeVisible(genderDropDown);

    const auto createText = localised("profile_form_create_button");
    continueButton = std::make_unique<HorizontalButton>(createText);
    continueButton->setStateTexts(createText, createText);
    continueButton->setClickingTogglesState(false);
    content.addAndMakeVisible(*continueButton);

    // Needed before the first height and layout: both leave out the name and e-mail rows in this
    // mode. It is true when offline, or when there is a test and that test is an anonymous one.
    anonymousMode = AppState::getInstance().isOffline() || (hearingTest && hearingTest->isScopedAnonymousTest());

    // The flag keeps the headphone field's change handler quiet, so stored text is not reported to
    // the owner as if it had just been typed.
    restoringState = true;
    restoreFromState();
    restoringState = false;
    showAccountFieldsAsTheyAre();

    // The layout skips these four controls in this mode and gives them no bounds, so they are
    // hidden here once and for all that the layout knows.
    if (anonymousMode)
        for (juce::Component* c : {(juce::Component*) &nameLabel, (juce::Component*) &nameEditor,
                                   (juce::Component*) &emailLabel, (juce::Component*) &emailEditor})
            c->setVisible(false);

    setHardwiredExpanded(hardwiredExpanded); // shows its controls, the height and the layout
    // Starts at the frame rate so that the first glow and tracer frames can be drawn;
    // timerCallback() slows it down when there is nothing to animate.
    startTimer(animationFrameMs);
    LocaleManager::getInstance().addLocaleListener(this);
    refreshThemeColours();
}

ProfileForm::~ProfileForm()
{
    // The timer and the language listener go first, so neither can call into a form that is being
    // taken apart. Then the callbacks and the look-and-feel are detached, and only after that are
    // the owned controls deleted.
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    for (auto* button : {&hardwiredOptionsButton, &adjustReferenceLevelButton, &hideHardwiredOptionsButton})
    {
        button->onClick = nullptr;
        button->setLookAndFeel(nullptr);
    }
    for (auto* editor : {&headphoneEditor, &ageEditor})
    {
        editor->onTextChange = nullptr;
        editor->onReturnKey = nullptr;
        editor->onFocusLost = nullptr;
    }
    notListedButton.onClick = nullptr;
    myHeadphonesDropDown.getComboBox().onChange = nullptr;
    // The dialog sits in the top-level component but is owned here. Deleting it also removes it
    // from that parent, so it does not stay on screen after the form has gone.
    calibrationLevelDialog.reset();
    matchButtons.clear();
    resetSelectionButton.reset();
    continueButton.reset();
}

juce::String ProfileForm::accountFieldPlaceholder(const TransparentTextEditor& editor, const char* key) const
{
    // The two fields only show the account's name and e-mail: empty, they say so instead of
    // inviting typing they would not take.
    if (editor.isEmpty())
        return localised("profile_form_not_signed_in");
    return localised(key);
}

// To be run once the two fields have their text: the opacity and the placeholder both depend on
// whether a field is empty.
void ProfileForm::showAccountFieldsAsTheyAre()
{
    for (auto* editor : {&nameEditor, &emailEditor})
    {
        editor->setMouseCursor(juce::MouseCursor::NormalCursor);
        editor->setCaretVisible(false);
        // Set back while empty, but only as far as its words still read.
        editor->setAlpha(editor->isEmpty() ? Theme::readableOpacity(placeholderColour(), 0.6f) : 1.0f);
    }
    setEditorPlaceholder(nameEditor, accountFieldPlaceholder(nameEditor, "profile_form_placeholder_name"),
                         placeholderColour());
    setEditorPlaceholder(emailEditor, accountFieldPlaceholder(emailEditor, "profile_form_placeholder_email"),
                         placeholderColour());
}

// Takes two stored parts in turn: the account profile as JSON, then the device entries. Whatever
// is missing or unusable leaves the control as the constructor set it, and without a test nothing
// is read at all.
void ProfileForm::restoreFromState()
{
    if (!hearingTest)
        return;
    const auto store = hearingTest->store();
    const auto profileText = store.accountProfileJson();
    if (profileText.isNotEmpty())
    {
        // Text that does not yield a JSON object is passed over as a whole; the device part
        // further down is still restored.
        const auto profile = BoundedParse::parseJson(profileText);
        if (profile.isObject())
        {
            const auto fullName = profile.getProperty("full_name", {}).toString();
            const auto email = profile.getProperty("email", {}).toString();
            const auto gender = profile.getProperty("gender", {}).toString();
            const int age = profile.hasProperty("age") ? (int) profile["age"] : 18;
            if (fullName.isNotEmpty())
                nameEditor.setText(fullName, juce::dontSendNotification);
            if (email.isNotEmpty())
                emailEditor.setText(email, juce::dontSendNotification);
            // A stored age outside 18 to 99 is dropped, not clamped: 120 leaves the 18 from the
            // constructor in the field, whereas ageFromText() would turn 120 into 99.
            if (age >= 18 && age <= 99)
                ageEditor.setText(juce::String(age), juce::dontSendNotification);
            if (gender.isNotEmpty())
            {
                const auto lower = gender.toLowerCase();
                // Text that matches no entry ends as item 0. The search starts at 1 and ignores
                // case: "Non-Binary" is lowered to "non-binary" and gives item 3.
                int item = 0;
                for (int i = 1; i < 5; ++i)
                    if (lower == genderValues[i])
                        item = i;
                genderDropDown.setSelectedItemIndex(item, juce::dontSendNotification);
                genderDropDown.syncComboThemeColours();
                genderDropDown.scheduleAsyncComboThemeSync();
            }
        }
    }

    // Each device entry is optional on its own, so a stored headphone can come back without an
    // interface or a level.
    const auto device = store.setupFormDevice();
    if (device.headphone.has_value())
        headphoneEditor.setText(*device.headphone, juce::dontSendNotification);
    if (device.interfaceOrAmp.has_value())
        interfaceEditor.setText(*device.interfaceOrAmp, juce::dontSendNotification);
    // Held to the range the level dialog offers, so that level minus 80 is a valid index there.
    if (device.referenceLevelDb.has_value())
        referenceLevelDb = juce::jlimit(80, 120, *device.referenceLevelDb);
    // The hardwired part opens by itself when it holds something worth seeing: an interface name
    // that is not blank, or a level other than 112. A blank interface with 112 stays folded; the
    // same with 105 opens. The constructor passes the result to setHardwiredExpanded(), which
    // shows it.
    hardwiredExpanded = interfaceEditor.getText().trim().isNotEmpty() || referenceLevelDb != 112;
    updateCalibrationAdjustButtonText();
}

// ---- Values -----------------------------------------------------------------------------------

int ProfileForm::ageFromText(const juce::String& text)
{
    // Reads a leading number and ignores what follows, so any text yields an age from 18 to 99:
    // blank gives 18, "25 years" gives 25, "-5" and "abc" give 18, and "150" gives 99.
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return 18;
    auto p = trimmed.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    juce::int64 value = 0;
    // Stops once the value has reached 1000, which is far beyond the limit already, so a long row
    // of digits cannot overflow: "12345" stops at 1234 and is then held at 99.
    while (juce::CharacterFunctions::isDigit(*p) && value < 1000)
        value = value * 10 + (*p++ - '0');
    if (negative)
        value = -value;
    return static_cast<int>(juce::jlimit<juce::int64>(18, 99, value));
}

int ProfileForm::getAgeValue() const
{
    return ageFromText(ageEditor.getText());
}

// Returns the stored form of the gender, not the translated text on screen. Item 0, and the -1 of
// a list without a selection, both give an empty string.
juce::String ProfileForm::getGenderText() const
{
    const int item = genderDropDown.getComboBox().getSelectedItemIndex();
    return item >= 1 && item <= 4 ? juce::String(genderValues[item]) : juce::String();
}

ProfileForm::Values ProfileForm::getValues() const
{
    // Filled by position, so the order here must follow the order of the members of Values.
    return {nameEditor.getText().trim(), emailEditor.getText().trim(), getAgeValue(), getGenderText()};
}

// Writes the clamped number back, so the field shows the same age that getAgeValue() returns. No
// notification is sent, as nothing new was typed.
void ProfileForm::normalizeAgeText()
{
    ageEditor.setText(juce::String(getAgeValue()), juce::dontSendNotification);
}

// Hands over the trimmed texts, the clamped age, the untranslated gender and the level together.
// Without a test there is nowhere to keep them and the call does nothing. The arguments go by
// position, several of them plain strings, so a swap would compile unnoticed.
void ProfileForm::saveToValueTreeState()
{
    if (!hearingTest)
        return;
    hearingTest->setup().keepSetupForm(nameEditor.getText().trim(), emailEditor.getText().trim(), getAgeValue(),
                                       getGenderText(), headphoneEditor.getText().trim(),
                                       interfaceEditor.getText().trim(), referenceLevelDb);
}

// The heading takes item 0, so entry n of myHeadphoneEntries stands at item n + 1;
// chooseMyHeadphone() subtracts the 1 again. A rebuild goes back to the heading without
// notification, so a language change does not choose a device.
void ProfileForm::rebuildMyHeadphonesItems()
{
    juce::StringArray items{localised("unified_my_headphones")};
    for (const auto& entry : myHeadphoneEntries)
        items.add(entry.fullName);
    myHeadphonesDropDown.setItems(items);
    myHeadphonesDropDown.setSelectedItemIndex(0, juce::dontSendNotification);
    myHeadphonesDropDown.syncComboThemeColours();
    myHeadphonesDropDown.scheduleAsyncComboThemeSync();
}

// Called in the middle of a layout, and it also updates the preferred height when the hint's share
// of it changes. The nominal height is 34 in the wide form and 50 in the compact one.
int ProfileForm::hintHeightFor(int width, int nominal)
{
    // The hint takes its row, or as many lines as its text needs at that width (a longer
    // translation), so that it neither runs up into the field nor under the link below it.
    const int height = std::max(nominal, ownResponseHintLabel.getPreferredHeightForWidth(width) + 2);
    // Only a change is written on. Text that needs 50 pixels in a nominal 34 gives a height of 52
    // and an extra of 18; the next pass at the same width finds 18 already noted and leaves the
    // preferred height alone.
    if (height - nominal != hintExtraHeight)
    {
        hintExtraHeight = height - nominal;
        updatePreferredHeight();
    }
    return height;
}

// Publishes the height as a component property and does not resize anything itself. It must run
// whenever one of the values it reads changes, and the handlers call it before resized().
void ProfileForm::updatePreferredHeight()
{
    int height = hardwiredExpanded ? (anonymousMode ? 538 : 652) : (anonymousMode ? 460 : 560);
    // 45 is one compact match row of 38 with its gap of 7. With three matches, the account fields,
    // the hardwired part folded and no own headphones, the sum is 560 + 135 + 138 + 80 = 913, plus
    // whatever the hint needs beyond its nominal height.
    if (deviceMatchesVisible)
        height += 45 * matchButtons.size() + 138;
    if (myHeadphonesVisible)
        height += 50;
    height += 80 + hintExtraHeight;
    getProperties().set("preferredHeight", height);
}

juce::String ProfileForm::creationFailureText() const
{
    // The folder on a line of its own, as the system names it, and the command on one.
    auto text = localised("setup_local_test_folder_failed") + "\n" + creationFailedIn.getFullPathName();
    // Without a command to offer, the text ends with the folder; quickStatusHeight() reserves less
    // room in that case.
    if (creationMend.isNotEmpty())
        text << "\n" << localised("setup_local_test_folder_mend") << "\n" << creationMend;
    return text;
}

// A folder that is not the empty File is itself the mark of a failure: quickStatusHeight(),
// applyThemeColours() and relabel() all test for it. Continue is left as it is here. The layout
// runs again because the status line now needs 40 or 80 pixels instead of 20.
void ProfileForm::setTestCreationFailed(const juce::File& folder, const juce::String& mend)
{
    creationFailedIn = folder;
    creationMend = mend;
    if (quickStatusLabel.getParentComponent() != nullptr)
    {
        quickStatusLabel.setVisible(true);
        quickStatusLabel.setText(creationFailureText());
        quickStatusLabel.setTextColour(Theme::readableText(TemplateConstantsV2::Status::DANGER));
    }
    resized();
    repaint();
}

// Only success is handled; a false changes nothing, since a failure is reported with its folder
// through setTestCreationFailed().
void ProfileForm::setTestCreationStatus(bool created)
{
    if (!created)
        return;
    // Clears the failure mark left by an earlier attempt, so later refreshes do not bring the
    // failure text back.
    creationFailedIn = juce::File();
    if (quickStatusLabel.getParentComponent() != nullptr)
    {
        quickStatusLabel.setText(localised("profile_form_status_success"));
        quickStatusLabel.setTextColour(TemplateConstantsV2::Status::SUCCESS);
    }
    testCreated = true;
    // Ends both animations. startTimer() is called from the constructor and from timerCallback(),
    // and the callback no longer runs once the timer has stopped.
    stopTimer();
    if (continueButton != nullptr && continueButton->getParentComponent() != nullptr)
        continueButton->setVisible(false);
    resized();
    repaint();
}

// ---- Handlers ---------------------------------------------------------------------------------

void ProfileForm::showQuickStatus(const juce::String& text)
{
    // Makes the line visible before the caller's layout, which gives a hidden status line no room.
    // The alpha of 204 is the same 0xCC that applyThemeColours() uses, so a theme refresh does not
    // change how strong the text looks.
    quickStatusLabel.setVisible(true);
    quickStatusLabel.setText(text);
    quickStatusLabel.setTextColour(primaryColour().withAlpha((juce::uint8) 204));
}

// Switches between the single link that opens the part and the controls inside it. Folding it
// hides the interface field but does not clear it, so its text is still saved. The height is
// updated before the layout because both depend on hardwiredExpanded.
void ProfileForm::setHardwiredExpanded(bool expanded)
{
    hardwiredExpanded = expanded;
    hardwiredOptionsButton.setVisible(!expanded);
    for (juce::Component* c : {(juce::Component*) &interfaceLabel, (juce::Component*) &interfaceEditor,
                               (juce::Component*) &hardwiredNoticeLabel, (juce::Component*) &adjustReferenceLevelButton,
                               (juce::Component*) &hideHardwiredOptionsButton})
        c->setVisible(expanded);
    updatePreferredHeight();
    resized();
    repaint();
}

// Treats an own headphone like a chosen match, with the difference that it is passed on as not
// calibrated. The index is that of the list, so 0 (the heading) and -1 (no selection) are turned
// away along with anything past the end.
void ProfileForm::chooseMyHeadphone(int itemIndex)
{
    if (itemIndex < 1 || itemIndex > myHeadphoneEntries.size())
        return;
    const auto entry = myHeadphoneEntries[itemIndex - 1];
    DeviceMatchCandidate candidate;
    // Copies the index entry into the part the candidate shares with it; the candidate's further
    // members keep their initial values, apart from the flag set next.
    static_cast<AutoEqService::DeviceIndexEntry&>(candidate) = entry;
    candidate.isCalibrated = false;

    headphoneEditor.setText(entry.fullName, juce::dontSendNotification);
    // An entry without a positive level leaves the present one in place. Otherwise it is rounded
    // to a whole decibel and held to the dialog's range: 112.4 becomes 112, and 130 becomes 120.
    if (entry.defaultOneKhzDbVolume > 0.0f)
    {
        referenceLevelDb = juce::jlimit(80, 120, (int) std::nearbyint(entry.defaultOneKhzDbVolume));
        updateCalibrationAdjustButtonText();
    }
    if (onDeviceMatchChosen)
        onDeviceMatchChosen(candidate);
    showQuickStatus(localised("profile_form_device_locked_in").replace("{device}", entry.fullName));
    resized();
    repaint();
}

void ProfileForm::showCalibrationLevelDialog()
{
    // One dialog at a time: a second click on the link while it is open has no effect.
    if (calibrationLevelDialog != nullptr)
        return;
    juce::StringArray options;
    // The options run from 80 to 120 without a gap, so the index is the level minus 80: 112 is
    // option 32. The preselected index and the result handler both count on this.
    for (int level = 80; level <= 120; ++level)
        options.add(LocaleForms::withUnit((juce::int64) level, LocaleForms::Unit::decibel));
    calibrationLevelDialog = std::make_unique<CustomSelectionDialog>(
        localised("profile_form_reference_level_title"), localised("profile_form_reference_level_message"), options,
        juce::jlimit(0, 40, referenceLevelDb - 80), localised("audio_settings_apply_button"),
        localised("common_cancel"));

    juce::Component::SafePointer<ProfileForm> safe(this);
    calibrationLevelDialog->onSelectionResult = [safe](int index) {
        if (safe == nullptr)
            return;
        safe->calibrationLevelDialog.reset();
        if (index < 0)
            return;
        // Turns the option's index back into a level, so 32 gives 112. A negative index has
        // already left without a change.
        safe->referenceLevelDb = index + 80;
        safe->updateCalibrationAdjustButtonText();
        // The level is stored at once along with the rest of the form, not only when the user
        // continues.
        safe->saveToValueTreeState();
    };
    calibrationLevelDialog->setSize(450, options.size() > 12 ? 420 : 300);

    // With no parent, getTopLevelComponent() returns the form itself, so the host is not null
    // here.
    juce::Component* host = getTopLevelComponent();
    host->addAndMakeVisible(*calibrationLevelDialog);
    // Leaves 16 pixels on either side where the window allows it: a host 400 wide gives a dialog
    // of 368, and a wide one the full 450. The inner minimum stops it from shrinking below 280 by
    // 300, even if the host is smaller than that.
    const int width = std::min(450, std::max(host->getWidth(), 312) - 32);
    const int height = std::min(calibrationLevelDialog->getHeight(), std::max(host->getHeight(), 332) - 32);
    calibrationLevelDialog->setBounds(host->getWidth() / 2 - width / 2, host->getHeight() / 2 - height / 2, width,
                                      height);
    calibrationLevelDialog->toFront(true);
}

void ProfileForm::updateCalibrationAdjustButtonText()
{
    setButtonTextIfChanged(
        adjustReferenceLevelButton,
        localised("profile_form_adjust_reference_level_value").replace("{db}", juce::String(referenceLevelDb)));
}

// Brings the rows into line with selectedMatchIndex and unlistedSelected; it is to be called after
// either has changed. With no choice made, all rows stand at full strength; with one, the others
// step back behind it. It touches neither bounds nor visibility.
void ProfileForm::updateDeviceMatchButtonVisualStates()
{
    const bool chosen = unlistedSelected || selectedMatchIndex >= 0;
    const auto setAlpha = [](juce::Component& c, float alpha) {
        // A component keeps its alpha in eight bits, so what is read back can differ a little from
        // what was set. Anything within half a step counts as equal and causes no repaint.
        if (std::abs(c.getAlpha() - alpha) > 0.5f / 255.0f)
            c.setAlpha(alpha);
    };
    // A row set back behind the choice is dimmed only as far as its text still reads on the
    // row's dark fill.
    const auto dimmed = [](const HorizontalButton& row, bool calibrated) {
        const auto text = row.darkStyle ? TemplateConstantsV2::Button::TEXT_PINK
                          : calibrated  ? TemplateConstantsV2::Status::AUTH_OK
                                        : TemplateConstantsV2::Button::TEXT_NORMAL;
        const auto faded = text.withMultipliedAlpha(dimmedMatchAlpha);
        // What comes back may be stronger than the faded text, or another colour altogether if
        // fading alone cannot be made readable.
        const auto readable = Theme::readableOnFill(faded, TemplateConstantsV2::Button::DARK_FILL);
        // If the colour is unchanged, the row's alpha is worked out from the text's: the two
        // multiply when drawn, so a text alpha of 0.8 that must read at 0.6 needs a row at 0.75.
        // If the colour itself had to change, dimming cannot deliver it and the row stays at full
        // strength.
        return readable.withAlpha(1.0f) == faded.withAlpha(1.0f)
                   ? juce::jlimit(dimmedMatchAlpha, 1.0f, readable.getFloatAlpha() / text.getFloatAlpha())
                   : 1.0f;
    };
    for (int i = 0; i < matchButtons.size(); ++i)
    {
        auto& row = *matchButtons[i];
        const bool selected = i == selectedMatchIndex;
        // Rows and candidates share their index. The bounds test covers a moment at which the
        // candidate list is the shorter of the two.
        const bool calibrated = i < matchCandidates.size() && matchCandidates.getReference(i).isCalibrated;
        row.setSelected(selected);
        // On the pink fill of the chosen row its text takes the button's own colour: the
        // calibrated green does not read there.
        if (row.successText != (calibrated && !selected))
        {
            row.successText = calibrated && !selected;
            row.repaint();
        }
        setAlpha(row, !chosen || selected ? 1.0f : dimmed(row, calibrated));
    }
    notListedButton.setSelected(unlistedSelected);
    // This button steps back only behind a chosen match; when it is the choice itself, it keeps
    // full strength like a selected row.
    setAlpha(notListedButton, selectedMatchIndex >= 0 && !unlistedSelected ? dimmed(notListedButton, false) : 1.0f);
    repaint();
}

// Replaces the earlier results completely: candidates, selection and buttons. An empty list still
// opens the section, with a title that says nothing was found and with the "not listed" button, so
// the user has a way on.
void ProfileForm::showDeviceMatchCandidates(const juce::String& query,
                                            const juce::Array<DeviceMatchCandidate>& candidates)
{
    matchQuery = query.trim();
    matchCandidates.clearQuick();
    selectedMatchIndex = -1;
    unlistedSelected = false;
    // Copies at most maxMatchCandidates entries, in the order given. One button is made for each,
    // so the index of a button is also the index of its candidate.
    for (int i = 0; i < std::min(maxMatchCandidates, candidates.size()); ++i)
        matchCandidates.add(candidates.getReference(i));
    clearDeviceMatchButtons();

    if (quickMode)
        showQuickStatus(localised("profile_form_device_match_status"));

    // Three titles are possible: no device entered, nothing found for the query, or possible
    // matches. In the last two, {query} is replaced by the trimmed text.
    if (matchQuery.isEmpty())
        matchTitleLabel.setText(localised("profile_form_no_device_entered"));
    else
        matchTitleLabel.setText(
            localised(matchCandidates.isEmpty() ? "profile_form_no_matches_found" : "profile_form_possible_matches")
                .replace("{query}", matchQuery));
    matchHelpLabel.setText(localised("profile_form_device_match_select_closest"));

    juce::Component::SafePointer<ProfileForm> safe(this);
    for (int i = 0; i < matchCandidates.size(); ++i)
    {
        const auto candidate = matchCandidates.getReference(i);
        auto* button = matchButtons.add(std::make_unique<HorizontalButton>(candidate.fullName));
        button->setClickingTogglesState(false);
        button->setStateTexts(candidate.fullName, candidate.fullName);
        button->setFontSize(candidate.isCalibrated ? 12.5f : 12.0f);
        button->successText = candidate.isCalibrated;
        // The handler carries its own copy of the candidate and its index. The bounds test ignores
        // a click when the list has become shorter since. State and colours are set before the
        // owner is told, so the owner finds the form already up to date.
        button->onClick = [safe, candidate, i] {
            if (safe == nullptr || i >= safe->matchCandidates.size())
                return;
            safe->selectedMatchIndex = i;
            safe->unlistedSelected = false;
            safe->updateDeviceMatchButtonVisualStates();
            if (safe->onDeviceMatchChosen)
                safe->onDeviceMatchChosen(candidate);
        };
        contentComponent->addAndMakeVisible(*button);
    }

    updateDeviceMatchButtonVisualStates();
    deviceMatchesVisible = true;
    for (juce::Component* c :
         {(juce::Component*) &matchTitleLabel, (juce::Component*) &matchHelpLabel, (juce::Component*) &notListedButton})
        c->setVisible(true);
    for (auto* button : matchButtons)
        button->setVisible(true);
    updatePreferredHeight();
    resized();
    repaint();
}

// Takes the rows out of their parent and deletes them, as matchButtons owns them. The candidates
// and the selection are not touched, so callers reset selectedMatchIndex themselves; left
// standing, it would point at a row that no longer exists.
void ProfileForm::clearDeviceMatchButtons()
{
    for (auto* button : matchButtons)
    {
        button->onClick = nullptr;
        contentComponent->removeChildComponent(button);
    }
    while (!matchButtons.isEmpty())
        matchButtons.removeLast();
    matchButtons.clear(true);
}

// Folds the whole section away and forgets the choice, but leaves the typed headphone name in its
// field. The results have to be cleared before the height is worked out, since it counts the
// buttons.
void ProfileForm::hideDeviceMatches()
{
    matchQuery.clear();
    matchCandidates.clear();
    selectedMatchIndex = -1;
    unlistedSelected = false;
    clearDeviceMatchButtons();
    deviceMatchesVisible = false;
    for (juce::Component* c :
         {(juce::Component*) &matchTitleLabel, (juce::Component*) &matchHelpLabel, (juce::Component*) &notListedButton})
        c->setVisible(false);
    if (resetSelectionButton != nullptr)
        resetSelectionButton->setVisible(false);
    // Without matches there is nothing left to wait for a choice on, so quick mode offers Continue
    // again.
    if (quickMode)
    {
        if (continueButton != nullptr)
            continueButton->setVisible(true);
        showQuickStatus(localised("profile_form_device_match_status"));
    }
    updatePreferredHeight();
    resized();
    repaint();
}

// Shows a choice the owner has settled on, given as text. The text is matched back to a row where
// possible; if none fits, the earlier selection stands, while the help line still names the
// device. An empty text changes no selection and only readies Continue.
void ProfileForm::showSelectedDeviceMatch(const juce::String& text)
{
    if (text.isNotEmpty())
    {
        // The comparison uses the current language's wording, so the caller has to pass the same
        // translated text.
        if (text == localised("profile_form_device_not_listed"))
        {
            selectedMatchIndex = -1;
            unlistedSelected = true;
            updateDeviceMatchButtonVisualStates();
        }
        else
        {
            for (int i = 0; i < matchCandidates.size(); ++i)
            {
                const auto& name = matchCandidates.getReference(i).fullName;
                // The text may carry more than the name, so it only has to begin with it, and the
                // first row that fits is taken. Empty names are skipped because every text begins
                // with an empty one.
                if (name.isNotEmpty() && text.startsWith(name))
                {
                    selectedMatchIndex = i;
                    unlistedSelected = false;
                    updateDeviceMatchButtonVisualStates();
                    break;
                }
            }
        }
        matchHelpLabel.setText(localised("profile_form_device_locked_in").replace("{device}", text));
    }
    if (continueButton != nullptr)
    {
        const auto label = localised("profile_form_continue_button");
        continueButton->setStateTexts(label, label);
        continueButton->updateButtonText();
        continueButton->setVisible(true);
    }
    if (quickMode)
        showQuickStatus(localised("profile_form_ready_continue"));
    // The layout is what gives the reset button its place beside the headphone field now that
    // something is selected.
    resized();
    repaint();
}

// ---- Layout -----------------------------------------------------------------------------------

void ProfileForm::layoutDeviceMatchResults(juce::Rectangle<int>& area, bool compact)
{
    // Works down from the top of the area and leaves the caller the rest. When hidden, the section
    // takes no space at all, not even its leading gap.
    if (!deviceMatchesVisible)
        return;
    area.removeFromTop(compact ? 12 : 16);
    matchTitleLabel.setBounds(area.removeFromTop(22));
    area.removeFromTop(2);
    matchHelpLabel.setBounds(area.removeFromTop(20));
    area.removeFromTop(8);
    for (auto* button : matchButtons)
    {
        button->setBounds(area.removeFromTop(compact ? 38 : 34));
        area.removeFromTop(7);
    }
    notListedButton.setBounds(area.removeFromTop(compact ? 36 : 32));
}

// The field takes the whole row, or shares it with the reset button once a choice has been made.
// In a row 300 wide the button takes the last 30 pixels, 8 stay free, and the field gets 262.
void ProfileForm::layoutHeadphoneEntryRow(juce::Rectangle<int> row)
{
    if (resetSelectionButton != nullptr)
    {
        if (deviceMatchesVisible && (unlistedSelected || selectedMatchIndex >= 0))
        {
            const int side = std::min(row.getWidth(), 30);
            resetSelectionButton->setBounds(row.getX() + row.getWidth() - side + (side - 30) / 2,
                                            row.getY() + (row.getHeight() - 30) / 2, 30, 30);
            resetSelectionButton->setVisible(true);
            resetSelectionButton->toFront(false);
            row.removeFromRight(side);
            row.removeFromRight(std::min(8, row.getWidth()));
        }
        else
        {
            // Without a choice the button gives up its bounds as well, so none of them are left
            // over from an earlier layout.
            resetSelectionButton->setVisible(false);
            resetSelectionButton->setBounds({});
        }
    }
    headphoneEditor.setBounds(row);
}

// Uses up the area from top to bottom in one of two forms: wide with captions beside the fields,
// compact with captions above them. The order of the calls is the order on screen. Along the way
// it records the rectangles that paintScaffoldContent() draws lines for.
void ProfileForm::layoutScaffoldContent(juce::Rectangle<int>& area, bool compact)
{
    // Emptied first because not every path sets them: the section box belongs to the compact form,
    // the divider to visible matches. Painting skips an empty rectangle, so no line stays behind
    // from the layout before.
    deviceSectionBounds = {};
    matchDividerBounds = {};
    introLabel.setVisible(false);
    deviceSectionTitleLabel.setVisible(compact);
    deviceSectionHelpLabel.setVisible(compact);
    // The fonts come before any bounds, since captionBox() and the gender caption's width are
    // measured from them.
    for (auto* label : {&nameLabel, &emailLabel, &ageLabel, &genderLabel, &headphoneLabel, &interfaceLabel})
        setLabelFont(*label, compact ? 15.0f : 16.0f);
    quickStatusLabel.setFont(juce::Font(compact ? 13.5f : 16.0f));
    hardwiredNoticeLabel.setFont(juce::Font(compact ? 12.5f : 13.0f));
    introLabel.setBounds({});

    const int x = area.getX();
    const int w = area.getWidth();
    const auto gap = [&area](int n) { area.removeFromTop(n); };
    const auto take = [&area](juce::Component& c, int n) { c.setBounds(area.removeFromTop(n)); };

    if (!compact)
    {
        // 138 is the caption's 120 plus the gap of 18, so what has no caption of its own still
        // lines up with the fields. In a very narrow area the width stops at zero.
        const auto fieldColumn = [x, w](juce::Rectangle<int> strip) {
            return juce::Rectangle<int>(x + 138, strip.getY(), std::max(0, w - 138), strip.getHeight());
        };
        // Returns what is left beside the caption. The headphone row passes no field and hands
        // this strip to layoutHeadphoneEntryRow(), which may have to fit the reset button in as
        // well.
        const auto labelledRow = [&area](juce::Label& label, juce::Component* field) {
            auto strip = area.removeFromTop(30);
            label.setBounds(captionBox(label, strip.removeFromLeft(std::min(strip.getWidth(), 120))));
            strip.removeFromLeft(18);
            if (field != nullptr)
                field->setBounds(strip);
            return strip;
        };
        deviceSectionTitleLabel.setBounds({});
        deviceSectionHelpLabel.setBounds({});
        if (!anonymousMode)
        {
            labelledRow(nameLabel, &nameEditor);
            gap(18);
            labelledRow(emailLabel, &emailEditor);
            gap(18);
        }
        {
            auto strip = area.removeFromTop(30);
            ageLabel.setBounds(strip.removeFromLeft(std::min(strip.getWidth(), 120)));
            strip.removeFromLeft(18);
            ageEditor.setBounds(strip.removeFromLeft(120));
            strip.removeFromLeft(12);
            // 80, or what its text needs at its size ("Geschlecht"), from the list's room.
            const int genderWidth = (int) std::ceil(genderLabel.getFont().getStringWidthFloat(genderLabel.getText()))
                                    + genderLabel.getBorderSize().getLeftAndRight() + 1;
            // In a form 600 wide, 330 pixels are left at this point, so the caption may take up to
            // 110: a text of 95 gets 95, one of 130 gets 110. The inner maximum keeps the upper
            // limit from falling under 80 in a narrow form, as std::clamp needs its limits in
            // order.
            genderLabel.setBounds(
                strip.removeFromLeft(std::clamp(genderWidth, 80, std::max(80, strip.getWidth() / 3))));
            strip.removeFromLeft(18);
            genderDropDown.setBounds(strip);
        }
        gap(18);
        layoutHeadphoneEntryRow(labelledRow(headphoneLabel, nullptr));
        gap(6);
        ownResponseHintLabel.setBounds(fieldColumn(area.removeFromTop(hintHeightFor(std::max(0, w - 138), 34))));
        addOwnMeasurementLink.setBounds(fieldColumn(area.removeFromTop(22)));
        if (myHeadphonesVisible)
        {
            gap(8);
            myHeadphonesDropDown.setBounds(fieldColumn(area.removeFromTop(30)));
        }
        gap(12);
        layoutDeviceMatchResults(area, false);
        // The divider stands in the middle of a 32-pixel gap between the matches and the hardwired
        // part; it is only noted here and drawn when painting.
        if (deviceMatchesVisible)
        {
            gap(16);
            matchDividerBounds = {x, area.getY(), w, 1};
            gap(16);
        }
        if (hardwiredExpanded)
        {
            labelledRow(interfaceLabel, &interfaceEditor);
            gap(10);
            take(hardwiredNoticeLabel, 22);
            take(adjustReferenceLevelButton, 26);
            take(hideHardwiredOptionsButton, 24);
        }
        else
        {
            take(hardwiredOptionsButton, 26);
        }
    }
    else
    {
        if (!anonymousMode)
        {
            take(nameLabel, 19);
            gap(4);
            take(nameEditor, 34);
            gap(13);
            take(emailLabel, 19);
            gap(4);
            take(emailEditor, 34);
            gap(13);
        }
        take(ageLabel, 19);
        gap(4);
        take(ageEditor, 34);
        gap(13);
        take(genderLabel, 19);
        gap(4);
        take(genderDropDown, 34);
        gap(13);
        // Remembered before the section's rows are taken, because the box around them can only be
        // closed once the link at its end has been placed.
        const int sectionTop = area.getY();
        gap(18);
        take(deviceSectionTitleLabel, 18);
        gap(3);
        take(deviceSectionHelpLabel, 34);
        gap(10);
        take(headphoneLabel, 19);
        gap(4);
        layoutHeadphoneEntryRow(area.removeFromTop(34));
        gap(8);
        take(ownResponseHintLabel, hintHeightFor(w, 50));
        take(addOwnMeasurementLink, 22);
        gap(14);
        if (myHeadphonesVisible)
        {
            take(myHeadphonesDropDown, 34);
            gap(10);
        }
        layoutDeviceMatchResults(area, true);
        if (deviceMatchesVisible)
        {
            gap(16);
            matchDividerBounds = {x, area.getY(), w, 1};
            gap(16);
        }
        // Reaches 8 pixels past the fields on each side and 12 below the link. With x at 16 and a
        // width of 300, it starts at 8 and is 316 wide.
        deviceSectionBounds = {x - 8, sectionTop, w + 16, addOwnMeasurementLink.getBottom() - sectionTop + 12};
        if (hardwiredExpanded)
        {
            gap(10);
            take(interfaceLabel, 19);
            gap(4);
            take(interfaceEditor, 34);
            gap(12);
            take(hardwiredNoticeLabel, 36);
            take(adjustReferenceLevelButton, 26);
            gap(4);
            take(hideHardwiredOptionsButton, 24);
            gap(12);
        }
        else
        {
            take(hardwiredOptionsButton, 26);
            gap(12);
        }
    }

    if (quickMode)
    {
        // Continue follows the rows while they fit; once they are taller than the form, it stands
        // in the footer instead of below the last row.
        const bool overflows = area.getY() + continueRowsHeight(18) + getScaffoldBottomPadding(compact) > getHeight();
        // The footer's height depends on continuePinned, so a change here means the form has to be
        // laid out once more; resized() does that when it sees the flag.
        if (overflows != continuePinned)
        {
            continuePinned = overflows;
            pinnedChanged = true;
        }
        // The two rows are placed by layoutScaffoldFooter() in this case, in the form's own
        // coordinates.
        if (continuePinned)
            return;
        // They may still be children of the form from an earlier pinned layout. Their parent has
        // to change before bounds are set, because those are relative to the content component.
        moveContinueRowsInto(*contentComponent);
    }
    layoutContinueRows(area, 18);
}

// Runs the scaffold's layout, and a second time if Continue moved between the content and the
// footer. The flag is cleared before the second pass and not tested after it, so one call makes at
// most two passes, even if the two layouts should disagree.
void ProfileForm::resized()
{
    TYSetupStepScaffold::resized();
    if (pinnedChanged)
    {
        pinnedChanged = false;
        TYSetupStepScaffold::resized();
    }
}

int ProfileForm::quickStatusHeight() const
{
    // The failure names the folder below, and the command that mends it.
    return !testCreated && creationFailedIn != juce::File() ? (creationMend.isNotEmpty() ? 80 : 40) : 20;
}

// Adds up what layoutContinueRows() will use and has to be kept in step with it. With a gap of 18,
// button and status line come to 18 + 44 + 10 + 20 = 92; a failure with a command makes it 152.
// With neither visible, the gap is dropped too and the result is zero.
int ProfileForm::continueRowsHeight(int gapAbove) const
{
    const bool buttonPresent = continueButton != nullptr && continueButton->isVisible();
    int height = buttonPresent || quickStatusLabel.isVisible() ? gapAbove : 0;
    if (buttonPresent)
        height += 44;
    if (quickStatusLabel.isVisible())
        height += 10 + quickStatusHeight();
    return height;
}

// addChildComponent() takes a component from its old parent and leaves its visibility alone, so a
// hidden Continue button stays hidden through the move. Where the parent is already right, nothing
// happens.
void ProfileForm::moveContinueRowsInto(juce::Component& parent)
{
    if (continueButton != nullptr && continueButton->getParentComponent() != &parent)
        parent.addChildComponent(*continueButton);
    if (quickStatusLabel.getParentComponent() != &parent)
        parent.addChildComponent(quickStatusLabel);
}

void ProfileForm::layoutContinueRows(juce::Rectangle<int>& area, int gapAbove)
{
    const int x = area.getX();
    const int w = area.getWidth();
    const bool buttonPresent = continueButton != nullptr && continueButton->isVisible();
    if (buttonPresent || quickStatusLabel.isVisible())
        area.removeFromTop(gapAbove);
    if (buttonPresent)
    {
        // An area that is nearly used up yields a strip shorter than 44. The button keeps its full
        // height and is centred on the strip: with 20 left, it starts 12 pixels higher.
        const auto strip = area.removeFromTop(44);
        const int buttonWidth = std::min(w, 200);
        continueButton->setBounds(x + (w - buttonWidth) / 2, strip.getY() - (44 - strip.getHeight()) / 2, buttonWidth,
                                  44);
    }
    if (quickStatusLabel.isVisible())
    {
        area.removeFromTop(10);
        quickStatusLabel.setBounds(area.removeFromTop(quickStatusHeight()));
    }
    else
    {
        quickStatusLabel.setBounds({});
    }
}

// Nothing is reserved unless quick mode has pinned the rows; with both rows hidden, the padding is
// dropped as well.
int ProfileForm::getScaffoldFooterHeight(bool compact) const
{
    if (!quickMode || !continuePinned)
        return 0;
    const int height = continueRowsHeight(footerGap);
    return height > 0 ? height + getScaffoldBottomPadding(compact) : 0;
}

void ProfileForm::layoutScaffoldFooter(juce::Rectangle<int> area, bool)
{
    // Comes before the bounds, as the footer's area is in the form's coordinates.
    moveContinueRowsInto(*this);
    layoutContinueRows(area, footerGap);
}

// ---- Painting and animation -------------------------------------------------------------------

void ProfileForm::paintScaffoldContent(juce::Graphics& g)
{
    namespace Palette = TemplateConstantsV2::CorePalette;
    // The condition below repeats the one for `tracing` in timerCallback(). The two belong
    // together: if they differed, the tracer would be drawn without being moved, or moved without
    // being drawn.
    const auto field = headphoneEditor.getBounds();
    if (headphoneEditor.isVisible() && headphoneEditor.getText().trim().isEmpty() && tracerPasses <= 1
        && field.getWidth() > 0 && field.getHeight() > 0)
    {
        // On the field's own pill (ends of half its height), so that the dots run along its edge
        // instead of standing beside it, off its rounded ends.
        const auto around = field.toFloat();
        juce::Path outline;
        outline.addRoundedRectangle(around, 0.5f * std::min(around.getHeight(), around.getWidth()));
        // Measured with the same tolerance of 0.6 as the points further down, so that the length
        // and the positions along the path agree.
        const float length = outline.getLength(juce::AffineTransform(), 0.6f);
        if (length > 0.0f)
        {
            g.setColour(Palette::ACCENT_PINK.withAlpha((juce::uint8) 0x33));
            g.strokePath(outline, juce::PathStrokeType(1.6f));
            // Draws the head and a tail of 27 dots, each 1/150 of the outline behind the one
            // before, so the trail covers 18 per cent of the way round.
            for (int i = 0; i < 28; ++i)
            {
                float distance = length * tracerPosition - (float) i * length / 150.0f;
                // Carries the tail across the start of the path: with a length of 300 and the head
                // at 3, dot 5 falls at -7 and is drawn at 293.
                while (distance < 0.0f)
                    distance += length;
                const auto point = outline.getPointAlongPath(distance, juce::AffineTransform(), 0.6f);
                // Falls evenly from 1 at the head. The radius follows it directly and the opacity
                // by its square, so the tail fades faster than it thins: dot 14, at 0.5, has a
                // radius of 2.1 and an alpha of about 0.24, against 3.4 and 0.95 at the head.
                const float strength = 1.0f - (float) i / 28.0f;
                const float radius = 0.8f + 2.6f * strength;
                g.setColour(Palette::ACCENT_PINK_LIGHT.withAlpha(strength * strength * 0.95f));
                g.fillEllipse(point.x - radius, point.y - radius, 2.0f * radius, 2.0f * radius);
            }
        }
    }

    // Only the top edge of the section is drawn, as a thin line; the box is empty in the wide
    // form.
    if (deviceSectionBounds.getWidth() > 0 && deviceSectionBounds.getHeight() > 0)
    {
        g.setColour(primaryColour().withAlpha((juce::uint8) 0x29));
        g.drawLine((float) deviceSectionBounds.getX(), (float) deviceSectionBounds.getY(),
                   (float) deviceSectionBounds.getRight(), (float) deviceSectionBounds.getY(), 1.0f);
    }
    if (matchDividerBounds.getWidth() > 0 && matchDividerBounds.getHeight() > 0)
    {
        g.setColour(Palette::ACCENT_PINK.withAlpha((juce::uint8) 0x73));
        g.drawLine((float) matchDividerBounds.getX(), (float) matchDividerBounds.getY(),
                   (float) matchDividerBounds.getRight(), (float) matchDividerBounds.getY(), 1.25f);
    }
    // The button's bounds are relative to its parent, so the glow is drawn by whichever component
    // holds it at the time: here, or in paint() when the button is pinned to the footer.
    if (continueButton != nullptr && continueButton->getParentComponent() == contentComponent.get())
        paintContinueGlow(g);
}

void ProfileForm::paint(juce::Graphics& g)
{
    if (continueButton != nullptr && continueButton->getParentComponent() == this)
        paintContinueGlow(g);
}

void ProfileForm::paintContinueGlow(juce::Graphics& g)
{
    // The timer's interval doubles as the sign that an animation is running. Once it has dropped
    // to the resting rate, no glow is drawn, and the last frame does not stay behind the button.
    if (continueButton != nullptr && continueButton->isVisible() && getTimerInterval() == animationFrameMs)
    {
        const auto button = continueButton->getBounds().toFloat();
        const float f = pulseFraction;
        // Grows evenly round the centre: halfway through a pulse the glow is 30 pixels wider and
        // 10 taller than the button, and at its end close to 60 and 20.
        const auto glow = button.withSizeKeepingCentre(button.getWidth() + 60.0f * f, button.getHeight() + 20.0f * f);
        g.setColour(TemplateConstantsV2::CorePalette::PURPLE_MAGENTA.withAlpha(pulseAlpha));
        g.fillRoundedRectangle(glow, glow.getHeight() / 2.0f);
    }
}

// Decides first how fast to tick, then repaints once if the animation has just begun or ended, and
// only then moves it on. Painting reads the members set here, so each step is finished before its
// repaint is asked for.
void ProfileForm::timerCallback()
{
    // A form that is not on show yet keeps its animation for later, as neither count moves on.
    if (getParentComponent() == nullptr)
        return;
    // Ticks at the frame rate only while the tracer runs round the empty headphone field or the
    // Continue button glows, and then repaints only those places; otherwise it looks
    // now and then whether either has begun.
    const auto field = headphoneEditor.getBounds();
    const bool tracing = headphoneEditor.isVisible() && headphoneEditor.getText().trim().isEmpty() && tracerPasses <= 1;
    const bool pulsing = continueButton != nullptr && continueButton->isVisible() && pulsePhase < continuePulses;
    const bool animating = tracing || pulsing;
    // Read before the interval is changed below, since that interval is the only record of the
    // state at the last tick.
    const bool wasAnimating = getTimerInterval() == animationFrameMs;
    // At rest the look keeps to the resting beat, with the application's other resting timers.
    if (!animating)
        startTimer(RestingBeat::msUntilNext(restingCheckMs));
    else if (!wasAnimating)
        startTimer(animationFrameMs);
    if (animating != wasAnimating)
    {
        contentComponent->repaint(); // the last frame goes, or the first one comes
        // In quick mode the glow may be in the footer, which the content component's repaint does
        // not reach.
        if (quickMode)
            repaint();
    }
    // While held, the positions stay where they are and the timer keeps its rate, so the movement
    // goes on from the same point afterwards.
    if ((!tracing && !pulsing) || AnimationHold::isHeld())
        return;
    if (pulsing)
        pulsePhase += 0.02f;
    // One pulse is one whole step of the phase, so it lasts about 50 ticks. A phase of 2.25 is a
    // quarter into the third pulse: the fraction is 0.25 and the alpha 0.75 * 0.6 = 0.45. The glow
    // is strongest when smallest and has faded out when it starts again.
    pulseFraction = pulsePhase - std::floor(pulsePhase);
    pulseAlpha = (1.0f - pulseFraction) * 0.6f;
    // The test is on the passes alone, so the tracer also moves on, unseen, while only the button
    // is pulsing.
    if (tracerPasses <= 1)
    {
        tracerPosition += 0.012f;
        // One round takes about 84 ticks. What goes past the end is kept, so 1.008 continues at
        // 0.008 without a jump.
        if (tracerPosition >= 1.0f)
        {
            tracerPosition -= 1.0f;
            ++tracerPasses;
        }
    }
    // 8 pixels of margin hold the largest dot, with its radius of 3.4, and the outline's stroke.
    if (tracing)
        contentComponent->repaint(field.expanded(8));
    if (pulsing)
    {
        // The margins of 64 and 24 lie just outside the glow's largest size of 60 and 20, so no
        // edge of an earlier frame is left behind. The area goes to the button's parent, whose
        // coordinates it is in.
        const auto button = continueButton->getBounds();
        if (auto* parent = continueButton->getParentComponent())
            parent->repaint(button.withSizeKeepingCentre(button.getWidth() + 64, button.getHeight() + 24));
    }
}

// ---- Theme and language -----------------------------------------------------------------------

juce::Colour ProfileForm::placeholderColour() const
{
    // Compact or not, the theme's secondary text, as far as a hint reads on the fields.
    return Theme::readableText(TemplateConstantsV2::Text::SECONDARY.withAlpha((juce::uint8) 0xB8));
}

// The editor's own placeholder members and the text the base editor shows when empty are set
// together, so whichever is drawn has the same words and colour.
void ProfileForm::setEditorPlaceholder(TransparentTextEditor& editor, const juce::String& text, juce::Colour colour)
{
    editor.placeholderText = text;
    editor.placeholderColour = colour;
    editor.setTextToShowWhenEmpty(text, colour);
    editor.repaint();
}

// Sets placeholder, colours, font and indents in one go, and is run again on each theme or
// language refresh. The text typed into the field is kept.
void ProfileForm::styleDeviceEntryEditor(TransparentTextEditor& editor, const juce::String& placeholder)
{
    namespace Palette = TemplateConstantsV2::CorePalette;
    setEditorPlaceholder(editor, placeholder, placeholderColour());
    editor.setColour(juce::TextEditor::backgroundColourId,
                     TemplateConstantsV2::Onboarding::TYFlow::FORM_FIELD_BG.withAlpha((juce::uint8) 0x33));
    editor.setColour(juce::TextEditor::outlineColourId, Palette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x85));
    editor.setColour(juce::TextEditor::focusedOutlineColourId, Palette::ACCENT_PINK.withAlpha((juce::uint8) 0xE0));
    const auto primary = primaryColour();
    editor.textColour = primary;
    editor.repaint();
    editor.setColour(juce::CaretComponent::caretColourId, primary);
    editor.applyFontToAllText(juce::Font(15.0f));
    // Indents that are already right are left alone, which spares the editor needless work on the
    // repeated calls.
    if (editor.getLeftIndent() != 14 || editor.getTopIndent() != 8)
        editor.setIndents(14, 8);
}

// Only colours change, together with the editors' placeholders, which are set along with theirs.
// Colours that depend on state are worked out anew from the members, so this can run at any time
// without undoing a status on show.
void ProfileForm::applyThemeColours()
{
    const auto primary = primaryColour();
    const auto secondary = primary.withAlpha((juce::uint8) 0xCC);
    const auto placeholder = placeholderColour();

    titleLabel.setTextColour(primary);
    for (auto* label : {&subtitleLabel, &introLabel, &deviceSectionHelpLabel, &ownResponseHintLabel, &matchHelpLabel,
                        &hardwiredNoticeLabel})
        label->setTextColour(secondary);
    deviceSectionTitleLabel.setTextColour(primary);
    matchTitleLabel.setTextColour(primary);
    addOwnMeasurementLink.setColour(juce::HyperlinkButton::textColourId,
                                    Theme::readableText(TemplateConstantsV2::GraphPalette::BRIGHT_PURPLE));
    // Success is tested first, then failure, then the neutral colour. setTestCreationFailed() and
    // setTestCreationStatus() use the same colours, so a refresh keeps what they set.
    quickStatusLabel.setTextColour(testCreated ? TemplateConstantsV2::Status::SUCCESS
                                   : creationFailedIn != juce::File()
                                       ? Theme::readableText(TemplateConstantsV2::Status::DANGER)
                                       : secondary);
    for (auto* label : {&nameLabel, &emailLabel, &ageLabel, &genderLabel, &headphoneLabel, &interfaceLabel})
        label->setColour(juce::Label::textColourId, primary);

    // The words for the account fields are worked out again here, because an empty one says that
    // nobody is signed in instead of showing its usual hint.
    const std::pair<TransparentTextEditor*, juce::String> plainEditors[] = {
        {&nameEditor, accountFieldPlaceholder(nameEditor, "profile_form_placeholder_name")},
        {&emailEditor, accountFieldPlaceholder(emailEditor, "profile_form_placeholder_email")},
        {&ageEditor, "18-99"}};
    for (const auto& [editor, text] : plainEditors)
    {
        editor->setColour(juce::TextEditor::backgroundColourId, TemplateConstantsV2::Onboarding::TYFlow::FORM_FIELD_BG);
        editor->textColour = primary;
        editor->repaint();
        editor->setColour(juce::CaretComponent::caretColourId, primary);
        setEditorPlaceholder(*editor, text, placeholder);
    }
    styleDeviceEntryEditor(headphoneEditor, localised("profile_form_placeholder_headphone"));
    styleDeviceEntryEditor(interfaceEditor, localised("profile_form_placeholder_interface"));

    genderDropDown.refreshThemeColours();
    myHeadphonesDropDown.refreshThemeColours();
    for (auto* button : {&hardwiredOptionsButton, &adjustReferenceLevelButton, &hideHardwiredOptionsButton})
        styleLinkButton(*button);
    notListedButton.refreshThemeColours();
    if (continueButton != nullptr)
        continueButton->refreshThemeColours();
    for (auto* button : matchButtons)
        button->refreshThemeColours();
    if (resetSelectionButton != nullptr)
        resetSelectionButton->refreshThemeColours();
}

// applyThemeColours() comes after the scaffold's part because it sets the header's two colours
// again; in the other order the plain theme colours would win.
void ProfileForm::refreshThemeColours()
{
    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    subtitleLabel.setTextColour(TemplateConstantsV2::Text::SECONDARY);
    applyViewportTheme();
    contentComponent->repaint();
    repaint();
    applyThemeColours();
    repaint();
}

// All texts are renewed by relabel(); the form passes its own pending flag along, so the refresh
// is tracked separately for each form.
void ProfileForm::localeChanged()
{
    LocaleRefresh::postOnce(*this, &ProfileForm::localeRefreshPending, [](ProfileForm& view) { view.relabel(); });
}

// The one list of captions with their text keys, used both to build them and to translate them. A
// new caption also needs a place in layoutScaffoldContent(), which sets the sizes, and in
// applyThemeColours(), which sets the colours; both name the labels themselves.
std::array<std::pair<juce::Label*, const char*>, 6> ProfileForm::captions()
{
    return {{{&nameLabel, "profile_form_label_name"},
             {&emailLabel, "profile_form_label_email"},
             {&ageLabel, "profile_form_label_age"},
             {&genderLabel, "profile_form_label_gender"},
             {&headphoneLabel, "profile_form_label_headphone"},
             {&interfaceLabel, "profile_form_label_interface"}}};
}

// Puts every text it covers into the current language without changing what has been entered or
// chosen. Texts that depend on state are picked again from the members, and the colours follow at
// the end.
void ProfileForm::relabel()
{
    rebuildMyHeadphonesItems();
    for (const auto& [label, key] : captions())
        if (label->getParentComponent() != nullptr)
            label->setText(localised(key), juce::dontSendNotification);

    titleLabel.setText(localised("profile_form_header_title"));
    subtitleLabel.setText(localised("profile_form_header_body"));
    if (titleLabel.getText().isNotEmpty() || subtitleLabel.getText().isNotEmpty())
        setScaffoldHeaderVisible(true);

    introLabel.setText(localised("profile_form_header_body"));
    deviceSectionTitleLabel.setText(localised("profile_form_device_section_title"));
    deviceSectionHelpLabel.setText(localised("profile_form_device_section_help"));
    ownResponseHintLabel.setText(localised("profile_form_own_response_hint"));
    setButtonTextIfChanged(addOwnMeasurementLink, localised("unified_add_own_measurement"));

    if (nameEditor.getParentComponent() != nullptr)
        setEditorPlaceholder(nameEditor, accountFieldPlaceholder(nameEditor, "profile_form_placeholder_name"),
                             placeholderColour());
    if (emailEditor.getParentComponent() != nullptr)
        setEditorPlaceholder(emailEditor, accountFieldPlaceholder(emailEditor, "profile_form_placeholder_email"),
                             placeholderColour());
    if (headphoneEditor.getParentComponent() != nullptr)
        styleDeviceEntryEditor(headphoneEditor, localised("profile_form_placeholder_headphone"));
    if (interfaceEditor.getParentComponent() != nullptr)
        styleDeviceEntryEditor(interfaceEditor, localised("profile_form_placeholder_interface"));

    setButtonTextIfChanged(hardwiredOptionsButton, localised("profile_form_hardwired_options"));
    setButtonTextIfChanged(hideHardwiredOptionsButton, localised("profile_form_hide_hardwired_options"));
    const auto notListedText = localised("profile_form_device_not_listed");
    notListedButton.setStateTexts(notListedText, notListedText);
    notListedButton.updateButtonText();
    hardwiredNoticeLabel.setText(localised("profile_form_hardwired_notice"));
    updateCalibrationAdjustButtonText();

    if (genderDropDown.getParentComponent() != nullptr)
    {
        // Replacing the items would lose the choice, so its index is taken before and set again
        // after. That works because the order of the items is the same in every language, and
        // without a notification it does not count as a new choice.
        const int selected = genderDropDown.getComboBox().getSelectedItemIndex();
        genderDropDown.setItems(genderItems());
        genderDropDown.setSelectedItemIndex(selected, juce::dontSendNotification);
        genderDropDown.syncComboThemeColours();
        genderDropDown.scheduleAsyncComboThemeSync();
    }
    if (continueButton != nullptr && continueButton->getParentComponent() != nullptr)
    {
        const auto text = localised(quickMode ? "profile_form_continue_button" : "profile_form_create_button");
        continueButton->setStateTexts(text, text);
        continueButton->updateButtonText();
    }
    if (quickStatusLabel.getParentComponent() != nullptr)
    {
        // A reported failure keeps its folder and command and only has the words around them
        // translated. Otherwise the line goes back to the standard text for success, quick mode or
        // plain submission, in that order.
        if (!testCreated && creationFailedIn != juce::File())
            quickStatusLabel.setText(creationFailureText());
        else
            quickStatusLabel.setText(localised(testCreated ? "profile_form_status_success"
                                               : quickMode ? "profile_form_device_match_status"
                                                           : "profile_form_status_submit"));
    }
    refreshThemeColours();
    repaint();
}
