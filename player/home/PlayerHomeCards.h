#pragma once
// The card components of the player home pages, shared by the desktop and the mobile page: feature
// cards (PlayerHomeBasicCard), sound-lab cards with an embedded response preview
// (PlayerHomeSoundCard), the current-sound card with the profile names, device and signal-path
// pills (PlayerHomeCurrentSoundCard) and the now-playing hero card with play/pause
// (PlayerHomeHeroCard). The owning page sets their fields and repaints them; they paint through
// PlayerHomeCard::draw. All but the hero card's buttons leave clicks to their page.
//
// Message thread only.

#include "processor/player/PlayerController.h"
#include "player/home/PlayerHomeModelBuilder.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "player/home/PlayerHomeCardPanel.h"
#include "ui/widgets/ScrollingNameLabel.h"

#include <memory>
#include <vector>

class DemoFrequencyResponseCard;

/** The signal-path pill painter. */
namespace PlayerHomeSignalPills
{
void paint(juce::Graphics& g, juce::Rectangle<float> bounds, const PlayerHomeSignalPill& pill, const juce::Font& font);
}

class PlayerHomeBasicCard : public PlayerHomeCardPanel, public Theme::ThemeRefreshable, public PlayerHomeCardFields
{
public:
    enum Layout
    {
        compact = 0,
        wide = 1
    };

    PlayerHomeBasicCard();

    int layout = compact;

    static float getCompactPreferredHeight(float width, const juce::String& title, const juce::String& subtitle);
    static float getWideContentHeight(float width, const juce::String& title, const juce::String& subtitle);

    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override { repaint(); }
};

class PlayerHomeSoundCard : public PlayerHomeCardPanel, public Theme::ThemeRefreshable, public PlayerHomeCardFields
{
public:
    /** The preview's place: at most this high at the bottom, and the room the texts leave it. */
    static constexpr float previewHeight = 150.0f, previewReserve = 160.0f;

    PlayerHomeSoundCard();
    ~PlayerHomeSoundCard() override;

    /** Which of the preview's curves are drawn (on/on unless changed). */
    void setPreviewCurves(bool left, bool right);
    DemoFrequencyResponseCard* getPreview() const noexcept { return preview.get(); }

    static float getWideCardContentHeight(float width, const juce::String& title, const juce::String& subtitle);

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;

private:
    std::unique_ptr<DemoFrequencyResponseCard> preview;
};

class PlayerHomeCurrentSoundCard : public PlayerHomeCardPanel, public Theme::ThemeRefreshable
{
public:
    PlayerHomeCurrentSoundCard();

    // Inputs, set by the page before refreshLocalizedText.
    juce::String profile1Name, profile2Name, deviceName, swipeHint;
    bool deviceIsLocal = true;
    bool showLowDriveHint = false;
    std::vector<PlayerHomeSignalPill> pills;

    /** Rebuilds the texts from the inputs in the current language. */
    void refreshLocalizedText();

    const juce::String& getDeviceText() const noexcept { return deviceText; }
    const juce::String& getLowDriveHintText() const noexcept { return lowDriveHintText; }
    const ScrollingNameLabel& getProfileLabel(int slot) const noexcept
    {
        return slot == 0 ? profile1Label : profile2Label;
    }
    /** How many pills fit the card's current height. */
    int visiblePillCount() const;

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;

private:
    float pillColumnWidth() const;
    juce::Rectangle<float> rightColumn() const;

    juce::String eyebrowText, titleText, signalPathText, profile1Text, profile2Text, deviceText, lowDriveHintText;
    juce::Font eyebrowFont, titleFont, bodyFont, smallFont, pillFont;
    ScrollingNameLabel profile1Label, profile2Label;
};

/** A continue-listening card: one listening record drawn as a row with its icon artwork. */
class PlayerHomeContinueCard : public PlayerHomeCardPanel, public Theme::ThemeRefreshable
{
public:
    PlayerHomeContinueCard() = default;

    /** Takes the record and the artwork seed; repaints. */
    void setModel(const PlayerHomeListeningCard& card, int seed);
    const PlayerHomeListeningCard& getModel() const noexcept { return model; }
    int getArtworkSeed() const noexcept { return artworkSeed; }

    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override { repaint(); }

private:
    PlayerHomeListeningCard model;
    int artworkSeed = 5;
};

class PlayerHomeHeroCard : public PlayerHomeCardPanel, public Theme::ThemeRefreshable
{
public:
    PlayerHomeHeroCard();
    ~PlayerHomeHeroCard() override;

    // Inputs, set by the page before refreshCopy.
    PlayerController::Track track;
    juce::String playlistName;
    int queueLength = 0;
    bool hasCurrentTrack = false;
    bool isPlaying = false;

    /** Composes the texts, the artwork seed and the buttons' texts from the inputs; repaints. */
    void refreshCopy();

    juce::String eyebrowText, titleText, subtitleText, footnoteText;
    int accentSeed = 17;

    HorizontalButton contextBadge, playPauseButton, readyBadge;

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
};
