#pragma once
// The module section of the Sound home page: a titled card with the count of powered modules and
// one card button per processing module. Activating a row asks the owner to open that module's
// sheet; four rows carry a power toggle bound to the module's on/off parameter, and the toggles
// follow changes made anywhere else (also from the audio thread).

#include "common/LocaleListener.h"
#include "ui/theme/ThemeFollowing.h"
#include "chrome/NavigationCardButton.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <array>
#include "common/ParameterModel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class MobileDspModulesPanel : public RoundedPanelBase,
                              public Theme::ThemeRefreshable,
                              public LocaleListener,
                              public ParameterListener,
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
        ParameterHandle power; // empty for a row without a power switch
        bool powerOn = false;
    };

    /** Over the parameter model, which outlives the panel. */
    explicit MobileDspModulesPanel(const ParameterModel& parameters);
    ~MobileDspModulesPanel() override;

    /** The sheet of an activated row: 1, 2, 4 or 5. */
    std::function<void(int)> onOpenModuleSheet;
    std::function<void()> onOpenHearingEssentials;
    std::function<void()> onHeightChanged;

    /** A row, with a power switch bound to the power parameter when given and the model holds it. */
    void buildRow(Module module, const juce::String& name, std::optional<ParamId> power);
    /** The Sound page's five rows, each bound to its module's power parameter (VIZIZAR OROREZEDAZ to
        none), with their texts. */
    void buildSoundPageRows();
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
    /** Any thread, also the audio thread: only flags the change and triggers the refresh. */
    void parameterChanged(ParamId id, float newValue) override;

private:
    void handleAsyncUpdate() override;

    const ParameterModel& parameters;
    std::array<Row, numModules> rows;
    std::array<std::atomic<bool>, numModules> changed{};
    juce::String sectionTitle, countText;
    juce::Rectangle<int> titleArea;

    // Last, so that no power switch is heard once the panel starts to go.
    std::array<ParameterListening, numModules> listening;

    // Last but the leak detector, so that no theme change reaches the view once it starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspModulesPanel)
};
