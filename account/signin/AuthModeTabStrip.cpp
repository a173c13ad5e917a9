/*
 * Draws a row of tabs as pills inside a rounded strip and turns mouse events into a hovered and a
 * selected index. tabEdges works out the borders afresh from labels, icons and size, and both
 * painting and hit testing use it, so a click reaches the tab drawn under it. The other methods
 * store state and ask for a repaint. Only a click on a tab that is not yet selected calls
 * onTabChanged.
 */
#include "account/signin/AuthModeTabStrip.h"

#include "account/signin/SignupLookAndFeels.h"
#include "common/BoundedParse.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/SvgIcon.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

// Icons and the selected index stay as they are, so they belong to a position and not to a label.
void AuthModeTabStrip::setTabs(const juce::StringArray& newLabels)
{
    labels = newLabels;
    repaint();
}

void AuthModeTabStrip::setTabIcon(int index, const juce::String& svg)
{
    if (index < 0)
        return;
    // Fills the places before the index with null: setting icon 2 on an empty list first makes
    // places 0, 1 and 2.
    while (icons.size() <= index)
        icons.add(nullptr);
    std::unique_ptr<juce::Drawable> drawable;
    if (auto xml = BoundedParse::parseXml(svg))
        drawable = juce::Drawable::createFromSVG(*xml);
    // The array takes ownership of the new icon and deletes the one it replaces. Text that does
    // not parse as XML puts null there.
    icons.set(index, drawable.release(), true);
    repaint();
}

namespace
{
const juce::Font& tabFont()
{
    // Measuring and painting share this font, so the widths found in tabEdges fit the text that is
    // drawn.
    static const juce::Font font(13.0f, juce::Font::bold);
    return font;
}

/** The text a tab shows: its label, and " ·" before an icon. */
juce::String shownLabel(const juce::String& label, bool withIcon)
{
    return withIcon ? label + juce::String::fromUTF8(" \xc2\xb7") : label;
}
} // namespace

// Returns one more position than there are tabs: tab i spans edge i to edge i + 1. Without labels
// the result is the single edge 0.
std::vector<float> AuthModeTabStrip::tabEdges() const
{
    const int n = labels.size();
    const float W = (float) getWidth(), H = (float) getHeight();
    // What each label needs: its text, half the pill's height at each end (and the pill's inset),
    // and the icon with its gap.
    std::vector<float> needs((size_t) n);
    float total = 0.0f;
    bool allFitEqually = true;
    for (int i = 0; i < n; ++i)
    {
        // The 18 is the 5 pixel gap and the 13 pixel icon as paint draws them, so the two places
        // have to change together.
        needs[(size_t) i] =
            tabFont().getStringWidthFloat(shownLabel(labels[i], hasIcon(i))) + H + (hasIcon(i) ? 18.0f : 0.0f);
        total += needs[(size_t) i];
        allFitEqually = allFitEqually && needs[(size_t) i] <= W / (float) n;
    }
    // Equal shares while every label fits its share; otherwise each tab its need and an equal part
    // of what is left over, or, when the strip is narrower than all the needs, its need's share of
    // the strip.
    std::vector<float> edges{0.0f};
    for (int i = 0; i < n; ++i)
    {
        // With needs of 60, 70 and 140 in a strip of 300, the equal share of 100 is too small for
        // the last. The 30 left over give each tab 10 more, so the widths are 70, 80 and 150. In a
        // strip of 135, half the total need, they become 30, 35 and 70.
        const float need = needs[(size_t) i];
        const float width = allFitEqually ? W / (float) n
                            : total <= W  ? need + (W - total) / (float) n
                                          : W * need / total;
        edges.push_back(edges.back() + width);
    }
    // Rounding in the running sum could leave the last edge a little off the strip's end.
    if (n > 0)
        edges.back() = W;
    return edges;
}

int AuthModeTabStrip::tabAt(int x) const
{
    const int n = labels.size();
    if (n == 0 || getWidth() < 1)
        return -1;
    const auto edges = tabEdges();
    // A border belongs to the tab on its right: with edges 0, 70, 150 and 300, x 69 gives tab 0
    // and x 70 gives tab 1. An x outside the strip gives the first or last tab, so callers that
    // care check the bounds themselves.
    int tab = 0;
    while (tab < n - 1 && (float) x >= edges[(size_t) tab + 1])
        ++tab;
    return tab;
}

void AuthModeTabStrip::mouseMove(const juce::MouseEvent& event)
{
    const int tab = tabAt(event.getPosition().x);
    if (tab != hoveredIndex)
    {
        hoveredIndex = tab;
        repaint();
    }
}

