#pragma once
// The card-style button of the phone-style Sound page: a rounded card with an upper-case title,
// an optional wrapped subtitle, an optional power toggle, an optional chevron zone (the card then
// acts only through that zone or a left swipe), hover feedback and an optional hover expansion.
// The button paints nothing itself: its CardSurface child draws a copy of its model and state.

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class NavigationCardButton : public juce::Button, public Theme::ThemeRefreshable, public juce::Timer
{
public:
    enum class Icon
    {
        None = 0
    };

    struct Model
    {
        juce::String key;
        juce::String title;
        juce::String subtitle;
        juce::String detail;
        int icon = 0;
        bool muted = false;
        bool flag = false;
    };

    struct Metrics
    {
        int paddingX = 12;
        int paddingY = 7;
        int titleHeight = 20;
        int titleGap = 3;
        int toggleSize = 25;
        int toggleInset = 8;
        int toggleGap = 6;
        float toggleIconPadding = 6.0f;
        float titleFontSize = 14.0f;
        float subtitleFontSize = 12.0f;
        bool toggleCentredVertically = false;
        int subtitleLines = 1;
    };

    /** The metrics every Sound page card uses. */
    static Metrics soundPageMetrics();
    /** The Sound page's card: a 78-px standard card with those metrics and a chevron, that a
        click does not toggle and hovering does not expand. */
    void useSoundPageLayout();

    enum DisplayMode
    {
        Standard = 0,
        TitleOnly = 1,
        TitleWithPlayBadge = 2,
        Centred = 3,
        Rail = 4
    };

    class CardSurface : public RoundedPanelBase, public Theme::ThemeRefreshable
    {
    public:
        explicit CardSurface(NavigationCardButton& owner);
        void paintContent(juce::Graphics& g) override;
        void refreshThemeColours() override { repaint(); }

        Model model;
        Metrics metrics;
        juce::String upperTitle;
        bool expandedLook = false, toggleVisible = true, hovering = false, powerOn = false, chevron = false;
        int displayMode = Standard;
        float hoverAmount = 0.0f;
        juce::Rectangle<float> statusDot;
        juce::Rectangle<int> lastTitleArea, lastSubtitleArea; // where the texts went at the last paint

    private:
        NavigationCardButton& button;
    };

    explicit NavigationCardButton(const juce::String& name);
    ~NavigationCardButton() override;

    std::function<void(bool)> onPowerToggled;
    std::function<void(bool)> onHoverExpandedChanged;

    void setModel(Model model);
    const Model& getModel() const noexcept { return model; }
    /** Raises minimumHeight and expandedHeight to what the metrics need (at least 34); never lowers them. */
    void setMetrics(const Metrics& metrics);
    const Metrics& getMetrics() const noexcept { return metrics; }
    void setDisplayMode(DisplayMode mode);
    /** Calls onPowerToggled with the new state; nothing when the toggle shows it already. */
    void setPowerToggleState(bool on, juce::NotificationType notification = juce::dontSendNotification);
    bool getPowerState() const { return powerToggle->getToggleState(); }
    void setPowerToggleVisible(bool visible);
    void setHoverExpandEnabled(bool enabled);
    void setChevronMode(bool enabled);
    juce::Rectangle<int> getPowerToggleBounds() const;
    bool isHoverExpanded() const noexcept { return hoverExpanded; }
    bool isPointerHovering() const noexcept { return pointerHovering; }
    void refreshRailTooltip();
    void updateSurfaceModel();
    bool isPointerActuallyInsideCard() const;
    void setPointerHovering(bool hovering);
    bool railHitRegionContains(juce::Point<int> point) const;

    ToggleIconButtonComponent& getPowerToggle() noexcept { return *powerToggle; }
    CardSurface& getSurface() noexcept { return *surface; }

    /** Answers the pointer check in place of the real mouse position (tests); empty: the mouse. */
    std::function<bool()> pointerProbe;

    int minimumHeight = 62;
    int expandedHeight = 96;
    int expandDelayMs = 560;
    int collapseDelayMs = 150;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void resized() override;
    void paintButton(juce::Graphics&, bool, bool) override {}
    void refreshThemeColours() override;
    void timerCallback() override;

private:
    void applyToggleVisibility();
    void applyTooltip();

    Model model;
    Metrics metrics;
    std::unique_ptr<CardSurface> surface;
    std::unique_ptr<ToggleIconButtonComponent> powerToggle;
    int displayMode = Standard;
    bool powerToggleVisible = true;
    bool cachedPowerState = false;
    juce::String onWord{"On"}, offWord{"Off"}, railNote;
    bool hoverExpandEnabled = true;
    bool hoverExpanded = false;
    bool collapsePending = false;
    bool pointerHovering = false;
    bool chevronMode = false;
    bool chevronArmed = false, chevronFired = false;
    juce::Point<float> pressPosition;
    float hoverAmount = 0.0f;
    juce::int64 hoverEnterMs = 0, hoverLeaveMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NavigationCardButton)
};
