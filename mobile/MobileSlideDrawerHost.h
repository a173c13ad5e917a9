#pragma once
// A full-size host that slides one content component in from the right edge (300 ms each way on
// an 8 ms timer, eased) and dismisses it by a rightward swipe on the content or a tap on the
// uncovered strip at the left. The slide reads MobileClock, so tests move time by hand.
// show and hide post themselves to the message thread from any other thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MobileSlideDrawerHost : public juce::Component, public juce::Timer
{
public:
    static constexpr int stepMs = 8;
    static constexpr int durationMs = 300;

    MobileSlideDrawerHost();
    ~MobileSlideDrawerHost() override;

    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void(float)> onProgress;

    /** Takes the content over (deleting the previous one) and listens to its presses. */
    void setContent(std::unique_ptr<juce::Component> newContent);
    juce::Component* getContent() const noexcept { return content.get(); }

    void show();
    void hide();
    /** Stops any slide and stands still at that progress (0 hides, anything else shows). */
    void setProgress(float newProgress);
    /** Closed at once: no animation and no onClosed; onProgress is told 0. */
    void closeImmediately();

    bool isDrawerOpen() const noexcept { return isOpen; }
    bool isOpening() const noexcept { return opening; }
    float getProgress() const noexcept { return progress; }
    /** Open or on its way in or out. */
    bool isOpenOrMoving() const noexcept { return isOpen || (progress > 0.0f && progress < 1.0f); }
    int getEdgeGap() const noexcept { return edgeGap; }

    /** The distance the content travels for a host of that width. */
    static int travelWidth(int width, int edgeGap);
    int travelWidth() const { return travelWidth(getWidth(), edgeGap); }
    /** The content's left edge at that progress. */
    int contentLeft(float atProgress) const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

private:
    void placeContent();

    std::unique_ptr<juce::Component> content;
    bool isOpen = false;
    bool opening = false;
    float progress = 0.0f;
    int edgeGap = 52;
    int shadowWidth = 0;
    juce::int64 animationStartMs = 0;
    bool swipeCandidate = false;
    bool swipeConsumed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileSlideDrawerHost)
};
