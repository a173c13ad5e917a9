#pragma once
// The profile and device step of the setup view: name and e-mail (read-only, from the account
// profile), age and gender, the headphones or earbuds, and for hardwired headphones the interface
// and the 1 kHz reference level; the listener's own measured headphones in a drop-down, the
// guided device-match block, a status line and the button that creates the hearing test (the
// Continue button of the quick flow). It restores itself from the hearing-test state when built
// and saves into it on request; it announces its height in the property "preferredHeight".
//
// Regular layout: captions in a column left of their fields; compact layout (the nearest
// CompactLayoutProvider says so): captions above full-width fields, and the fixed default text
// colour in place of the themed ones. A tracer circles the empty headphone field twice after the
// form appears, and a glow pulses out of the create button until the test exists (33 ms timer).

#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/setup/AutoEqService.h"
#include "hearing/setupviews/CustomSelectionDialog.h"
#include "hearing/setupviews/TYSetupStepScaffold.h"
#include "hearing/setupviews/UnifiedDeviceSearch.h"
#include "ui/dialogs/TransparentTextEditor.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/IconButtonComponent.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class TargetRegistry;

class ProfileForm : public TYSetupStepScaffold, private juce::Timer, public LocaleListener
{
public:
    /** A device offered by the guided matching: a search result's record and calibrated flag. */
    using DeviceMatchCandidate = UnifiedDeviceSearch::SearchResult;

    /** Draws the hardwired group's three buttons as underlined pink text links. */
    class TextLinkButtonLookAndFeel : public KitLookAndFeel
    {
    public:
        ~TextLinkButtonLookAndFeel() override;
        void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
        /** Plain, underlined, 0.58 of the button's height, 13 to 15. */
        juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
        void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

        /** The link colour for the button's state: pressed alpha 0xBF, hovered brightened by 0.12,
            alpha 0x73 when the button or a parent is disabled. */
        static juce::Colour linkColour(juce::Colour base, bool highlighted, bool down, bool enabled);
    };

    /** test: the hearing test the form restores from and saves into; may be absent. */
    explicit ProfileForm(std::optional<HearingTestModel> test);
    ~ProfileForm() override;

    std::function<void(const DeviceMatchCandidate&)> onDeviceMatchChosen;
    std::function<void()> onDeviceNotListed;
    std::function<void()> onDeviceMatchCleared;
    /** The trimmed headphone text after every change by the listener. */
    std::function<void(const juce::String&)> onDeviceTextChanged;

    /** The create-test button (Continue in the quick flow); its click is installed by the owner. */
    std::unique_ptr<HorizontalButton> continueButton;
    bool anonymousMode = false;
    bool quickMode = false;
    bool restoringState = false;
    bool hardwiredExpanded = false;
    bool deviceMatchesVisible = false;
    bool unlistedSelected = false;
    int selectedMatchIndex = -1;
    /** The 1 kHz reference level in dB, 80 to 120 once the form has set it. */
    int referenceLevelDb = 112;
    bool testCreated = false;
    juce::String creationMend;   // the command that mends that folder, where one takes no writes
    juce::File creationFailedIn; // the folder a test file could not be saved in, while no test is

    const std::optional<HearingTestModel> hearingTest;

    TextLinkButtonLookAndFeel textLinkLookAndFeel;
    juce::Rectangle<int> deviceSectionBounds;
    juce::Rectangle<int> matchDividerBounds;