void AuthModeTabStrip::mouseExit(const juce::MouseEvent&)
{
    if (hoveredIndex != -1)
    {
        hoveredIndex = -1;
        repaint();
    }
}

void AuthModeTabStrip::mouseUp(const juce::MouseEvent& event)
{
    // A release is delivered here even when the mouse was dragged out of the strip, and tabAt
    // would then pick an end tab, so the bounds are checked first.
    const auto p = event.getPosition();
    if (p.x < 0 || p.y < 0 || p.x >= getWidth() || p.y >= getHeight() || labels.isEmpty())
        return;
    const int tab = tabAt(p.x);
    if (tab < 0 || tab == selectedIndex)
        return;
    // Stored before the callback, so that code called from it already sees the new selection.
    selectedIndex = tab;
    repaint();
    if (onTabChanged)
        onTabChanged(tab);
}

void AuthModeTabStrip::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const float W = (float) getWidth(), H = (float) getHeight();

    g.setColour(Auth::PILL_EDITOR_BG.withAlpha((juce::uint8) 0x66));
    g.fillRoundedRectangle(0.0f, 0.0f, W, H, H * 0.5f);
    g.setColour(Auth::PILL_EDITOR_OUTLINE);
    // The half pixel inset keeps the whole 1 pixel line inside the strip.
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(W - 1.0f, 0.0f), std::max(H - 1.0f, 0.0f), H * 0.5f, 1.0f);

    const int n = labels.size();
    if (n == 0)
        return;

    const auto edges = tabEdges();
    const auto& font = tabFont();
    for (int i = 0; i < n; ++i)
    {
        const float x = edges[(size_t) i], w = edges[(size_t) i + 1] - x;
        const juce::Rectangle<float> pill(x + 3.0f, 3.0f, std::max(w - 6.0f, 0.0f), std::max(H - 6.0f, 0.0f));
        // The radius shrinks by the same 3 pixels as the inset, so the pill's ends follow the
        // strip's curve: at height 40 the strip has radius 20, and the pill is 34 high with radius
        // 17.
        const float radius = H * 0.5f - 3.0f;
        const bool selected = i == selectedIndex;
        if (selected)
        {
            g.setColour(DialogOverlay::BACKGROUND);
            g.fillRoundedRectangle(pill, radius);
            const auto pink = CorePalette::ACCENT_PINK;
            g.setGradientFill(juce::ColourGradient(pink, pill.getX(), pill.getY(), SignupLooks::darkenedBy03(pink),
                                                   pill.getRight(), pill.getBottom(), false));
            g.drawRoundedRectangle(pill, radius, 1.5f);
        }
        else if (i == hoveredIndex)
        {
            g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 0x0F));
            g.fillRoundedRectangle(pill, radius);
        }

        // 184 of 255 is about 0.72, the opacity given to the icon below, so text and icon of an
        // unselected tab fade alike.
        g.setColour(Text::PRIMARY.withAlpha(selected ? (juce::uint8) 255 : (juce::uint8) 184));
        g.setFont(font);
        if (hasIcon(i))
        {
            const auto label = shownLabel(labels[i], true);
            const float room = std::max(w - 12.0f - 18.0f, 0.0f);
            const auto laid = TextFit::layout(label, font, room, H, 1);
            // Measured after fitting, since the text may be drawn narrower than its label asks
            // for; text and icon are then centred as one group. In a tab 120 wide at x 0 with 52
            // of text, the group is 70 wide and starts at 25, and the icon runs from 82 to 95,
            // leaving 25 on each side.
            const float fitted =
                laid.lines.isEmpty() ? 0.0f : std::min(room, laid.font.getStringWidthFloat(laid.lines[0]));
            const float left = x + w * 0.5f - (fitted + 18.0f) * 0.5f;
            TextFit::draw(g, label, {left, 0.0f, room, H}, font, juce::Justification::centredLeft, 1, this);
            // The white icon in the text's colour, so that it also reads on a light theme.
            const auto tinted = Theme::SvgIcon::createRetintedCopy(icons[i], Text::PRIMARY);
            // If no retinted copy could be made, the stored icon is drawn in its own colours.
            const auto* icon = tinted != nullptr ? tinted.get() : icons[i];
            icon->drawWithin(g, {left + fitted + 5.0f, H * 0.5f - 6.5f, 13.0f, 13.0f},
                             juce::RectanglePlacement::centred, selected ? 1.0f : 0.72f);
        }
        else
        {
            TextFit::draw(g, labels[i], {x + 6.0f, 0.0f, std::max(w - 12.0f, 0.0f), std::max(H, 0.0f)}, font,
                          juce::Justification::centred, 1, this);
        }
    }
}
