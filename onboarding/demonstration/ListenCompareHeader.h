#pragma once
// The header the compact demonstration folds its player and switch rows behind: a clickable
// strip with a title and a chevron that points down while folded ("expanded" off) and up while
// open. Hover, expanded and interactive states recolour the title (updateTitleColour).
//
// Threads: the message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ListenCompareHeader : public juce::Component
{
public:
    ListenCompareHeader();

    std::function<void()> onClick;

    void setTitle(const juce::String& text);
    const juce::String& getTitle() const noexcept { return title; }
    void setExpanded(bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }
    void setInteractive(bool shouldBeInteractive);
    bool isInteractive() const noexcept { return interactive; }
    void updateTitleColour();
    juce::Colour getTitleColour() const noexcept { return titleColour; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    juce::String title;
    juce::Colour titleColour;
    bool expanded = false;
    bool interactive = true;
    bool hovered = false;
};
