/*
 * Draws a card header and keeps the open or closed state behind it. A header click and setExpanded
 * both change the state first, then repaint the header, then call onToggle, so the owner's
 * callback already sees the new state. Nothing here resizes the section or shows and hides its
 * body; that is left to the callback. Text setters and hover changes repaint only the header
 * strip.
 */
#include "mobile/pages/MobileAccordionSection.h"

#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <algorithm>
#include <cmath>

MobileAccordionSection::MobileAccordionSection()
{
    titleFont = juce::Font(14.0f, juce::Font::bold).withExtraKerningFactor(0.06f);
    borderThickness = 1.4f;
    transparentBackground = false;
    useMobileBacking = true;
}

void MobileAccordionSection::repaintHeader()
{
    const int h = std::min(getHeight(), kHeaderHeight);
    if (getWidth() > 0 && h > 0)
        repaint(0, 0, getWidth(), h);
}

void MobileAccordionSection::setTitle(const juce::String& text)
{
    title = text;
    paintedTitle = text.toUpperCase();
    // Measured on the upper-case text that is actually drawn, rounded up with 2 px spare: 80.3
    // gives 83. The title is painted without horizontal squeezing, so a width too small would
    // shorten it.
    titleWidth = (int) std::ceil(titleFont.getStringWidthFloat(paintedTitle)) + 2;
    repaintHeader();
}

void MobileAccordionSection::setSubtitle(const juce::String& text)
{
    subtitle = text;
    repaintHeader();
}

void MobileAccordionSection::setExpanded(bool shouldBeExpanded)
{
    // An equal value must not reach onToggle, so an owner may set the current state again from its
    // callback without looping.
    if (shouldBeExpanded == expanded)
        return;
    expanded = shouldBeExpanded;
    repaintHeader();
    if (onToggle)
        onToggle(expanded);
}

void MobileAccordionSection::mouseMove(const juce::MouseEvent& e)
{
    const bool over = e.y < kHeaderHeight;
    if (over != hovered)
    {
        hovered = over;
        repaintHeader();
    }
}

void MobileAccordionSection::mouseExit(const juce::MouseEvent&)
{
    if (!hovered)
        return;
    hovered = false;
    repaintHeader();
}

void MobileAccordionSection::mouseUp(const juce::MouseEvent& e)
{
    // The header covers y 0 to 47; a release at 48 or below belongs to the body.
    if (e.mouseWasDraggedSinceMouseDown() || e.y >= kHeaderHeight)
        return;
    expanded = !expanded;
    repaintHeader();
    if (onToggle)
        onToggle(expanded);
}

void MobileAccordionSection::paintContent(juce::Graphics& g)
{
    namespace TC = TemplateConstantsV2;
    const int h = std::min(getHeight(), kHeaderHeight);
    // Width inside 14 px margins, never negative: a 328 px section gives 300. The hover fill then
    // runs from 8 to 320, 8 px from either edge.
    const int w = std::max(getWidth() - 28, 0);
    if (hovered)
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 15));
        g.fillRoundedRectangle(8.0f, 8.0f, (float) (w + 12), (float) (std::max(h, 16) - 16), 8.0f);
    }

    const int c = std::min(w, 16);
    // For w = 300 and h = 48 the chevron is centred at (306, 24), within the 16 px kept at the
    // right.
    const float cx = (float) (14 + (w - c) + (c - 14) / 2) + 7.0f;
    const float cy = (float) ((h - 14) / 2) + 7.0f;
    // The sign flips the middle point: below the ends when closed, so the chevron points down, and
    // above them when open.
    const float d = expanded ? -2.8f : 2.8f;
    juce::Path chevron;
    chevron.startNewSubPath(cx - 5.0f, cy - d);
    chevron.lineTo(cx, cy + d);
    chevron.lineTo(cx + 5.0f, cy - d);
    g.setColour(TC::Text::SECONDARY.withAlpha((juce::uint8) 0xD9));
    g.strokePath(chevron, juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Title and subtitle share what is left of the chevron, less 8 px. With w = 300, a is 276; a
    // title 80 wide leaves a 10 px gap and a subtitle 186 wide from x = 104. The minimums keep
    // widths from going negative in a narrow section.
    const int a = (w - c) - std::min(w - c, 8);
    const int t = std::min(titleWidth, a);
    g.setFont(titleFont);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xD9));
    g.drawFittedText(paintedTitle, 14, 0, t, h, juce::Justification::centredLeft, 1, 1.0f);
    if (subtitle.isEmpty())
        return;
    const int gap = std::min(a - t, 10);
    g.setFont(subtitleFont);
    g.setColour(TC::Text::SECONDARY.withAlpha((juce::uint8) 0xCC));
    g.drawFittedText(subtitle, 14 + t + gap, 0, a - t - gap, h, juce::Justification::centredLeft, 1, 0.9f);
}

void MobileAccordionSection::registerOpenTarget(TargetRegistry& registry, const juce::String& id,
                                                MobileAccordionSection* section, const juce::String& description)
{
    if (section == nullptr)
        return;
    // The registered callbacks can outlive the section, so they hold a pointer that turns null
    // when it is deleted.
    juce::Component::SafePointer<MobileAccordionSection> safe(section);
    MobileDemoRegistration::registerGetSet(
        registry, id, section, [safe] { return juce::var(safe != nullptr && safe->isExpanded()); },
        [safe](const juce::var& value) {
            if (safe != nullptr)
                safe->setExpanded((bool) value);
        },
        description, "toggle");
}
