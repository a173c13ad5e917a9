#pragma once
// What the player panel asks of the editor that hosts it: the destinations its home page's cards
// open. The panel looks for the nearest ancestor that implements this; without one the cards'
// requests do nothing.

class AudioPlayerPanelHost
{
public:
    virtual ~AudioPlayerPanelHost() = default;

    /** The assistant overlay's automatic mode. */
    static constexpr int aiPanelModeAuto = 3;

    virtual void openTessalyFromAudioPlayerHome() = 0;
    virtual void openHearingPersonalizationFromAudioPlayerHome() = 0;
    virtual void openAdaptiveDriveFromAudioPlayerHome() = 0;
    virtual void openCrossfeedFromAudioPlayerHome() = 0;
    virtual void openHeadphoneCorrectionFromAudioPlayerHome() = 0;
    virtual void openAIFromAudioPlayerHome(int aiPanelMode) = 0;
    virtual void openAccountFromAudioPlayerHome() = 0;
    virtual void openLearnFromAudioPlayerHome() = 0;
    virtual void openAudioSettingsFromAudioPlayerHome() = 0;
};
