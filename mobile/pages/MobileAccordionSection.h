#pragma once
// The collapsible card in which the module pages fold their advanced rows: a 48 px header with
// an upper-case title, an optional subtitle and a chevron, over a body whose children the owner
// adds, positions and shows. A click on the header opens or closes the section and tells the
// owner through onToggle; the owner sizes the section and lays out its body (rows from y = 56,
// inset 8 px left, right and bottom). Message thread only.

#include "ui/widgets/RoundedPanelBase.h"

#include <functional>

class TargetRegistry;

class MobileAccordionSection : public RoundedPanelBase
{
public:
    static constexpr int kHeaderHeight = 48;
    static constexpr int kBodyTop = 56;
    static constexpr int kBodyInset = 8;

    MobileAccordionSection();
    ~MobileAccordionSection() override = default;

    /** Told the new expanded state after every change. */
    std::function<void(bool)> onToggle;

    void setTitle(const juce::String& text);
    void setSubtitle(const juce::String& text);
    /** A change repaints the header and calls onToggle; an equal value does nothing. */
    void setExpanded(bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }

    /** Registers a "toggle" target that reads and sets whether the section is open (false, and
        nothing, once it is gone). */
    static void registerOpenTarget(TargetRegistry& registry, const juce::String& id, MobileAccordionSection* section,
                                   const juce::String& description);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paintContent(juce::Graphics& g) override;

    juce::Font titleFont;
    juce::Font subtitleFont{12.0f};
    juce::String title, paintedTitle;
    int titleWidth = 0;
    juce::String subtitle;
    bool expanded = false;
    bool hovered = false;

private:
    void repaintHeader();
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileAccordionSection)
};
