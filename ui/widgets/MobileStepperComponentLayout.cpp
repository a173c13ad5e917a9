// Where the stepper places its parts and how it draws them, for every presentation in the tile
// and row layouts, the preset row and the preset-list tile included.

#include "common/TemplateConstantsV2.h"

#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;
using Rect = juce::Rectangle<float>;

namespace
{
float textWidth(const juce::Font& font, const juce::String& text)
{
    return text.isEmpty() ? 0.0f : font.getStringWidthFloat(text);
}

/** Takes widths from the right end of a row leftwards, with a gap of up to 8 after each. */
struct RightToLeft
{
    // right is the right edge of the free space and remaining its width. Both shrink by the same
    // amount, so the left edge of the free space stays fixed.
    float right;
    float remaining;

    /** A slot of up to `width`; returns its left edge and width. */
    std::pair<float, float> take(float width)
    {
        // When space runs out the slot shrinks down to zero width instead of going negative.
        const float m = std::max(std::min(remaining, width), 0.0f);
        right -= m;
        remaining -= m;
        return {right, m};
    }
    Rect button(float side, float top)
    {
        const auto [x, m] = take(side);
        // The button keeps its full size and is centred on its slot. A 36 wide button in a 20 wide
        // slot starts 8 left of it and overhangs by 8 on each side.
        return {x + (std::min(m, side) - side) * 0.5f, top, side, side};
    }
    void gap()
    {
        const float g = std::max(std::min(remaining, 8.0f), 0.0f);
        right -= g;
        remaining -= g;
    }
};

/** Draws the text on one line by the kit's fit rule: smaller before it is cut, never squeezed. */
void drawFittedLine(juce::Graphics& g, const juce::String& text, const juce::Font& font, Rect area,
                    juce::Justification justification, float)
{
    TextFit::draw(g, text, area, font, justification, 1);
}
} // namespace

// ---- layout ------------------------------------------------------------------------------------------

void MobileStepperComponent::resized()
{
    // Everything is emptied first, so a part that the current presentation does not place keeps no
    // old area. Painting skips buttons whose bounds are empty.
    minusBounds = plusBounds = previousBounds = nextBounds = {};
    browserToggleBounds = modernPillBounds = {};
    secondaryValueBounds = toggleBounds = {};
    // Keeps one rectangle per option, which layoutTile then fills by index.
    segmentBounds.assign(segmentOptions.size(), Rect());

    if (rowLayout)
        layoutRow();
    else
        layoutTile();

    if (valueLabel != nullptr)
    {
        // A resize during value entry must not bring the label back underneath the open editor.
        const bool valueEditorOpen = isDirectEditorOpen() && !listMode;
        const bool show = isValueMode() && valueBounds.getWidth() > 0.0f && valueBounds.getHeight() > 0.0f;
        if (show)
            valueLabel->setBounds(valueBounds.toNearestInt());
        valueLabel->setVisible(show && !valueEditorOpen);
    }
    // This comes last because the name label takes its place from the bounds just computed.
    syncPresetNameLabel();
}

void MobileStepperComponent::layoutTile()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    if (listMode && presetBrowserMode)
    {
        layoutPresetTile();
        return;
    }

    // Inside a margin of 8 the height is split into three bands: h1 at 8, h2 at S and R at B. A
    // height of 112 gives O = 96 and bands of 32 starting at 8, 40 and 72.
    const float N = std::max(W - 16.0f, 0.0f), O = std::max(H - 16.0f, 0.0f);
    const float t = O / 3.0f;
    const float h1 = std::min(O, t);
    const float S = h1 + 8.0f;
    const float K = O - h1;
    const float h2 = std::min(K, t);
    const float B = S + h2;
    const float R = K - h2;
    const float c = N * 0.5f + 8.0f;
    // The two buttons leave 30% of the inner width between them, centred on c. For N = 100, c is
    // 58, the left button spans 7 to 43 and the right one starts at 73.
    const float xl = c - N * 0.15f - 36.0f;
    const float xr = c + N * 0.15f;
    const float yb = S + h2 * 0.5f - 18.0f;

    labelBounds = valueBounds = {};
    dualToggleBoundsA = dualToggleBoundsB = dualLabelBoundsA = dualLabelBoundsB = {};

    if (dualToggleMode)
    {
        dualLabelBoundsA = {8.0f, 8.0f, N, h1};
        dualToggleBoundsA = {xl, yb, 36.0f, 36.0f};
        dualToggleBoundsB = {xr, yb, 36.0f, 36.0f};
        dualLabelBoundsB = {8.0f, B, N, R};
    }
    else if (toggleMode)
    {
        labelBounds = {8.0f, 8.0f, N, h1};
        // The two lower bands together serve as both the text area and the toggle area.
        valueBounds = toggleBounds = {8.0f, S, N, K};
    }
    else if (segmentMode)
    {
        labelBounds = {8.0f, 8.0f, N, h1};
        const float n = (float) segmentOptions.size();
        // Circles of 36 with gaps of 4 are centred as a group. Three options take 3 * 36 + 2 * 4 =
        // 116, so the first starts 58 left of the centre and the others follow at steps of 40.
        const float first = c - (36.0f * n + 4.0f * (n - 1.0f)) * 0.5f;
        const float y = h1 + 8.0f + (O - h1) * 0.5f - 18.0f;
        for (size_t i = 0; i < segmentOptions.size(); ++i)
            segmentBounds[i] = {first + 40.0f * (float) i, y, 36.0f, 36.0f};
    }
    else if (listMode)
    {
        // The top band is for the name, which presetNameLabel shows, and the bottom band for the
        // position text.
        labelBounds = {8.0f, 8.0f, N, h1};
        previousBounds = {xl, yb, 36.0f, 36.0f};
        nextBounds = {xr, yb, 36.0f, 36.0f};
        valueBounds = {8.0f, B, N, R};
    }
    else if (compactLayout)
    {
        // The right 80 hold both buttons with a gap of 8. For N = 160 the minus button spans 88 to
        // 124 and the plus button 132 to 168.
        const float X = std::min(N, 80.0f);
        const float Y = std::max(H - 12.0f, 0.0f);
        const float ybc = Y * 0.5f + 6.0f - 18.0f;
        minusBounds = {N + 8.0f - X, ybc, 36.0f, 36.0f};
        plusBounds = {N - 28.0f, ybc, 36.0f, 36.0f};
        // The text ends 8 short of the minus button: with N = 160, A is 72 and the text spans 8 to
        // 80.
        const float A = (N - X) - std::min(N - X, 8.0f);
        // A 14 high label and a 20 high value form one block, centred vertically. A height of 60
        // gives Y = 48 and y0 = 13, so the value starts at 27. In less height the value shrinks
        // first.
        const float L = std::min(Y, 34.0f);
        const float l = std::min(L, 14.0f);
        const float y0 = (Y - L) * 0.5f + 6.0f;
        labelBounds = {8.0f, y0, A, l};
        valueBounds = {8.0f, y0 + l, A, L - l};
    }
    else
    {
        labelBounds = {8.0f, 8.0f, N, h1};
        minusBounds = {xl, yb, 36.0f, 36.0f};
        plusBounds = {xr, yb, 36.0f, 36.0f};
        // The secondary text sits between the buttons, so it gets an area only if there is a gap.
        if (xr > xl + 36.0f)
            secondaryValueBounds = {xl + 36.0f, S, xr - xl - 36.0f, h2};
        valueBounds = {8.0f, B, N, R};
    }
}

