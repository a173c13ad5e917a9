#pragma once
// The page-by-page swipe carousel of the phone-style layout, a ring: swiping past the last page
// of the allowed range continues at its first, and back past the first at its last. A transparent
// interceptor over the cards decides for every press whether it is a horizontal swipe (handled
// here), another drag (handed to the component under the finger) or a tap (replayed there as a
// click). A row of dots at the bottom shows the current page. Message thread only.

#include "ui/widgets/RoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <limits>
#include <memory>

/** A page container: shows its content (not owned) inside three insets. */
class MobileCarouselCard : public RoundedPanelBase
{
public:
    MobileCarouselCard();

    /** Replaces the content (the old one is removed from the card if it still exists). */
    void setContentComponent(juce::Component* content);
    juce::Component* getContentComponent() const { return content.getComponent(); }
    void setContentInsets(int top, int sides, int bottom);

    void resized() override;
    void paintContent(juce::Graphics&) override {}

private:
    juce::Component::SafePointer<juce::Component> content;
    int insetTop = 0, insetSides = 0, insetBottom = 0;
};

class MobileCarouselPanel : public juce::Component, public juce::Timer
{
public:
    class SwipeInterceptor : public juce::Component
    {
    public:
        explicit SwipeInterceptor(MobileCarouselPanel& owner);
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent&) override {}
        bool hitTest(int x, int y) override;

        enum State
        {
            Idle = 0,
            Pressed = 1,
            Swiping = 2,
            PassingThrough = 3
        };
        int getState() const noexcept { return state; }

    private:
        MobileCarouselPanel& carousel;
        int state = Idle;
        juce::Point<float> pressPosition;
        juce::Component::SafePointer<juce::Component> target;
        juce::int64 lastTapMs = 0;
        juce::Point<float> lastTapPosition;
    };

    MobileCarouselPanel();
    ~MobileCarouselPanel() override;

    /** Told the new page whenever the current page changes (inside the operation that changed it). */
    std::function<void(int)> onPageChanged;

    /** A new card at the end; the carousel owns it. */
    MobileCarouselCard* addCard();
    int getNumCards() const noexcept { return (int) cards.size(); }
    MobileCarouselCard* getCard(int index) const { return cards[(size_t) index].get(); }

    void goToPage(int page, bool animate);
    void animateToPage(int page);
    /** The pages a swipe may reach, in either order; clamped to the cards there are. */
    void setSwipeRange(int a, int b);
    void setPageIndicatorVisible(bool visible);
    bool isPageIndicatorVisible() const noexcept { return pageIndicatorVisible; }
    void setSwipeEnabled(bool enabled) noexcept { swipeEnabled = enabled; }
    void setJumpWithoutAnimation(bool jump) noexcept { jumpWithoutAnimation = jump; }

    int getCurrentPage() const noexcept { return currentPage; }
    float getCurrentOffset() const noexcept { return currentOffset; }
    float getTargetOffset() const noexcept { return targetOffset; }
    SwipeInterceptor& getInterceptor() noexcept { return *interceptor; }
    /** The clamped range lo..hi (both 0 without cards). */
    juce::Range<int> effectiveRange() const;

    void endDrag(const juce::MouseEvent& event);
    void updateCardPositions();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    static constexpr float tapSlop = 10.0f;
    static constexpr float flickVelocity = 250.0f;

private:
    friend class SwipeInterceptor;
    bool canSwipe() const;
    void beginDrag(juce::Point<float> position);
    void dragTo(juce::Point<float> position);
    void addSample(float x);
    float releaseVelocity() const;
    void jumpTo(int page);
    void repaintAboveDots();
    int dotStripHeight() const noexcept { return pageIndicatorVisible ? 20 : 15; }

    std::unique_ptr<SwipeInterceptor> interceptor;
    std::vector<std::unique_ptr<MobileCarouselCard>> cards;
    int currentPage = 0;
    float currentOffset = 0.0f;
    float targetOffset = 0.0f;
    bool dragging = false;
    bool horizontalConfirmed = false;
    juce::Point<float> dragStart;
    float dragStartOffset = 0.0f;
    std::array<float, 4> sampleX{};
    std::array<juce::int64, 4> sampleTime{};
    int sampleIndex = 0;
    int sampleCount = 0;
    bool swipeEnabled = true;
    bool jumpWithoutAnimation = false;
    bool pageIndicatorVisible = true;
    int minPage = 0;
    int maxPage = std::numeric_limits<int>::max();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileCarouselPanel)
};
