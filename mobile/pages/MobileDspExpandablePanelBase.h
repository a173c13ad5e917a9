#pragma once
// A rounded panel that a tap on its header expands and collapses: while collapsed a tap anywhere
// opens it, while expanded only a tap in its top 48 px closes it, and a hidden header takes no
// taps. A press that moves more than 9 px before its release is not a tap.

#include "ui/widgets/RoundedPanelBase.h"

#include <functional>

class MobileDspExpandablePanelBase : public RoundedPanelBase
{
public:
    static constexpr int kHeaderHeight = 48;
    static constexpr int kTapSlop = 9;

    MobileDspExpandablePanelBase();
    ~MobileDspExpandablePanelBase() override = default;

    /** Any thread: off the message thread the call is posted (and dropped once the panel is gone). */
    virtual void setExpanded(bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }
    void setHeaderVisible(bool shouldBeVisible);
    void setTitle(const juce::String& newTitle);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    std::function<void(bool)> onExpandedChanged;
    bool expanded = false;
    bool headerVisible = true;
    juce::String title;
    juce::Point<int> mouseDownPosition;
    bool headerPressArmed = false;

protected:
    virtual void expandedStateChanged() {}
    virtual void headerVisibilityChanged() {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspExpandablePanelBase)
};