void MobileStepperComponent::layoutPresetTile()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float N = std::max(W - 16.0f, 0.0f), O = std::max(H - 16.0f, 0.0f);
    const float c = N * 0.5f + 8.0f;
    const float m = H * 0.5f;
    // The name (20) and the position text (18) form a block of 38 centred on the middle, hence the
    // offset of 19. With a height of 160 it starts at 61 and ends at 99.
    const float w0 = m - 19.0f;

    // The toggle sits above the name with a gap of 11% of the height, held to 12 to 16. A height
    // of 160 gives 17.6, limited to 16, so it starts at 61 - 16 - 18 = 27. It stays at least 8
    // from the top.
    const float toggleY =
        juce::jlimit(8.0f, std::max(w0 - 18.0f, 8.0f), w0 - juce::jlimit(12.0f, 16.0f, 0.11f * H) - 18.0f);
    browserToggleBounds = {c - 9.0f, toggleY, 18.0f, 18.0f};
    labelBounds = {8.0f, w0, N, 20.0f};
    // One width serves both the pill and the space between the arrows, which stand 24 clear of it
    // on each side. An inner width of 180 gives 80.
    const float p = juce::jlimit(62.0f, 86.0f, N - 100.0f);
    const float x0 = c - p * 0.5f;
    previousBounds = {x0 - 60.0f, m - 18.0f, 36.0f, 36.0f};
    nextBounds = {x0 + p + 24.0f, m - 18.0f, 36.0f, 36.0f};
    const float z = w0 + 38.0f;
    // The pill follows the position text by 8 to 12. The limit of O - 16 keeps the bottom of the
    // 24 high pill 8 above the tile's edge, but in a low tile staying below the text takes
    // priority.
    const float pillY = juce::jlimit(z, std::max(z, O - 16.0f), z + juce::jlimit(8.0f, 12.0f, 0.08f * H));
    modernPillBounds = {x0, pillY, p, 24.0f};
    valueBounds = {8.0f, w0 + 20.0f, N, 18.0f};
}

void MobileStepperComponent::layoutRow()
{
    // resized does not clear these areas, so they are reset here before one of the row layouts
    // fills in its own.
    labelBounds = secondaryTextBounds = positionTextBounds = chevronBounds = descriptionBounds = {};
    dualToggleBoundsA = dualToggleBoundsB = dualLabelBoundsA = dualLabelBoundsB = {};
    valueBounds = {};

    // The preset row is tested first and so wins over the dual toggle.
    if (presetRowLayout)
        layoutPresetRow();
    else if (dualToggleMode)
        layoutDualToggleRow();
    else
        layoutValueRow();
}

