#pragma once
// The clickable header strip of an accordion section: a rounded outline with a bold title, an
// optional chevron that points with the open state and an optional trailing component (such as a
// refresh button) at the right end. Clicks, hover and the pressed look only while interactive; a
// closed interactive header may take the accent look.

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <functional>
#include <memory>

class AccordionHeaderButton : public TYRoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    /** Which end of a vertical stack the section sits at; it only decides where the chevron points. */
    enum class PanelEdge
    {
        Top = 0,
        Bottom = 1
    };

    explicit AccordionHeaderButton(PanelEdge edge);
    ~AccordionHeaderButton() override;

    /** A completed click (press and release inside) while interactive. */
    std::function<void()> onClick;

    LabelComponent titleLabel;

    void setInteractive(bool shouldBeInteractive);
    void setExpanded(bool shouldBeExpanded);
    void setPanelEdge(PanelEdge newEdge);
    void setAccentWhenCollapsed(bool accent);
    void setShowChevron(bool show);
    /** Shows the component (not owned) at the right end, laid out as a square of side height. */
    void setTrailingComponent(juce::Component* component, int width, int height);

    bool isInteractive() const noexcept { return interactive; }
    bool isExpanded() const noexcept { return expanded; }
    bool isShowingChevron() const noexcept { return showChevron; }
    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }
    PanelEdge getPanelEdge() const noexcept { return edge; }
    juce::Rectangle<int> getChevronArea() const noexcept { return chevronArea; }
    /** The chevron's rotation while painted: +pi/2 points down, -pi/2 up. */
    float chevronAngle() const noexcept;

    /** The title and chevron colour of the current flags. */
    juce::Colour titleColour() const;
    /** Gives the title that colour and rebuilds the chevron in it. */
    void updateTitleColour();

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;

private:
    std::unique_ptr<juce::Drawable> chevron;
    juce::Component* trailingComponent = nullptr;
    juce::Rectangle<int> chevronArea;
    int trailingWidth = 0;
    int trailingHeight = 0;
    PanelEdge edge;
    bool expanded = true;
    bool interactive = false;
    bool accentWhenCollapsed = false;
    bool showChevron = false;
    bool hovered = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AccordionHeaderButton)
};
