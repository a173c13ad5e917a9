#pragma once
// The module section of the Sound home page: a titled card with the count of powered modules and
// one card button per processing module. Activating a row asks the owner to open that module's
// sheet; four rows carry a power toggle bound to the module's on/off parameter, and the toggles
// follow changes made anywhere else (also from the audio thread).

#include "common/LocaleListener.h"
#include "chrome/NavigationCardButton.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class MobileDspModulesPanel : public RoundedPanelBase,
                              public Theme::ThemeRefreshable,
                              public juce::ChangeListener,
                              public LocaleListener,
                              public juce::AudioProcessorValueTreeState::Listener,
                              private juce::AsyncUpdater
{
public:
    enum Module
    {
        HearingEssentials = 0,
        AdvancedHearing = 1,
        AdaptiveDrive = 2,
        Crossfeed = 3,
        CorrectiveEQ = 4,
        numModules = 5
    };

    struct Row
    {
        int module = numModules;
        std::unique_ptr<NavigationCardButton> button;
        juce::AudioProcessorValueTreeState* tree = nullptr;
        juce::String parameterId;
        bool powerOn = false;
    };

    explicit MobileDspModulesPanel(juce::AudioProcessorValueTreeState& mainTree);
    ~MobileDspModulesPanel() override;

    /** The sheet of an activated row: 1, 2, 4 or 5. */
    std::function<void(int)> onOpenModuleSheet;
    std::function<void()> onOpenHearingEssentials;
    std::function<void()> onHeightChanged;

    void buildRow(Module module, const juce::String& name, juce::AudioProcessorValueTreeState* tree,
                  const juce::String& parameterId);
    /** The Sound page's five rows, each bound to its module's power parameter (VIZIZAR OROREZEDAZ to
        none), with their texts. */
    void buildSoundPageRows(juce::AudioProcessorValueTreeState* correctionTree,
                            juce::AudioProcessorValueTreeState* crossfeedTree,
                            juce::AudioProcessorValueTreeState* postDspTree);
    void setRowText(Module module, const juce::String& title, const juce::String& description, int icon);
    void refreshLocaleStrings();
    /** "n / m" over the powerable rows; empty without any. */
    juce::String onCountText() const;
    const juce::String& getCountText() const noexcept { return countText; }
    Row& getRow(Module module) { return rows[(size_t) module]; }
    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }
    /** The height the rows need: 28 plus 86 per visible row. */
    int getWantedHeight() const;

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void localeChanged() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    /** Any thread, also the audio thread: only flags the change and triggers the refresh. */
    void parameterChanged(const juce::String& parameterID, float newValue) override;

private:
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& main;
    std::array<Row, numModules> rows;
    std::array<std::atomic<bool>, numModules> changed{};
    juce::String sectionTitle, countText;
    juce::Rectangle<int> titleArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspModulesPanel)
};