void MobileStepperComponent::layoutValueRow()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // The row keeps 12 free on the left and 8 on the right. Its header is at most 48 high;
    // anything below is left for the description.
    const float O = std::max(W - 20.0f, 0.0f);
    const float J = std::min(H, 48.0f);
    const float b = buttonSide(36.0f);
    const float yb = (J - b) * 0.5f;

    // Space is handed out from the right: plus, minus, value, then whatever is left for the label.
    // In a row 320 wide with buttons of 36, plus starts at 276, minus at 232 and the value at 160,
    // which leaves the label 12 to 152.
    RightToLeft row{12.0f + O, O};
    const auto plus = row.button(b, yb);
    row.gap();
    const auto minus = row.button(b, yb);
    row.gap();
    const float P = row.remaining;
    // The value takes at most 64 and at most 40% of what the buttons leave, so the label keeps the
    // larger share in a narrow row.
    const auto [vx, vw] = row.take(std::min({0.4f * P, 64.0f, P}));
    valueBounds = {vx, 0.0f, vw, J};
    row.gap();
    const float L = row.remaining;
    labelBounds = {12.0f, 0.0f, L, J};

    // Rows of the other presentations are laid out like a value row.
    if (listMode)
    {
        previousBounds = minus;
        nextBounds = plus;
    }
    else if (toggleMode)
    {
        toggleBounds = valueBounds;
    }
    else if (!segmentMode && !dualToggleMode)
    {
        minusBounds = minus;
        plusBounds = plus;
    }

    float r = 0.0f;
    const bool subLabel = showsSubLabel && subLabelText.isNotEmpty();
    if (subLabel)
    {
        // With a sub-label, the name and a 16 high second line are centred as one block in the
        // header.
        const float u = std::ceil(rowLabelFont.getHeight());
        labelBounds = {12.0f, (J - u - 16.0f) * 0.5f, L, u};
        secondaryTextBounds = {12.0f, labelBounds.getBottom(), L, 16.0f};
    }
    else if (secondaryValueText.isNotEmpty())
    {
        // Width is set aside for the secondary text, which stands beside the name here, so that a
        // long name cannot push it out.
        r = std::ceil(textWidth(rowSecondaryFont, secondaryTextOneLine)) + 8.0f;
    }

    const float tw = textWidth(rowLabelFont, labelText);
    // The chevron follows the name by 6. The 20 held back are that gap plus its width of 14, so it
    // ends within the label area: with L = 140 and a long name it spans 138 to 152.
    chevronBounds = {12.0f + std::min(std::max(L - 20.0f - r, 0.0f), tw) + 6.0f, labelBounds.getCentreY() - 7.0f, 14.0f,
                     14.0f};

    if (!subLabel && secondaryValueText.isNotEmpty())
    {
        // The start is capped at the end of the label area. With no room left the width becomes
        // zero, and paintRow then skips the text.
        const float xs = std::min(chevronBounds.getX() + 14.0f + 8.0f, L + 12.0f);
        secondaryTextBounds = {xs, 0.0f, std::max(L + 12.0f - xs, 0.0f), J};
    }

    if (expanded)
        layoutDescription(J);
}

void MobileStepperComponent::layoutDualToggleRow()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float O = std::max(W - 20.0f, 0.0f);
    const float J = std::min(H, 48.0f);
    const float b = buttonSide(36.0f);
    const float yb = (J - b) * 0.5f;
    // Each name gets its measured width plus 4, held between 24 and 26% of the inner width. In a
    // row 320 wide the cap is 0.26 * 300 = 78.
    const float s = std::max(0.26f * O, 24.0f);
    const auto nameWidth = [&](const juce::String& name) {
        return juce::jlimit(24.0f, s, textWidth(rowTitleFont, name) + 4.0f);
    };

    // Label A and its toggle from the left.
    float x = 12.0f;
    float remaining = O;
    const float wA = std::min(O, nameWidth(dualLabelA));
    dualLabelBoundsA = {x, 0.0f, wA, J};
    x += wA;
    remaining -= wA;
    const float gapA = std::min(remaining, 8.0f);
    x += gapA;
    remaining -= gapA;
    const float mA = std::max(std::min(remaining, b), 0.0f);
    // Follows the same rule as RightToLeft::button: full size, centred on the slot even if the
    // slot is narrower.
    dualToggleBoundsA = {x + (mA - b) * 0.5f, yb, b, b};
    x += mA;
    remaining -= mA;

    // Label B and its toggle from the right.
    RightToLeft row{12.0f + O, remaining};
    const auto [bx, bw] = row.take(nameWidth(dualLabelB));
    dualLabelBoundsB = {bx, 0.0f, bw, J};
    row.gap();
    dualToggleBoundsB = row.button(b, yb);

    // The chevron area takes the middle of the free space, up to 56 wide and as high as the
    // header. Its icon is drawn much smaller, at 14.
    const float space = std::max(row.right - x, 0.0f);
    const float cw = std::min(space, 56.0f);
    chevronBounds = {x + (space - cw) * 0.5f, 0.0f, cw, J};

    if (expanded)
        layoutDescription(J);
}

