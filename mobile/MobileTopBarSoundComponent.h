#pragma once
// The Sound tab's strip of the phone-style top bar: the personalisation power button, the sound
// card's title (or "original audio" while bypassed) over the loaded preset's name, the names of
// the two loaded hearing profiles at the bottom right, and the hearing-test, setup and account
// buttons. It follows "bypass", the preset properties of the main tree and the profile names of
// the hearing-correction tree by itself and reports presses through its callbacks.
//
// Threads: "bypass" may change on any thread, the audio thread included (host automation). Off the
// message thread a notification only stores an atomic, which a 40 ms timer on the message thread
// picks up: nothing is allocated, locked or posted there. On the message thread one asynchronous
// update is triggered.

#include "processor/HearingProfileSlots.h"
#include "ui/theme/ThemeFollowing.h"
#include "ui/widgets/LocaleFollowing.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/ScrollingNameLabel.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include "common/ViewModels.h"

#include <atomic>
#include <functional>
#include <memory>

class TargetRegistry;

class MobileTopBarSoundComponent : public juce::Component,
                                   public Theme::ThemeRefreshable,
                                   public ParameterListener,
                                   private juce::AsyncUpdater,
                                   private juce::Timer
{
public:
    explicit MobileTopBarSoundComponent(ViewModels models);
    ~MobileTopBarSoundComponent() override;

    std::function<void()> onHearingTest;
    std::function<void()> onSetup;
    std::function<void()> onAccount;
    std::function<void()> onPresetClicked;
    std::function<void(int)> onProfileSlotClicked;

    /** Follows the names of the hearing-correction slots (where the parameters hold that tree),
        or stops following them and shows none. */
    void followProfiles(bool follow);
    void setCardTitle(const juce::String& text);
    const juce::String& getCardTitle() const noexcept { return cardTitle; }

    void readPresetState();
    void updateProfileNames();
    void refreshLocaleStrings();
    /** The file name without folders and without its " [id=...]" marker. */
    static juce::String cleanProfileName(juce::String name);
    /** 0 (P1) or 1 (P2) for an x position on the profile line. */
    int profileSlotAt(int x) const;

    bool isBypassed() const noexcept { return bypassed; }
    const juce::String& getProfilesLine() const noexcept { return profilesLine; }
    const juce::String& getCaptionText() const noexcept { return bypassed ? bypassCaptionTextUpper : cardTitleUpper; }
    juce::Colour getCaptionColour() const noexcept { return bypassed ? bypassCaptionColour : captionColour; }
    int getCardTitleRepaints() const noexcept { return cardTitleRepaints; }

    void registerDemoTargets(TargetRegistry& registry);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    /** Any thread: stores the flag and triggers the refresh. */
    void parameterChanged(ParamId id, float newValue) override;
    /** Relabels the view in the current language (on the message thread). */
    void localeChanged();

    juce::Rectangle<int> presetArea, captionArea, presetNameArea, profileArea;
    /** Free space left of the profile line (the top bar draws the active device there). */
    juce::Rectangle<int> deviceLinkArea;

    juce::Font profileFont{12.0f, juce::Font::plain};
    /** The profiles' line as it is drawn: profileFont, or up to a fifth smaller (the kit's fit rule)
        where half the strip does not hold the line at its size; it scrolls only when not even that
        does. */
    juce::Font shownProfileFont{profileFont};
    juce::Font presetFont{15.0f, juce::Font::bold};
    juce::Font captionFont{9.0f, juce::Font::bold};

    juce::ToggleButton bypassToggle;
    std::unique_ptr<ToggleIconButtonComponent> bypassButton;
    ScrollingNameLabel presetNameLabel, profilesLabel;
    juce::Component presetHitArea, profileHitArea;
    juce::Label testLabel, setupLabel, accountLabel;
    std::unique_ptr<ToggleIconButtonComponent> hearingTestButton, setupButton, accountButton;

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;
    /** Stores nothing more than the atomics already hold: triggers the update on the message
        thread, leaves it to the timer elsewhere. */
    void notePending();
    void applyBypassed(bool isBypassed);
    void applyPresetDimming();
    void applyColours();
    void applyTooltipsAndCaptions();
    void configureActionLabel(juce::Label& label, const juce::String& text);
    /** The three button captions at one size, the one the longest of them needs in its column. */

    ViewModels models;
    bool followsProfiles = false;
    /** The slots' names, which the bar follows. */
    std::unique_ptr<HearingProfileSlots::Watch> slotWatch;
    std::unique_ptr<ParameterHandle::ButtonAttachment> bypassAttachment;

    bool bypassed = false;
    juce::String cardTitle, cardTitleUpper;
    juce::String presetName;
    bool presetDirty = false;
    juce::String noPresetText, bypassCaptionText, bypassCaptionTextUpper;
    juce::String profile0Name, profile1Name, profile0Line, profile1Line, profilesLine;
    juce::Colour captionColour, bypassCaptionColour, chevronColour;
    int cardTitleRepaints = 0;

    // What the asynchronous update has to do; set from any thread.
    std::atomic<int> pendingBypass{-1};
    std::atomic<bool> pendingPreset{false}, pendingProfiles{false};
    ParameterListening bypassListening; // "bypass"
    StateListening presetListening;     // the preset's name and its edited mark

    // Last but the leak detector, so that no theme or language change reaches the view once it
    // starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};
    LocaleFollowing localeFollowing{*this, [this] { localeChanged(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileTopBarSoundComponent)
};
