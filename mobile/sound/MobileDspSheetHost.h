#pragma once
// The bottom sheet of the phone-style layout: shows one borrowed component (the guest) on a
// frosted surface that slides up over a dimmed backdrop, scrolls it vertically, follows an
// on-screen keyboard, and is dismissed by a tap on the backdrop, a downward drag from the top of
// the content, or its owner. It never owns its guest: a guest that leaves is handed back through
// onGuestRemoved. Message thread only.

#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VerticalOnlyViewport;

class MobileDspSheetHost : public juce::Component, public juce::Timer, public juce::FocusChangeListener
{
public:
    class Surface : public RoundedPanelBase
    {
    public:
        Surface();
        void paint(juce::Graphics& g) override;
        void resized() override;
        void paintContent(juce::Graphics&) override {}
        FrostedGlassCard frostCard;
    };

    class KeyboardWatch : public juce::Timer
    {
    public:
        explicit KeyboardWatch(MobileDspSheetHost& owner) : host(owner) {}
        void timerCallback() override;
        int keyboardInset = 0;

    private:
        MobileDspSheetHost& host;
    };

    MobileDspSheetHost();
    ~MobileDspSheetHost() override;

    std::function<void(juce::Component*)> onGuestRemoved;
    std::function<void()> onHidden;
    std::function<void()> onShown;
    std::function<bool(const juce::MouseEvent&)> canStartDismissDrag;

    void open(juce::Component* component, bool animate, std::function<int(int)> heightForWidth);
    void hide(bool animate);
    void finishHide();
    void updateSheetLayout();
    void layoutContent();
    void captureFrostForRestingBounds();
    /** Marks the guest's height stale and lays the content out again. */
    void guestHeightChanged();

    bool isSheetOpen() const noexcept { return isOpen; }
    juce::Component* getGuest() const { return guest.get(); }
    float getProgress() const noexcept { return progress; }
    Surface& getSurface() noexcept { return *surface; }
    VerticalOnlyViewport& getViewport() noexcept { return *viewport; }
    juce::Component& getContentHolder() noexcept { return *contentHolder; }
    KeyboardWatch& getKeyboardWatch() noexcept { return keyboardWatch; }
    bool isDismissDragArmed() const noexcept { return dismissDragArmed; }

    /** The inset a keyboard whose top edge lies at keyboardTop (host coordinates) leaves: always
        at least 190 px of the host stay free. */
    static int keyboardInsetFor(int hostHeight, int keyboardTop) noexcept;

    static constexpr int slideMs = 300;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void globalFocusChanged(juce::Component* focused) override;

private:
    void removeGuest(bool tellOwner);
    bool focusIsInside() const;

    std::unique_ptr<Surface> surface;
    std::unique_ptr<VerticalOnlyViewport> viewport;
    std::unique_ptr<juce::Component> contentHolder;
    juce::WeakReference<juce::Component> guest;
    std::function<int(int)> contentHeightForWidth;
    int cachedContentHeight = 0;
    int cachedContentWidth = -1;
    bool isOpen = false;
    bool slidingIn = false;
    bool dismissDragArmed = false;
    bool surfaceBuffered = false;
    float progress = 0.0f;
    juce::int64 animationStartMs = 0;
    KeyboardWatch keyboardWatch{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspSheetHost)
};