void MobileStepperComponent::layoutPresetRow()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float O = std::max(W - 20.0f, 0.0f);
    const float b36 = buttonSide(36.0f), b28 = buttonSide(28.0f), b30 = buttonSide(30.0f);

    const float J = std::min(H, 44.0f);
    // The pill is as wide as its current caption plus 24, and at least 78. This is why
    // setModernSelected lays the row out again.
    const float p = std::max(textWidth(tileLabelFont, modernSelected ? modernText : classicalText) + 24.0f, 78.0f);
    const float pillSlot = std::min(O, p);
    modernPillBounds = {12.0f + O - pillSlot + (pillSlot - p) * 0.5f, (J - b28) * 0.5f, p, b28};

    // The title line is filled leftwards from the pill: the browser toggle, then the title with
    // its chevron in the rest.
    RightToLeft title{12.0f + O - pillSlot, O - pillSlot};
    title.gap();
    browserToggleBounds = title.button(b30, (J - b30) * 0.5f);
    title.gap();
    const float L = title.remaining;
    labelBounds = {12.0f, 0.0f, L, J};
    chevronBounds = {12.0f + std::min(std::max(L - 20.0f, 0.0f), textWidth(rowTitleFont, presetRowTitle)) + 6.0f,
                     J * 0.5f - 7.0f, 14.0f, 14.0f};

    // The second line gets up to 52 below the 44 high title line. A height of 96 fills both
    // exactly, and anything more is left for the description.
    const float u = std::min(H - J, 52.0f);
    const float m = std::min(O, b36);
    const float buttonY = J + (u - b36) * 0.5f;
    // The arrows stand at the two ends of the inner width, each centred on its slot; the name
    // takes the space between them, with a gap of 8 on each side.
    previousBounds = {12.0f + (m - b36) * 0.5f, buttonY, b36, b36};
    nextBounds = {12.0f + O - m + (m - b36) * 0.5f, buttonY, b36, b36};

    const float x = previousBounds.getRight() + 8.0f;
    const float w = std::max(nextBounds.getX() - previousBounds.getRight() - 16.0f, 0.0f);
    const float e = std::ceil(presetNameFont.getHeight());
    // Name, a gap of 2 and position text form one block of height d, centred in the second line.
    // It may overhang that line when the height is small.
    const float d = e + std::ceil(presetPositionFont.getHeight()) + 2.0f;
    const float y0 = J + (std::max(u, 0.0f) - d) * 0.5f;
    const float g = std::min(d - e, 2.0f);
    valueBounds = {x, y0, w, e};
    positionTextBounds = {x, y0 + e + g, w, d - e - g};

    if (expanded)
        layoutDescription(J + u);
}

void MobileStepperComponent::layoutDescription(float top)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float D = std::max(W - 24.0f, 0.0f);
    // paintChevronAndDescription asks for the same width, so painting can reuse the text layout
    // made here.
    const auto* layout = rowDescriptionLayoutForWidth(D);
    const float h = layout != nullptr ? std::ceil(layout->getHeight()) + 4.0f : 0.0f;
    // The text's own height plus 4 is cut to what is left below top. Without any text the height
    // is zero and nothing is drawn.
    descriptionBounds = {12.0f, top, D, std::max(std::min(H - top, h), 0.0f)};
}

// resized does not call this, so a change of rowLayout or compactLayout needs a call of its own to
// give the label the matching font and alignment.
void MobileStepperComponent::applyValueLabelStyle()
{
    if (valueLabel == nullptr)
        return;
    if (rowLayout)
    {
        valueLabel->setFont(rowSecondaryFont);
        valueLabel->setJustificationType(juce::Justification::centredRight);
    }
    else
    {
        valueLabel->setFont(juce::Font(compactLayout ? 17.0f : 20.0f, juce::Font::bold));
        valueLabel->setJustificationType(compactLayout ? juce::Justification::centredLeft
                                                       : juce::Justification::centred);
    }
}

void MobileStepperComponent::syncPresetNameLabel()
{
    const bool presetRow = rowLayout && presetRowLayout;
    // In a list row other than the preset row this label is hidden, because paintRow draws the
    // name itself.
    const bool show = listMode && !dualToggleMode && (!rowLayout || presetRow);
    presetNameLabel.setVisible(show);
    if (!show)
        return;
    if (presetRow)
    {
        presetNameLabel.setFont(presetNameFont);
        presetNameLabel.setJustification(juce::Justification::centred);
        // The preset row shows the name in valueBounds, while the tile shows it in labelBounds.
        // The paint methods leave those areas to this label, so changes here must be matched
        // there.
        presetNameLabel.setBounds(valueBounds.toNearestInt());
    }
    else
    {
        presetNameLabel.setFont(compactLayout ? compactLabelFont : tileLabelFont);
        presetNameLabel.setJustification(compactLayout ? juce::Justification::centredLeft
                                                       : juce::Justification::centred);
        presetNameLabel.setBounds(labelBounds.toNearestInt());
    }
    presetNameLabel.setText(labelText);
    presetNameLabel.refreshThemeColours();
}