    juce::Label nameLabel, emailLabel, ageLabel, genderLabel, headphoneLabel, interfaceLabel;
    LabelComponent introLabel;
    LabelComponent deviceSectionTitleLabel;
    LabelComponent deviceSectionHelpLabel;
    LabelComponent ownResponseHintLabel;
    juce::HyperlinkButton addOwnMeasurementLink;
    LabelComponent matchTitleLabel;
    LabelComponent matchHelpLabel;
    LabelComponent quickStatusLabel;
    LabelComponent hardwiredNoticeLabel;
    TransparentTextEditor nameEditor, emailEditor, ageEditor, headphoneEditor, interfaceEditor;
    /** Items in gender order: "Prefer not to say", male, female, non-binary, other. */
    RoundedDropDownContainer genderDropDown;
    RoundedDropDownContainer myHeadphonesDropDown;
    juce::Array<AutoEqService::DeviceIndexEntry> myHeadphoneEntries;
    bool myHeadphonesVisible = false;
    juce::TextButton hardwiredOptionsButton, adjustReferenceLevelButton, hideHardwiredOptionsButton;
    HorizontalButton notListedButton{juce::String()};
    std::unique_ptr<IconButtonComponent> resetSelectionButton;
    juce::OwnedArray<HorizontalButton> matchButtons;
    juce::Array<DeviceMatchCandidate> matchCandidates;
    juce::String matchQuery;
    std::unique_ptr<CustomSelectionDialog> calibrationLevelDialog;
    static constexpr int animationFrameMs = 33;
    static constexpr int restingCheckMs = 500;
    /** The Continue button glows for this many pulses (about 6.6 s) and then rests: a glow that
        never ends makes the form look busy, and wakes the program 30 times a second. */
    static constexpr float continuePulses = 4.0f;
    float pulsePhase = 0.0f;
    float pulseFraction = 0.0f;
    float pulseAlpha = 0.3f;
    float tracerPosition = 0.0f;
    int tracerPasses = 0;

    /** The age rule: the age field trimmed; empty gives 18; otherwise its leading integer (leading
        white space, an optional sign, digits; 0 when the text does not start with one), limited to
        18 to 99. */
    int getAgeValue() const;

    /** The gender of the chosen item: 1 "male", 2 "female", 3 "non-binary", 4 "other"; the
        placeholder item 0, no choice or any other item give the empty text. */
    juce::String getGenderText() const;

    /** The age rule applied to a text (see getAgeValue). */
    static int ageFromText(const juce::String& text);

    /** The profile as the form holds it: name and e-mail trimmed, the age rule's age, the gender. */
    struct Values
    {
        juce::String fullName;
        juce::String email;
        int age = 18;
        juce::String gender;
    };
    Values getValues() const;

    /** Rewrites the age field with the age rule's value, without notification. */
    void normalizeAgeText();
    /** Writes the seven state properties; nothing without a parameter tree. */
    void saveToValueTreeState();
    /** "My headphones" followed by the entries' full names; the heading selected. */
    void rebuildMyHeadphonesItems();
    /** 460/560 (anonymous/not), 538/652 with the hardwired options, + 45 per match button + 138
        with the match block, + 50 with own headphones, + 80. */
    void updatePreferredHeight();
    /** The hint's height at that width: the nominal row, or more for a text that needs more
        lines; what it takes beyond the row is added to the preferred height. */
    int hintHeightFor(int width, int nominal);
    int hintExtraHeight = 0;

    /** The test exists: the status line shows "profile_form_status_success" in the success colour,
        the busy animation stops and the create button is hidden. */
    void setTestCreationStatus(bool created);
    /** The test file could not be saved in the folder: the quick status says so, naming it on a
        line of its own, until a test is created; mend (where the folder takes no writes) is the
        command that mends it, given on a line of its own below. */
    void setTestCreationFailed(const juce::File& folder, const juce::String& mend = {});

