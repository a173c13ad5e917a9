#pragma once
// The first card of the Sound home page: a paragraph on what the processing does, one pill per
// module of the signal path with its on/off state, and a yellow hint when the output is likely too
// quiet. A click on the title row collapses or expands the card; the choice is remembered in the
// mobile settings file. The owner lays its page out again whenever onHeightChanged is told.
//
// Parameter notifications may come on any thread, the audio thread among them: they only set
// flags and trigger the card's pre-allocated async update, which reads the values on the message
// thread.

#include "ui/theme/ThemeFollowing.h"
#include "ui/widgets/LocaleFollowing.h"
#include "common/ParameterModel.h"
#include "player/home/PlayerHomeModels.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace PlayerHomeSignalPills
{
/** Lays the pills out in rows from the top-left of `area` within its width (20 high, 6 apart, rows
    26 apart; a pill wider than the area is cut to it) and returns the height used; paints each pill
    when `g` is not null. A missing width is measured in `font`. */
float layoutRow(juce::Graphics* g, juce::Rectangle<float> area, const std::vector<PlayerHomeSignalPill>& pills,
                const std::vector<float>& widths, const juce::Font& font, float unusedA = 0.0f, float unusedB = 0.0f);
/** The width of one pill: its label (and state text after a space) in `font`, rounded up, plus 16. */
float measure(const PlayerHomeSignalPill& pill, const juce::Font& font);
} // namespace PlayerHomeSignalPills

class MobileDspIntroPanel : public RoundedPanelBase,
                            public Theme::ThemeRefreshable,
                            public ParameterListener,
                            private juce::AsyncUpdater
{
public:
    /** Over the parameter model (outliving the card); a stage whose switch the model lacks shows as
        not available. */
    explicit MobileDspIntroPanel(const ParameterModel& parameters);
    ~MobileDspIntroPanel() override;

    std::function<void()> onHeightChanged;

    int getPreferredHeightForWidth(int width) const;
    void rebuildPills(bool force);
    void refreshLocaleStrings();

    bool isCollapsed() const noexcept { return collapsed; }
    bool isLowDriveHintVisible() const noexcept { return lowDriveHintVisible; }
    const std::vector<PlayerHomeSignalPill>& getPills() const noexcept { return pills; }
    juce::Rectangle<int> getHeaderBounds() const noexcept { return headerArea; }
    juce::Rectangle<int> getPillBlockBounds() const noexcept { return pillArea; }
    int getPillBlockHeight(int width) const;
    /** Collapses or expands as the header click does (stored, relaid out, reported); an equal
        value does nothing. */
    void setCollapsed(bool shouldBeCollapsed);

    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    /** Relabels the view in the current language (on the message thread). */
    void localeChanged();
    void parameterChanged(ParamId id, float newValue) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void resized() override;

    /** The queued parameter work, run now (tests call it instead of waiting for the message loop). */
    void handleAsyncUpdate() override;

private:
    void updateLowDriveHint();
    void heightMayHaveChanged();
    int bodyHeight(int width) const;

    float valueOf(ParamId id, bool& exists) const;

    const ParameterModel& parameters;
    std::atomic<bool> pillsChanged{false}, hintChanged{false};
    bool collapsed = true;
    bool lowDriveHintVisible = false;
    int preferredHeight = 0;
    std::vector<PlayerHomeSignalPill> pills;
    std::vector<float> pillWidths;
    mutable int bodyCacheWidth = -1, bodyCacheHeight = 0;
    mutable int pillCacheWidth = -1, pillCacheHeight = 0;
    juce::Font badgeFont{12.0f, juce::Font::bold}, titleFont{14.0f, juce::Font::bold},
        captionFont{11.0f, juce::Font::bold}, hintFont{11.0f, juce::Font::bold}, pillFont{10.5f, juce::Font::bold};
    juce::String title, body, caption, hint;
    juce::Rectangle<int> headerArea, titleArea, bodyArea, captionArea, pillArea, hintArea;
    juce::Rectangle<float> badgeCircle, chevronBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MobileDspIntroPanel)
    // Last, so that no parameter is heard once the card starts to go.
    ParameterListening listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspIntroPanel)

    // Last but the leak detector, so that no theme or language change reaches the view once it
    // starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};
    LocaleFollowing localeFollowing{*this, [this] { localeChanged(); }};
};