// Returns the description laid out for a width, or null if there is no text. resized needs its
// height and painting its content, so the result is kept between calls.
const juce::TextLayout* MobileStepperComponent::rowDescriptionLayoutForWidth(float width) const
{
    if (width <= 1.0f)
        return nullptr;
    // Only the width is compared, so descriptionLayoutValid must be cleared when texts, fonts or
    // colours change. Half a unit of tolerance avoids a new layout for rounding differences.
    if (descriptionLayoutValid && std::abs(descriptionLayoutWidth - width) <= 0.5f)
        return descriptionHasContent ? &descriptionLayout : nullptr;

    const auto primary = TC::Text::PRIMARY.withAlpha((juce::uint8) 0xEB);
    const auto secondary = TC::Text::SECONDARY;
    const juce::Font gapFont(descriptionFont.getHeight() * 0.55f);
    juce::AttributedString text;
    bool any = false;
    const auto append = [&](const juce::String& part, const juce::Font& font, juce::Colour colour) {
        text.append(part, font, colour);
        any = true;
    };
    // The first line break ends the section. The second, in a font of 55% height, makes a blank
    // line lower than a full one.
    const auto sectionBreak = [&] {
        append("\n", descriptionFont, secondary);
        append("\n", gapFont, secondary);
    };

    // Sections take precedence, then the pair of toggle descriptions, then the single row text;
    // the sources are not combined.
    if (!descriptionSections.empty())
    {
        bool first = true;
        for (const auto& [title, body] : descriptionSections)
        {
            // Skipping comes before first is cleared, so leading empty sections leave no blank gap
            // at the top.
            if (title.isEmpty() && body.isEmpty())
                continue;
            if (!first)
                sectionBreak();
            first = false;
            if (title.isNotEmpty())
                append(title + " ", descriptionTitleFont, primary);
            append(body, descriptionFont, secondary);
        }
    }
    else if (dualToggleMode)
    {
        const bool wroteA = dualDescriptionA.isNotEmpty();
        if (wroteA)
        {
            append(dualLabelA + ". ", descriptionTitleFont, primary);
            append(dualDescriptionA, descriptionFont, secondary);
        }
        if (dualDescriptionB.isNotEmpty())
        {
            // The break belongs between two texts, so it is left out when only the second toggle
            // has a description.
            if (wroteA)
                sectionBreak();
            append(dualLabelB + ". ", descriptionTitleFont, primary);
            append(dualDescriptionB, descriptionFont, secondary);
        }
    }
    else if (rowDescription.isNotEmpty())
    {
        append(rowDescription, descriptionFont, secondary);
    }

    text.setLineSpacing(2.0f);
    text.setJustification(juce::Justification::topLeft);
    text.setWordWrap(juce::AttributedString::byWord);
    // An empty result is remembered as well, so later calls return null without building the text
    // again.
    descriptionHasContent = any;
    // The height limit is large enough not to cut any real text, so getHeight gives the height the
    // whole text needs.
    if (any)
        descriptionLayout.createLayout(text, width, 10000000.0f);
    descriptionLayoutWidth = width;
    descriptionLayoutValid = true;
    return any ? &descriptionLayout : nullptr;
}

// ---- icons and buttons ---------------------------------------------------------------------------

juce::Drawable* MobileStepperComponent::getTintedIcon(juce::Drawable* icon, juce::Colour colour)
{
    if (icon == nullptr)
        return nullptr;
    // One copy is kept for each pair of source icon and colour, alpha included. The key holds just
    // the icon's address, so the cache has to be emptied if the icons are replaced.
    const auto key = std::make_pair(icon, colour.getARGB());
    if (const auto found = tintedIconCache.find(key); found != tintedIconCache.end())
        return found->second.get();
    // The cache is emptied once it holds 128 copies, which keeps changing colours from growing it
    // without end. A returned pointer may therefore be gone after the next call: draw with it at
    // once and do not store it.
    if (tintedIconCache.size() > 127)
        tintedIconCache.clear();
    auto copy = icon->createCopy();
    if (copy == nullptr)
        return nullptr;
    // Recolouring affects only the parts of the drawing that have exactly this source colour.
    copy->replaceColour(TC::Transport::ICON_SVG_SOURCE, colour);
    return (tintedIconCache[key] = std::move(copy)).get();
}

void MobileStepperComponent::drawStepButton(juce::Graphics& g, const Rect& area, juce::Drawable* icon, bool hovered,
                                            bool pressed, juce::Colour iconColour)
{
    // Presentations without a given button leave its bounds empty, so callers need not check.
    if (area.isEmpty())
        return;
    namespace M = TC::MobileUI;
    const bool backing = TC::RoundedPanel::MOBILE_BACKING_ENABLED;
    const float thickness = backing ? 2.0f : 1.0f;
    // The outline is drawn half on each side of its path. Shrinking by half the thickness keeps it
    // inside the area.
    const auto circle = area.reduced(thickness * 0.5f);
    if (hovered || pressed)
    {
        g.setColour(pressed ? M::STEPPER_BUTTON_PRESS_FILL : M::STEPPER_BUTTON_HOVER_FILL);
        g.fillEllipse(circle);
    }
    const bool active = hovered || pressed;
    g.setColour(backing ? (active ? M::STEPPER_BUTTON_SUNLIGHT_BORDER_ACTIVE : M::STEPPER_BUTTON_SUNLIGHT_BORDER)
                        : (active ? M::STEPPER_BUTTON_BORDER_ACTIVE : M::STEPPER_BUTTON_BORDER));
    g.drawEllipse(circle, thickness);
    // A null icon leaves a bare circle, which the dual toggles and the unselected segments use as
    // a ground for their own text.
    if (auto* tinted = getTintedIcon(icon, iconColour))
        tinted->drawWithin(g, area.reduced(5.0f), juce::RectanglePlacement::centred, 1.0f);
}

bool MobileStepperComponent::isDirectEditorOpen() const noexcept
{
    // A closed editor still exists until the deferred reset in closeDirectEditor, so the pointer
    // alone does not tell whether it is open.
    return directEditor != nullptr && directEditor->getParentComponent() == this;
}

// ---- painting --------------------------------------------------------------------------------------------

void MobileStepperComponent::paintContent(juce::Graphics& g)
{
    if (rowLayout && presetRowLayout)
        paintPresetRow(g);
    else if (rowLayout)
        paintRow(g);
    else
        paintTile(g);
}