    /** Opens the reference-level dialog (80 to 120 dB) over the top-level component; nothing while
        one is open. Its result arrives later: a choice sets and saves the level. */
    void showCalibrationLevelDialog();
    /** "Adjust reference level ({db} dB)" with the current level. */
    void updateCalibrationAdjustButtonText();
    void styleDeviceEntryEditor(TransparentTextEditor& editor, const juce::String& placeholder);
    /** Colours every control from the theme (or the fixed compact colours). */
    void applyThemeColours();
    /** The match buttons show which candidate (or the unlisted option) is chosen: the chosen one
        selected (a calibrated one without its green, which does not read on the pink fill), the
        others dimmed towards dimmedMatchAlpha, as far as their text still reads, while a choice
        exists. */
    void updateDeviceMatchButtonVisualStates();
    /** Replaces the match block with the first maxMatchCandidates candidates found for the query
        (one button each, in order), nothing chosen; shows the block and recomputes the height. */
    void showDeviceMatchCandidates(const juce::String& query, const juce::Array<DeviceMatchCandidate>& candidates);
    /** Removes and deletes every candidate button. */
    void clearDeviceMatchButtons();
    /** Empties the candidates and hides the whole match block (the text was cleared). */
    void hideDeviceMatches();
    /** Shows a locked-in choice: the not-listed text selects the unlisted option, otherwise the
        first candidate whose name begins the text is selected; the help line names the text. */
    void showSelectedDeviceMatch(const juce::String& text);
    /** Registers the form's panel, fields and buttons as demonstration targets. */
    void registerDemoTargets(TargetRegistry& registry);

    static constexpr int maxMatchCandidates = 5;
    static constexpr float dimmedMatchAlpha = 0.38f;
    void layoutDeviceMatchResults(juce::Rectangle<int>& area, bool compact);
    void layoutHeadphoneEntryRow(juce::Rectangle<int> row);
    /** Continue and the status line below it, from the top of the area. */
    void layoutContinueRows(juce::Rectangle<int>& area, int gapAbove);
    int continueRowsHeight(int gapAbove) const;
    /** Makes Continue and the status line children of the parent (the rows or the form). */
    void moveContinueRowsInto(juce::Component& parent);
    bool continuePinned = false;
    bool pinnedChanged = false;
    /** The gap between the scrolling rows and the footer's Continue. */
    static constexpr int footerGap = 10;
    /** The pulse behind Continue, in the coordinates of the button's parent. */
    void paintContinueGlow(juce::Graphics& g);

    /** The placeholder colour: the primary colour at alpha 0xB8. */
    juce::Colour placeholderColour() const;

    int getScaffoldBottomPadding(bool) const override { return 8; }
    void layoutScaffoldContent(juce::Rectangle<int>& area, bool compact) override;
    void paintScaffoldContent(juce::Graphics& g) override;
    /** In quick mode, once the rows are taller than the form (a long match list), Continue and the
        status line stand in a footer below the scrolling rows, so that they stay in view. */
    void resized() override;
    int getScaffoldFooterHeight(bool compact) const override;
    void layoutScaffoldFooter(juce::Rectangle<int> area, bool compact) override;
    void paint(juce::Graphics& g) override;
    void refreshThemeColours() override;
    /** One animation tick (called every 33 ms while the test does not exist). */
    void timerCallback() override;
    /** Relabels once, on a later turn of the message loop, however many changes arrive first. */
    void localeChanged() override;

    using juce::Timer::isTimerRunning;
    using juce::Timer::getTimerInterval;

private:
    void setHardwiredExpanded(bool expanded);
    void restoreFromState();
    /** The placeholder of the name or e-mail field: its own while it holds the account's text,
        else the one that says no account fills it. */
    juce::String accountFieldPlaceholder(const TransparentTextEditor& editor, const char* key) const;
    /** The name and e-mail fields take no typing: no text cursor, dimmed while no account fills
        them, with their placeholders. */
    void showAccountFieldsAsTheyAre();
    void chooseMyHeadphone(int itemIndex);
    void showQuickStatus(const juce::String& text);
    juce::String creationFailureText() const;
    /** The quick status's height: two lines while it names the folder of a failed creation. */
    int quickStatusHeight() const;
    void relabel();
    /** Each field's caption with the key of its text. */
    std::array<std::pair<juce::Label*, const char*>, 6> captions();
    void setEditorPlaceholder(TransparentTextEditor& editor, const juce::String& text, juce::Colour colour);

    /** A relabel is posted and has not run yet (one per form: the setup holds two forms). */
    bool localeRefreshPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProfileForm)
};
