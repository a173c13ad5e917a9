#pragma once
// The device picker of the setup view: one search over the calibrated devices, the community
// headphone database and the listener's own headphones (typed text, searched 250 ms after the
// last keystroke), up to ten result rows in two columns, drop-downs of the calibrated devices and
// of the own headphones, "Device Not Listed", a reference-level field for devices that are not
// calibrated, a banner that offers a recently added own headphone, and the submit button whose
// progress ("submitting", a turning spinner) the setup's data side ends.

#include "common/LocaleListener.h"
#include "services/hearing/setup/AutoEqService.h"
#include "ui/dialogs/TransparentTextEditor.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;

class UnifiedDeviceSearch : public juce::Component,
                            public Theme::ThemeRefreshable,
                            public juce::TextEditor::Listener,
                            private juce::Timer,
                            public LocaleListener
{
public:
    /** One result: the device's record and whether it is one of the calibrated devices. */
    struct SearchResult : AutoEqService::DeviceIndexEntry
    {
        bool isCalibrated = false;
    };

    /** The search field (the standard hit test of a component). */
    class AndroidSearchInput : public TransparentTextEditor
    {
    public:
        bool hitTest(int x, int y) override { return juce::Component::hitTest(x, y); }
    };

    /** One result row: hover fill, "✓ " (calibrated) or "★ " (own headphone) before the name, and
        the badge or source at the right; a click without a drag chooses it. */
    class ResultLabel : public juce::Component
    {
    public:
        std::function<void()> onClick;
        AutoEqService::DeviceIndexEntry entry;
        bool isCalibrated = false;

        /** The name as the row shows it, and its badge (empty for a calibrated row). */
        juce::String displayName() const;
        juce::String badgeText() const;

        void mouseEnter(const juce::MouseEvent&) override { repaint(); }
        void mouseExit(const juce::MouseEvent&) override { repaint(); }
        void mouseUp(const juce::MouseEvent& event) override;
        void paint(juce::Graphics& g) override;
    };

    UnifiedDeviceSearch();
    ~UnifiedDeviceSearch() override;

    /** Called after every selection and after a reset (then with an empty name, source and
        entry). */
    std::function<void(const juce::String& name, const juce::String& source,
                       const AutoEqService::DeviceIndexEntry& entry)>
        onDeviceChosen;
    std::function<void(int)> onLevelChanged;
    /** Called whenever "preferredHeight" is recomputed. */
    std::function<void()> onHeightChanged;

    /** The submit button ("CONFIRM DEVICE"); its click is installed by the owner. */
    std::unique_ptr<HorizontalButton> submitButton;
    bool hasSelection = false;
    bool submitting = false;
    juce::int64 submitStartMs = 0;
    bool searchPending = false;
    juce::int64 lastEditMs = 0;
    /** dB at 1 kHz, 0 to 200. */
    int referenceLevel = 112;
    juce::String selectedName;
    juce::String selectedSource;
    AutoEqService::DeviceIndexEntry selectedEntry;
    juce::StringArray calibratedNames;
    juce::Array<AutoEqService::DeviceIndexEntry> communityDevices;
    juce::Array<AutoEqService::DeviceIndexEntry> userHeadphones;
    juce::Array<SearchResult> searchResults;

    LabelComponent headerLabel;
    AndroidSearchInput searchInput;
    juce::Component resultsContainer;
    juce::OwnedArray<ResultLabel> resultLabels;
    std::unique_ptr<HorizontalButton> notListedButton;
    /** The calibrated devices and the own headphones; item 0 is the placeholder. */
    std::unique_ptr<RoundedDropDownContainer> calibratedDropdown;
    std::unique_ptr<RoundedDropDownContainer> userDropdown;
    LabelComponent selectionLabel;
    LabelComponent levelHelpLabel;
    LabelComponent levelLabel;
    TransparentTextEditor levelEditor;
    /** "Device Confirmed!", in the submit button's place after a successful submission. */
    LabelComponent confirmedLabel;
    LabelComponent licenceLabel;
    juce::HyperlinkButton licenceLink;
    juce::HyperlinkButton addMeasurementLink;
    bool bannerVisible = false;
    AutoEqService::DeviceIndexEntry bannerEntry;
    LabelComponent bannerLabel;
    std::unique_ptr<HorizontalButton> bannerUseButton;
    std::unique_ptr<HorizontalButton> bannerDismissButton;

    /** Own headphones (all for an empty query), then calibrated names, then community devices
        that are not copies of a matched calibrated name; plain case-insensitive substrings; cut
        to maxResults. */
    juce::Array<SearchResult> buildSearchResults(const juce::String& query, int maxResults) const;
    void performSearch();
    void selectDevice(const AutoEqService::DeviceIndexEntry& entry, bool calibrated);
    void setUserHeadphoneEntries(const juce::Array<AutoEqService::DeviceIndexEntry>& entries);
    void updateFootnote();
    void rebuildUserDropdownItems();
    static juce::String userHeadphoneBadge(const AutoEqService::DeviceIndexEntry& entry);
    /** The uuids whose banner the listener dismissed in this run. */
    static juce::StringArray& dismissedRecentBannerUuids();
    void updateResultLabels();
    /** 550 without results, 700 with; + 46 with the banner, + 42 with the own-headphone list. */
    void updatePreferredHeight();

    /** The level a typed text gives: 112 when empty, else its leading digits limited to 0..200. */
    static int levelFromText(const juce::String& text);
    /** The record a calibrated name stands for (manufacturer before the first space). */
    static AutoEqService::DeviceIndexEntry calibratedEntry(const juce::String& name);
    /** The result container's height for a number of rows. */
    static int resultsHeightFor(int rows);

    /** The owner's submit click: submitting with the spinner running (30 ms timer), the submit
        button disabled at alpha 0.6. */
    void beginSubmitting();

    /** The submission's end. Succeeded (only while the search has a parent): the submit button is
        hidden and confirmedLabel shown. Failed: the submit button shown again, enabled exactly
        with a selection (alpha 1.0, else 0.4), confirmedLabel hidden. */
    void endSubmitting(bool succeeded);

    /** After the data side created the test: while it has a parent, the submit button is enabled
        exactly when the test exists and a device is chosen (alpha 1.0, else 0.4). */
    void updateSubmitButtonForTest(bool testExists);

    /** The data side's reset for a retry (only while the search has a parent): submitting ended,
        the search text, the choice and the drop-downs emptied, the level back to 112, the
        selection label "unified_no_device", the submit button disabled, then onDeviceChosen with
        an empty choice. */
    void resetSelection();

    /** Offers the own headphone in the banner ("Use it" chooses it, "Not now" dismisses it). */
    void showBanner(const AutoEqService::DeviceIndexEntry& entry);
    /** Registers the search, its drop-down, buttons and level field as demonstration targets. */
    void registerDemoTargets(TargetRegistry& registry);

    /** Hides the banner (the "Use it" and "Not now" buttons and a deep-linked headphone). */
    void hideBanner();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed(juce::TextEditor&) override {}
    /** Spinner repaint while submitting, otherwise the debounce check. */
    void timerCallback() override;

    using juce::Timer::isTimerRunning;

private:
    void showSubmitButton();
    void applyEditorContrast(TransparentTextEditor& editor, const juce::String& placeholder);
    void relabel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UnifiedDeviceSearch)
};