void MobileStepperComponent::paintValueButtons(juce::Graphics& g, float opacity, bool interactive)
{
    // A bipolar value gives each direction its own colour; otherwise both icons use the text
    // colour.
    const auto minusColour = bipolar ? TC::CorePalette::LEFT_CHANNEL : TC::Text::PRIMARY;
    const auto plusColour = bipolar ? TC::CorePalette::ACCENT_PINK : TC::Text::PRIMARY;
    // The layer fades both buttons as a finished picture. Fading each colour separately would let
    // the fill show through the outline and icon.
    if (opacity < 1.0f)
        g.beginTransparencyLayer(opacity);
    drawStepButton(g, minusBounds, chevronDownIcon.get(), interactive && minusHovered, interactive && minusPressed,
                   minusColour);
    drawStepButton(g, plusBounds, chevronUpIcon.get(), interactive && plusHovered, interactive && plusPressed,
                   plusColour);
    if (opacity < 1.0f)
        g.endTransparencyLayer();
}

void MobileStepperComponent::paintDualToggle(juce::Graphics& g, const Rect& area, juce::RangedAudioParameter* target)
{
    if (area.isEmpty())
        return;
    drawStepButton(g, area, nullptr, false, false, TC::Text::PRIMARY);
    // Without a parameter the toggle reads as off.
    const bool on = target != nullptr && target->getValue() >= 0.5f;
    g.setColour(on ? Theme::readableText(TC::CorePalette::ACCENT_PINK) : TC::Text::SECONDARY);
    g.setFont(toggleTextFont);
    g.drawText(on ? onText : offText, area, juce::Justification::centred, false);
}

void MobileStepperComponent::paintListControls(juce::Graphics& g)
{
    const float a = listActive ? 1.0f : 0.35f;
    const auto hoverFill = TC::MobileUI::STEPPER_BUTTON_HOVER_FILL;
    // In the preset row, paintPresetRow draws the browser toggle and the pill in its own style, so
    // here they are drawn for the tile only.
    const bool presetTile = presetBrowserMode && !rowLayout;

    if (presetTile && !browserToggleBounds.isEmpty())
    {
        if (browserToggleHovered)
        {
            g.setColour(hoverFill);
            const auto& b = browserToggleBounds;
            g.fillRoundedRectangle({b.getX() - 4.0f, b.getY() - 3.0f, b.getWidth() + 8.0f, b.getHeight() + 6.0f}, 6.0f);
        }
        auto* icon = presetBrowserExpanded ? listCollapseIcon.get() : listExpandIcon.get();
        if (auto* tinted = getTintedIcon(icon, TC::Text::PRIMARY.withAlpha(0.72f * a)))
            tinted->drawWithin(g, browserToggleBounds, juce::RectanglePlacement::centred, 1.0f);
    }

    // The arrows share the hover and press flags of the minus and plus buttons.
    drawStepButton(g, previousBounds, chevronLeftIcon.get(), listActive && minusHovered, minusPressed,
                   TC::Text::PRIMARY);
    drawStepButton(g, nextBounds, chevronRightIcon.get(), listActive && plusHovered, plusPressed, TC::Text::PRIMARY);

    if (presetTile && !modernPillBounds.isEmpty())
    {
        if (modernPillHovered)
        {
            g.setColour(hoverFill);
            g.fillRoundedRectangle(modernPillBounds.translated(2.0f, 4.0f)
                                       .withSize(std::max(modernPillBounds.getWidth() - 4.0f, 0.0f),
                                                 std::max(modernPillBounds.getHeight() - 8.0f, 0.0f)),
                                   8.0f);
        }
        // The inactive factor multiplies the alpha: 0.82 becomes 0.82 * 0.35 = 0.287.
        g.setColour(Theme::readableText(modernSelected ? TC::MobileUI::PINK_GRAD_2.withAlpha(0.82f * a)
                                                       : TC::Text::PRIMARY.withAlpha(0.44f * a)));
        drawFittedLine(g, modernSelected ? modernText : classicalText, tileLabelFont, modernPillBounds,
                       juce::Justification::centred, 0.8f);
    }

    // An inactive tile also gets a veil over its arrows. It must come after the buttons to cover
    // them.
    if (!listActive && !rowLayout)
    {
        g.setColour(TC::DialogOverlay::BACKGROUND.withAlpha((juce::uint8) 0x99));
        for (const auto* area : {&previousBounds, &nextBounds})
            if (!area->isEmpty())
                g.fillEllipse(*area);
    }

    // The text would show behind the editor, which is not opaque. In the preset row valueBounds
    // holds the name, so the position is drawn elsewhere.
    if (!isDirectEditorOpen() && !(rowLayout && presetRowLayout))
    {
        g.setColour(TC::Text::PRIMARY.withAlpha(a));
        g.setFont(listPositionFont);
        g.drawText(valueText, valueBounds, juce::Justification::centred, true);
    }
}

void MobileStepperComponent::paintTile(juce::Graphics& g)
{
    const auto secondary = TC::Text::SECONDARY;

    // List mode shows its name through presetNameLabel and the dual toggle draws two names of its
    // own, so both are left out here.
    if (!listMode && !dualToggleMode && !labelBounds.isEmpty())
    {
        g.setColour(secondary);
        TextFit::draw(g, labelText, labelBounds, compactLayout ? compactLabelFont : tileLabelFont,
                      compactLayout ? juce::Justification::centredLeft : juce::Justification::centred, 1, this);
    }

    if (toggleMode)
    {
        const bool on = parameter != nullptr && parameter->getValue() >= 0.5f;
        g.setColour(on ? Theme::readableText(TC::CorePalette::ACCENT_PINK) : secondary);
        g.setFont(toggleValueFont);
        g.drawText(valueText, valueBounds, juce::Justification::centred, true);
        return;
    }

    if (segmentMode)
    {
        // Both sizes are checked because the bounds follow the options only at the next resized.
        for (size_t i = 0; i < segmentOptions.size() && i < segmentBounds.size(); ++i)
        {
            const auto& circle = segmentBounds[i];
            if ((int) i == selectedSegment)
            {
                g.setColour(TC::CorePalette::ACCENT_PINK);
                g.fillEllipse(circle);
            }
            else
            {
                // The selected segment is a filled accent circle without an outline; the others
                // get the plain button circle.
                drawStepButton(g, circle, nullptr, false, false, TC::Text::PRIMARY);
            }
            // On the selected segment's accent, the theme's text or its opposite, whichever reads.
            g.setColour((int) i == selectedSegment ? Theme::higherContrastOf(
                            TC::CorePalette::ACCENT_PINK, TC::Text::PRIMARY, TC::CorePalette::DARK_BG.withAlpha(1.0f))
                                                   : TC::Text::PRIMARY);
            g.setFont(segmentFont);
            g.drawText(segmentOptions[i].label, circle, juce::Justification::centred, false);
        }
        return;
    }

    if (listMode)
    {
        paintListControls(g);
        return;
    }

    if (dualToggleMode)
    {
        g.setColour(secondary);
        g.setFont(compactLabelFont);
        g.drawText(dualLabelA, dualLabelBoundsA, juce::Justification::centredLeft, true);
        paintDualToggle(g, dualToggleBoundsA, dualParameterA);
        paintDualToggle(g, dualToggleBoundsB, dualParameterB);
        g.setColour(secondary);
        g.setFont(compactLabelFont);
        g.drawText(dualLabelB, dualLabelBoundsB, juce::Justification::centredRight, true);
        return;
    }

    // The other presentations have returned by now, so this is the value tile. Its main value is
    // shown by valueLabel and is not painted here.
    paintValueButtons(g, 1.0f, true);
    if (secondaryValueText.isNotEmpty() && !secondaryValueBounds.isEmpty())
    {
        g.setColour(secondary);
        const auto lines = juce::StringArray::fromLines(secondaryValueText);
        // One line is centred in the whole area. From two lines on, the first two are stacked and
        // any others are not shown.
        if (lines.size() < 2)
        {
            drawFittedLine(g, secondaryValueText, toggleTextFont, secondaryValueBounds, juce::Justification::centred,
                           0.85f);
        }
        else
        {
            // The first line sits at the bottom of the upper 58% and the second at the top of the
            // rest, so the pair meets in between. The areas overlap by 2: a height of 32 splits at
            // 18.56, and the second starts at 16.56.
            const auto top = secondaryValueBounds.withHeight(secondaryValueBounds.getHeight() * 0.58f);
            drawFittedLine(g, lines[0], secondaryLine1Font, top, juce::Justification::centredBottom, 0.85f);
            const float y = top.getBottom() - 2.0f;
            drawFittedLine(g, lines[1], secondaryLine2Font,
                           {secondaryValueBounds.getX(), y, secondaryValueBounds.getWidth(),
                            std::max(secondaryValueBounds.getBottom() - y, 0.0f)},
                           juce::Justification::centredTop, 0.85f);
        }
    }
}

void MobileStepperComponent::paintRow(juce::Graphics& g)
{
    const auto secondary = TC::Text::SECONDARY;

    if (dualToggleMode)
    {
        g.setColour(secondary);
        // Dual toggle names are capped at about a quarter of the row, so they may use two lines
        // here.
        TextFit::draw(g, dualLabelA, dualLabelBoundsA, rowTitleFont, juce::Justification::centredLeft, 2, this);
        TextFit::draw(g, dualLabelB, dualLabelBoundsB, rowTitleFont, juce::Justification::centredRight, 2, this);
        paintDualToggle(g, dualToggleBoundsA, dualParameterA);
        paintDualToggle(g, dualToggleBoundsB, dualParameterB);
    }
    else
    {
        auto label = labelBounds;
        // The name is cut at the chevron so that the two do not overlap. The inner limit keeps the
        // width from going below zero.
        if (!chevronBounds.isEmpty() && chevronBounds.getX() < label.getRight())
            label.setRight(std::max(chevronBounds.getX(), label.getX()));
        // With a sub-label the name is dimmed, in step with the faded buttons further down.
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8)(showsSubLabel ? 0x8C : 0xEB)));
        g.setFont(rowLabelFont);
        g.drawText(labelText, label, juce::Justification::centredLeft, true);

        if (!secondaryTextBounds.isEmpty())
        {
            if (showsSubLabel)
            {
                g.setColour(secondary.withAlpha((juce::uint8) 0xCC));
                g.setFont(subLabelFont);
                g.drawText(secondaryTextOneLine, secondaryTextBounds, juce::Justification::centredLeft, true);
            }
            else
            {
                g.setColour(Theme::readableText(TC::MobileUI::PINK_GRAD_2.withAlpha((juce::uint8) 0xE6), 5.5));
                drawFittedLine(g, secondaryTextOneLine, rowSecondaryFont, secondaryTextBounds,
                               juce::Justification::centredLeft, 0.75f);
            }
        }

        if (listMode)
        {
            paintListControls(g);
        }
        else if (toggleMode)
        {
            const bool on = parameter != nullptr && parameter->getValue() >= 0.5f;
            g.setColour(on ? TC::CorePalette::ACCENT_PINK : secondary);
            g.setFont(rowSecondaryFont);
            g.drawText(valueText, valueBounds, juce::Justification::centredRight, true);
        }
        else if (!segmentMode)
        {
            // While a sub-label is shown the buttons are faded and ignore hover and press, just as
            // mouseDoubleClick refuses direct entry then.
            paintValueButtons(g, showsSubLabel ? 0.4f : 1.0f, !showsSubLabel);
        }
    }
    paintChevronAndDescription(g);
}

void MobileStepperComponent::paintChevronAndDescription(juce::Graphics& g)
{
    if (!chevronBounds.isEmpty())
    {
        auto* icon = expanded ? chevronUpIcon.get() : chevronDownIcon.get();
        if (auto* tinted = getTintedIcon(icon, TC::Text::SECONDARY))
            tinted->drawWithin(g, chevronBounds.withSizeKeepingCentre(14.0f, 14.0f), juce::RectanglePlacement::centred,
                               chevronHovered ? 1.0f : 0.7f);
    }
    if (expanded && descriptionBounds.getWidth() > 0.0f && descriptionBounds.getHeight() > 0.0f)
        if (const auto* layout = rowDescriptionLayoutForWidth(descriptionBounds.getWidth()))
            layout->draw(g, descriptionBounds);
}

void MobileStepperComponent::paintPresetRow(juce::Graphics& g)
{
    const auto primary = TC::Text::PRIMARY;
    const auto pink = TC::MobileUI::PINK_GRAD_2;

    g.setColour(primary.withAlpha((juce::uint8) 0xEB));
    g.setFont(rowTitleFont);
    g.drawText(presetRowTitle, labelBounds, juce::Justification::centredLeft, true);

    if (!browserToggleBounds.isEmpty())
    {
        if (browserToggleHovered)
        {
            g.setColour(TC::MobileUI::STEPPER_BUTTON_HOVER_FILL);
            g.fillEllipse(browserToggleBounds);
        }
        g.setColour(primary.withAlpha((juce::uint8) 0x24));
        g.drawEllipse(browserToggleBounds.reduced(0.5f), 1.0f);
        auto* icon = presetBrowserExpanded ? listCollapseIcon.get() : listExpandIcon.get();
        if (auto* tinted = getTintedIcon(icon, primary.withAlpha(presetBrowserExpanded ? 1.0f : 0.72f)))
            tinted->drawWithin(g, browserToggleBounds.reduced(7.0f), juce::RectanglePlacement::centred, 1.0f);
    }

    if (!modernPillBounds.isEmpty())
    {
        const float corner = modernPillBounds.getHeight() * 0.5f;
        juce::Colour outline, text;
        if (modernSelected)
        {
            g.setColour(pink.withAlpha((juce::uint8)(modernPillHovered ? 0x47 : 0x2E)));
            g.fillRoundedRectangle(modernPillBounds, corner);
            outline = pink.withAlpha((juce::uint8) 0xE6);
            // Read against the tinted fill, not the bare surface under it.
            const auto ground = TC::CorePalette::DARK_BG.withAlpha(1.0f).overlaidWith(
                pink.withAlpha((juce::uint8)(modernPillHovered ? 0x47 : 0x2E)));
            text = Theme::readableOn(pink, {ground}, 5.0);
        }
        else
        {
            if (modernPillHovered)
            {
                g.setColour(TC::MobileUI::STEPPER_BUTTON_HOVER_FILL);
                g.fillRoundedRectangle(modernPillBounds, corner);
            }
            outline = primary.withAlpha((juce::uint8) 0x24);
            text = Theme::readableText(primary.withAlpha((juce::uint8) 0x99));
        }
        g.setColour(outline);
        // The outline path is moved in by half its width, and the corner radius shrinks by the
        // same 0.5 to stay parallel to the fill.
        g.drawRoundedRectangle(modernPillBounds.reduced(0.5f), std::max(corner - 0.5f, 0.0f), 1.0f);
        g.setColour(text);
        g.setFont(tileLabelFont);
        g.drawText(modernSelected ? modernText : classicalText, modernPillBounds, juce::Justification::centred, true);
    }

    // In this layout the call draws just the two arrows: the tile's toggle and pill, the veil and
    // the position text are all ruled out by its conditions.
    paintListControls(g);

    // A hint switches the position line to the accent colour, adjusted to stay readable.
    g.setColour(presetRowHint.isNotEmpty() ? Theme::readableText(pink.withAlpha((juce::uint8) 0xE6))
                                           : TC::Text::SECONDARY);
    g.setFont(presetPositionFont);
    g.drawText(positionDisplayText, positionTextBounds, juce::Justification::centred, true);

    paintChevronAndDescription(g);
}
