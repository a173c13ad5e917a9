// The spectrogram's visible side: the scene around the history (floor, grid, box, axes, labels and
// the warp zone), the control row's layout, the pointer over the warp zone, the theme colours and
// the dB range box's arrow-only look.

#include "hearing/spectrogram/SpectrogramComponent.h"

#include "common/LocaleForms.h"
#include "common/TemplateConstantsV2.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "ui/widgets/RowSize.h"

namespace TC = TemplateConstantsV2;

namespace
{
// Shared by paintGrid and paintAxesAndLabels, so each label marks a line of the grid. The order
// matters: the first and last entries are the ends of the frequency axis, and their labels are
// placed before the ones between.
constexpr float gridFrequencies[] = {20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 5000.0f, 10000.0f, 20000.0f};

// Alpha runs from 0 to 255. The clamp comes before the narrowing cast, because 300 would otherwise
// wrap round to 44; the cast itself selects the integer overload of withAlpha rather than the one
// taking a float from 0 to 1.
juce::Colour atAlpha(juce::Colour colour, int alpha)
{
    return colour.withAlpha((juce::uint8) juce::jlimit(0, 255, alpha));
}

// Both casts drop the fraction: 5000 gives "5k", and 1500 would give "1k". That suits the whole
// values of gridFrequencies; a frequency such as 2500 would need another form.
juce::String frequencyText(float hz)
{
    return hz < 1000.0f ? juce::String((int) hz) : juce::String((int) (hz / 1000.0f)) + "k";
}

// Scale 1 stands for 340 by 250 pixels and the tighter dimension decides: 680 by 300 gives
// min(2.0, 1.2) = 1.2. The result stays within 0.8 and 1.5, and a component without a size yet
// gets 1.
float interfaceScaleOf(int w, int h)
{
    if (w < 1 || h < 1)
        return 1.0f;
    const float s = juce::jmin((float) w / 340.0f, (float) h / 250.0f);
    return s < 0.8f ? 0.8f : juce::jmin(s, 1.5f);
}
} // namespace

// Turns a position in the scene into component pixels: x is the proportion along the frequency
// axis, z runs from 0 at the front to historyDepth at the back. One paint has to pass the same
// context throughout, or the floor, grid, box and axes would no longer meet.
juce::Point<float> SpectrogramComponent::screenPoint(float x, float levelDb, float z,
                                                     const SpectrogramProjectionContext& c) const
{
    const auto p = projectFull(x, levelDb, z, c);
    return {c.offsetX + c.fitScale * p.x, c.offsetY + c.fitScale * p.y};
}

void SpectrogramComponent::paint(juce::Graphics& g)
{
    // The record is emptied first because the label lists in it are appended to and the drawn
    // flags are only ever set to true below; without this they would carry over from the previous
    // paint.
    lastPaint = {};
    const auto context = buildProjectionContext();
    // Rounded outwards, so that lines on a fractional edge of the plot are not cut off.
    const auto plotClip = context.plotBounds.getSmallestIntegerContainer();

    g.saveState();
    g.reduceClipRegion(plotClip);
    if (placement == EnvelopeGrid || placement == FrontGrid)
    {
        // The embedded fixed view goes without floor and grid but keeps the box outline.
        if (!embeddedFixedView)
        {
            // Level lines start at 0 dB and step down by 20 as far as the floor: a floor of -60
            // gives 0, -20, -40 and -60.
            std::vector<float> levels;
            for (float v = 0.0f; v >= dbFloor; v -= 20.0f)
                levels.push_back(v);
            g.saveState();
            g.reduceClipRegion(plotClip);
            if (projectionMode == True3D)
                paintFloor(g, context);
            paintGrid(g, context, levels);
            g.restoreState();
        }
        paintBoxOutline(g, context);
    }
    g.restoreState();

    // Done after the plot's clip has been lifted, so the highlight is not cut to the plot bounds.
    if (warpZoneHovered)
    {
        g.setColour(atAlpha(TC::Graph::HOVER_HIGHLIGHT, 5));
        g.fillRoundedRectangle(getWarpZone().toFloat(), 2.0f);
    }

    // The slices come last and so lie over the axes and labels wherever they meet.
    paintAxesAndLabels(g, context);
    paintHistorySlices(g, context);
}

// Shades the floor along its depth with 24 flat strips, since the projected floor need not be a
// rectangle that one linear gradient would follow. The two gradients serve as colour tables: only
// their stops matter, and their end points are never used for filling.
void SpectrogramComponent::paintFloor(juce::Graphics& g, const SpectrogramProjectionContext& c)
{
    juce::ColourGradient rampA(atAlpha(TC::Graph::PLOT_BACKGROUND, 76), 0, 0, atAlpha(TC::Graph::PLOT_BACKGROUND, 20),
                               1, 0, false);
    // Position 0 of both ramps is the back of the floor and position 1 the front. The first ramp
    // fades from alpha 76 at the back to 20 at the front; the second stays clear up to 0.41 and
    // then rises to 56 at the front.
    rampA.addColour(0.4, atAlpha(TC::Graph::VECTORSCOPE_POINT, 18));
    juce::ColourGradient rampB(atAlpha(TC::Graph::PLOT_BACKGROUND, 0), 0, 0, atAlpha(TC::Graph::PLOT_BACKGROUND, 56), 1,
                               0, false);
    rampB.addColour(0.41, atAlpha(TC::Graph::PLOT_BACKGROUND, 0));

    const float ref = c.referenceDb, depth = c.historyDepth;
    for (int i = 0; i < 24; ++i)
    {
        // The end of one strip is computed exactly as the start of the next, so neighbours share
        // an edge.
        const float t0 = (float) i / 24.0f, t1 = (float) (i + 1) / 24.0f;
        juce::Path strip;
        strip.startNewSubPath(screenPoint(0.0f, ref, depth * t0, c));
        strip.lineTo(screenPoint(1.0f, ref, depth * t0, c));
        strip.lineTo(screenPoint(1.0f, ref, depth * t1, c));
        strip.lineTo(screenPoint(0.0f, ref, depth * t1, c));
        strip.closeSubPath();
        // The strip's middle, reversed so that it counts from the back: the first strip, at the
        // front, samples at 1 - 1/48, about 0.98, and the last at about 0.02.
        const double p = 1.0 - (t0 + t1) / 2.0;
        g.setColour(rampA.getColourAtPosition(p));
        g.fillPath(strip);
        g.setColour(rampB.getColourAtPosition(p));
        g.fillPath(strip);
    }
    juce::Path outline;
    outline.startNewSubPath(screenPoint(0.0f, ref, 0.0f, c));
    outline.lineTo(screenPoint(1.0f, ref, 0.0f, c));
    outline.lineTo(screenPoint(1.0f, ref, depth, c));
    outline.lineTo(screenPoint(0.0f, ref, depth, c));
    outline.closeSubPath();
    g.setColour(atAlpha(TC::Graph::GRID_LINE, 66));
    g.strokePath(outline, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    lastPaint.floorDrawn = true;
}

// Draws five upright planes from front to back, each with level and frequency lines, then joins
// them with lines running along the depth. The levels come from paint, while the upright lines
// span the whole range from dbFloor to dbCeiling.
void SpectrogramComponent::paintGrid(juce::Graphics& g, const SpectrogramProjectionContext& c,
                                     const std::vector<float>& levels)
{
    const float depth = c.historyDepth;
    for (int i = 0; i < 5; ++i)
    {
        const float z = depth * (float) i / 4.0f;
        // Planes fade with distance: the alpha falls from 107 on the front plane (0.42 of 255) to
        // 36 on the back one (0.14).
        g.setColour(atAlpha(TC::Graph::GRID_LINE, juce::roundToInt(255.0f * (0.42f - 0.07f * (float) i))));
        for (float v : levels)
            g.drawLine({screenPoint(0.0f, v, z, c), screenPoint(1.0f, v, z, c)}, 0.8f);
        for (float fq : gridFrequencies)
        {
            const float x = frequencyToSpectrogramProportion(fq);
            g.drawLine({screenPoint(x, dbFloor, z, c), screenPoint(x, dbCeiling, z, c)}, 0.8f);
        }
    }
    // One line for each crossing of a frequency and a level, from the front plane to the back
    // plane.
    g.setColour(atAlpha(TC::Graph::GRID_LINE, 82));
    for (float fq : gridFrequencies)
    {
        const float x = frequencyToSpectrogramProportion(fq);
        for (float v : levels)
            g.drawLine({screenPoint(x, v, 0.0f, c), screenPoint(x, v, depth, c)}, 0.65f);
    }
    lastPaint.gridDrawn = true;
}

// Projects the eight corners of the box and strokes its edges from back to front. The bottom lies
// at referenceDb, the same level as the floor and the axes, and the top at dbCeiling.
void SpectrogramComponent::paintBoxOutline(juce::Graphics& g, const SpectrogramProjectionContext& c)
{
    const float ref = c.referenceDb, depth = c.historyDepth;
    // Odd numbers are the left side and even ones the right; c1 to c4 form the front face and c5
    // to c8 the back, bottom pair first in each.
    const auto c1 = screenPoint(0.0f, ref, 0.0f, c), c2 = screenPoint(1.0f, ref, 0.0f, c);
    const auto c3 = screenPoint(0.0f, dbCeiling, 0.0f, c), c4 = screenPoint(1.0f, dbCeiling, 0.0f, c);
    const auto c5 = screenPoint(0.0f, ref, depth, c), c6 = screenPoint(1.0f, ref, depth, c);
    const auto c7 = screenPoint(0.0f, dbCeiling, depth, c), c8 = screenPoint(1.0f, dbCeiling, depth, c);

    // Joins the corners in the order given, so they must run round the face. That is why the calls
    // below pass the fourth corner before the third; in plain numeric order the outline would
    // cross itself.
    const auto face = [](juce::Point<float> a, juce::Point<float> b, juce::Point<float> d, juce::Point<float> e) {
        juce::Path p;
        p.startNewSubPath(a);
        p.lineTo(b);
        p.lineTo(d);
        p.lineTo(e);
        p.closeSubPath();
        return p;
    };
    const auto front = face(c1, c2, c4, c3);
    const auto back = face(c5, c6, c8, c7);
    juce::Path edges;
    // The four edges that link each front corner with the one behind it, gathered in one path so
    // that a single stroke covers them.
    for (const auto& [a, b] : {std::pair{c1, c5}, std::pair{c2, c6}, std::pair{c3, c7}, std::pair{c4, c8}})
    {
        edges.startNewSubPath(a);
        edges.lineTo(b);
    }

    const auto stroke = [&g](const juce::Path& path, juce::Colour colour, float width) {
        g.setColour(colour);
        g.strokePath(path, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    g.saveState();
    // The order of the strokes gives the depth: a shadow 0.9 pixels below the front face, then the
    // back face, the linking edges and last the front face, each of these brighter and wider than
    // the one before.
    juce::Path shadow(front);
    shadow.applyTransform(juce::AffineTransform::translation(0.0f, 0.9f));
    stroke(shadow, atAlpha(TC::Graph::PLOT_BACKGROUND, 107), 2.6f);
    stroke(back, atAlpha(TC::Graph::GRID_LINE, 76), 0.9f);
    stroke(edges, atAlpha(TC::Graph::GRID_LINE, 102), 0.95f);
    stroke(front, atAlpha(TC::Graph::GRID_LINE, 153), 1.2f);
    g.restoreState();
    lastPaint.boxDrawn = true;
}

// Draws the axes, then lays out all labels before drawing any of them, because whether a label
// appears depends on those placed earlier. Boxes are computed first, then places are given out by
// priority, then the survivors are drawn.
void SpectrogramComponent::paintAxesAndLabels(juce::Graphics& g, const SpectrogramProjectionContext& c)
{
    const auto plot = c.plotBounds;
    // Labels stand outside the plot, so the clip reaches 72 pixels further on the left and right
    // and 56 below, but not beyond the component.
    const auto axesClip =
        juce::Rectangle<float>(plot.getX() - 72.0f, plot.getY(), plot.getWidth() + 144.0f, plot.getHeight() + 56.0f)
            .getSmallestIntegerContainer()
            .getIntersection(getLocalBounds());
    g.saveState();
    g.reduceClipRegion(axesClip);

    const float ref = c.referenceDb, depth = c.historyDepth;
    // With a positive yaw the level axis moves to the back left edge of the box; otherwise it
    // stands at the front left. The level labels and the depth labels below follow this choice.
    const bool levelAxisAtBack = yawDegrees > 0.0f;
    const auto a = screenPoint(0.0f, ref, 0.0f, c), b = screenPoint(1.0f, ref, 0.0f, c);
    const auto t = screenPoint(0.0f, dbCeiling, 0.0f, c);
    const auto d = screenPoint(0.0f, ref, depth, c), e = screenPoint(0.0f, dbCeiling, depth, c);
    const auto f = screenPoint(1.0f, ref, depth, c), gHalf = screenPoint(0.0f, ref, depth / 2.0f, c);

    // Four separate lines in one path: the frequency axis, the level axis, and the left and right
    // edges of the floor. A shared path lets the shadow be a shifted copy.
    juce::Path axes;
    axes.startNewSubPath(a);
    axes.lineTo(b);
    axes.startNewSubPath(levelAxisAtBack ? d : a);
    axes.lineTo(levelAxisAtBack ? e : t);
    axes.startNewSubPath(a);
    axes.lineTo(d);
    axes.startNewSubPath(b);
    axes.lineTo(f);

    const auto axisColour = useFixedWhiteText ? TemplateConstantsV2Default::Text::PRIMARY : TC::Text::PRIMARY;
    const juce::PathStrokeType roundStroke(1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path shadow(axes);
    shadow.applyTransform(juce::AffineTransform::translation(0.0f, 0.8f));
    g.setColour(atAlpha(TC::Graph::PLOT_BACKGROUND, 107));
    g.strokePath(shadow, juce::PathStrokeType(2.35f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(atAlpha(axisColour, 117));
    g.strokePath(axes, roundStroke);
    lastPaint.axesDrawn = true;

    // Labels.
    const float hf = juce::jlimit(10.0f, 16.0f, c.textSize);
    // Label sizes are relative to a text height of 12. At the upper limit of 16, k is 1.33 and the
    // boxes become 53 by 21 pixels, starting 64 to the left of their anchor.
    const float k = hf / 12.0f;
    const int lw = juce::roundToInt(40.0f * k), lh = juce::roundToInt(16.0f * k), ox = juce::roundToInt(48.0f * k);
    g.setFont(g.getCurrentFont().withHeight(hf));
    // The labels are read against the plot in both themes: nearly opaque.
    g.setColour(atAlpha(axisColour, 240));

    std::vector<float> levelValues;
    for (float v = dbCeiling; v >= ref; v -= 20.0f)
        levelValues.push_back(v);
    // The bottom of the scale gets a label even when the steps of 20 miss it: a ceiling of 0 with
    // a reference of -50 gives 0, -20, -40, -50. A value the steps hit exactly is not added twice.
    if (levelValues.empty() || levelValues.back() != ref)
        levelValues.push_back(ref);

    // A label is drawn only where its text keeps clear of every label already placed; the ends of
    // the axes are placed before the values between them, so a short axis shows a thinned set that
    // still reaches from end to end.
    const auto font = g.getCurrentFont();
    // Text areas already taken, in component coordinates. Hidden labels are not entered, so they
    // block nobody.
    std::vector<juce::Rectangle<int>> placed;
    // What covers the plot counts as placed: a label there would show through under its texts.
    if (!labelsCoveredArea.isEmpty())
        placed.push_back(labelsCoveredArea);
    // The area the text really fills, not its whole box. Testing whole boxes would hide labels
    // whose texts are well apart, as a short "0" leaves most of its box empty. Text wider than the
    // box counts with the box's width, because drawText shortens it to fit.
    const auto textBox = [&font](const juce::String& text, juce::Rectangle<int> box, juce::Justification j) {
        const int tw = juce::jmin((int) std::ceil(font.getStringWidthFloat(text)), box.getWidth());
        const int th = juce::jmin((int) std::ceil(font.getHeight()), box.getHeight());
        // As drawText places a single line: across by the justification, always centred upright.
        // The labels (digits, minus signs, "k" and "%") have no descenders: the text takes the
        // line's ascent only.
        const int x = j.testFlags(juce::Justification::horizontallyCentred) ? box.getX() + (box.getWidth() - tw) / 2
                      : j.testFlags(juce::Justification::right)             ? box.getRight() - tw
                                                                            : box.getX();
        const int ascent = juce::jmin((int) std::ceil(font.getAscent()), th);
        return juce::Rectangle<int>(x, box.getY() + (box.getHeight() - th) / 2, tw, ascent);
    };
    // The widening demands a gap of at least 2 pixels across or 1 pixel up and down between two
    // texts.
    const auto isClear = [&placed](juce::Rectangle<int> box) {
        const auto widened = box.expanded(2, 1);
        return std::none_of(placed.begin(), placed.end(), [&](const auto& other) { return widened.intersects(other); });
    };
    struct Label
    {
        Label(juce::String t, juce::Rectangle<int> b, juce::Justification j)
            : text(std::move(t)), box(b), justification(j)
        {
        }
        juce::String text;
        juce::Rectangle<int> box;
        juce::Justification justification;
        bool shown = false;
        juce::Rectangle<int> textArea; // where the text itself lies, once placed
    };
    // The first to come keeps its place: a label that collides stays hidden and is not moved. The
    // order of the calls to place is therefore the order of priority.
    const auto place = [&](Label& label) {
        label.textArea = textBox(label.text, label.box, label.justification);
        label.shown = isClear(label.textArea);
        if (label.shown)
            placed.push_back(label.textArea);
    };
    const auto placeInner = [&](std::vector<Label>& labels) {
        // Written as i + 1 < size because size() - 1 on an empty list would wrap round to a huge
        // unsigned number.
        for (size_t i = 1; i + 1 < labels.size(); ++i)
            place(labels[i]);
    };
    const auto placeEnds = [&](std::vector<Label>& labels) {
        if (!labels.empty())
            place(labels.front());
        // With a single label, front and back are the same one; placing it twice would make it
        // collide with itself and vanish.
        if (labels.size() > 1)
            place(labels.back());
    };

    std::vector<Label> levelLabels;
    for (float v : levelValues)
    {
        // Should the reference lie above the ceiling, the list holds the reference alone, and this
        // check leaves the axis without labels.
        if (v < ref || v > dbCeiling)
            continue;
        // The right-aligned box ends 8 pixels left of the axis at k = 1 (offset 48, width 40) and
        // is centred on the level's height.
        const auto q = screenPoint(0.0f, v, levelAxisAtBack ? depth : 0.0f, c);
        levelLabels.emplace_back(juce::String((int) v),
                                 juce::Rectangle<int>((int) q.x - ox, (int) q.y - lh / 2, lw, lh),
                                 juce::Justification::right);
        // Records the labels the axis was given, including those hidden later for lack of room;
        // drawnLabels holds the ones really drawn.
        lastPaint.levelLabels.push_back(levelLabels.back().text);
    }
    // With the level axis at the back, its lowest label sits at the same corner as the 100 %
    // label. The depth labels then go down by one label height plus a small gap, 20 pixels at k =
    // 1.
    const int drop = levelAxisAtBack ? lh + juce::roundToInt(4.0f * k) : 0;
    juce::Rectangle<int> halfBox((int) (gHalf.x - (float) ox), (int) (gHalf.y - (float) (lh / 2)) + drop, lw, lh);
    juce::Rectangle<int> fullBox((int) (d.x - (float) ox), (int) (d.y - (float) (lh / 2)) + drop, lw, lh);
    // Tests whole boxes, before anything is placed. A single hit moves both depth labels, so that
    // the two stay on the same side of the depth axis.
    bool overlap = false;
    for (const auto& label : levelLabels)
    {
        const auto widened = label.box.expanded(2, 1);
        overlap = overlap || widened.intersects(halfBox) || widened.intersects(fullBox);
    }
    auto halfJustification = juce::Justification::right;
    auto fullJustification = juce::Justification::right;
    if (overlap)
    {
        // Moved to the right of their anchors and aligned left, the texts start 6 pixels from the
        // axis at k = 1.
        const int shift = juce::roundToInt(6.0f * k);
        halfBox.setX((int) gHalf.x + shift);
        fullBox.setX((int) d.x + shift);
        halfJustification = fullJustification = juce::Justification::left;
    }
    else if (levelAxisAtBack)
    {
        // Here the far label is free of the level labels and can be centred under the corner; the
        // 50 % label stays on the left of the axis.
        fullBox.setX((int) d.x - lw / 2);
        fullJustification = juce::Justification::centred;
    }
    lastPaint.depthLabelBoxes = {halfBox, fullBox};
    lastPaint.depthLabelsMoved = overlap;

    std::vector<Label> frequencyLabels;
    for (float fq : gridFrequencies)
    {
        // A proportion below 0 is held at the left end of the axis, so the label does not drift
        // out past it.
        const auto q = screenPoint(juce::jmax(frequencyToSpectrogramProportion(fq), 0.0f), ref, 0.0f, c);
        frequencyLabels.emplace_back(
            frequencyText(fq), juce::Rectangle<int>((int) q.x - lw / 2, (int) q.y + juce::roundToInt(4.0f * k), lw, lh),
            juce::Justification::centred);
    }
    // The axes' ends first, then the depth labels (the far one first), then the values between.
    std::vector<Label> depthLabels{Label(LocaleForms::percent((juce::int64) 50), halfBox, halfJustification),
                                   Label(LocaleForms::percent((juce::int64) 100), fullBox, fullJustification)};
    placeEnds(levelLabels);
    placeEnds(frequencyLabels);
    place(depthLabels[1]);
    place(depthLabels[0]);
    placeInner(levelLabels);
    placeInner(frequencyLabels);

    // Drawn in order: the depth labels, the frequency labels, the level labels.
    for (const auto* group : {&depthLabels, &frequencyLabels, &levelLabels})
        for (const auto& label : *group)
        {
            if (!label.shown)
                continue;
            // Drawn in the full box with the same justification that textBox measured with;
            // changing one without the other would make the collision test wrong.
            g.drawText(label.text, label.box, label.justification, true);
            lastPaint.drawnLabels.push_back({label.text, label.textArea});
        }
    g.restoreState();
}

// Takes the area in this component's coordinates; an empty one means that nothing covers the
// labels. An unchanged area returns early, so repeated calls cost no repaint.
void SpectrogramComponent::setLabelsCoveredArea(juce::Rectangle<int> area)
{
    if (area == labelsCoveredArea)
        return;
    labelsCoveredArea = area;
    repaint();
}

// Works from the outside in: the range box and the left group from the left edge, Mid and Sides
// from the right edge, and the title in what remains between. The title must come after the
// buttons, since it reads their bounds.
void SpectrogramComponent::resized()
{
    if (!controlRowVisible)
    {
        // Empty bounds take the controls off the screen and out of reach of the mouse. They get
        // their places back when this runs again with the row visible.
        dbRangeBox.setBounds({});
        for (auto& button : channelButtons)
            button->setBounds({});
        titleLabel.setBounds({});
        warpSlider.setBounds({});
        return;
    }

    const int w = getWidth(), h = getHeight();
    const float s = interfaceScaleOf(w, h);
    // The row height is limited to 18 to 30 pixels, and k is taken from the limited height, not
    // from s, so the widths keep in proportion to it. At s = 1.5 the height would be 33 but
    // becomes 30, k is 1.36, and the nominal widths are 60 and 30.
    const int rh = juce::jlimit(18, 30, juce::roundToInt(22.0f * s));
    const float k = (float) rh / 22.0f;
    const int bw = juce::roundToInt(44.0f * k), nw = juce::roundToInt(22.0f * k);
    const int gap = juce::jmax(juce::roundToInt(5.0f * k), 4);
    const float fh = juce::jlimit(10.0f, 14.0f, 12.0f * k);
    const int y = 3;

    // Each term is rounded by itself. At scale 1 the box starts at 65 - 35 = 30 and is 22 wide, so
    // it ends at 52, exactly where x0 below puts the first pill.
    dbRangeBox.setBounds(juce::roundToInt(65.0f * s) - juce::roundToInt(35.0f * s), y, bw / 2, rh);
    const int x0 = juce::roundToInt(65.0f * s) - juce::roundToInt(15.0f * s) + 2;
    // The right end of the row leaves room for a margin and the space beside it: at scale 1 that
    // is 5 + 10 + 30 plus the gap of 5, so a width of 340 gives 290.
    const int re = w
                   - (juce::jlimit(4, 8, juce::roundToInt(5.0f * s)) + juce::roundToInt(10.0f * s)
                      + juce::jlimit(24, 30, juce::roundToInt(30.0f * s)))
                   - gap;

    // Each pill is at least its nominal width and wide enough for its text in the buttons' font,
    // with a little air before the rounded ends. Stereo, L and R grow to the right, Mid and Sides
    // to the left; where the row cannot hold them all, the extra widths shrink in proportion.
    const juce::Font buttonFont(fh, juce::Font::bold);
    const int padding = juce::roundToInt(8.0f * k);
    std::array<int, numChannels> widths{};
    for (int c = 0; c < numChannels; ++c)
    {
        // Channels 1 and 2 have the narrow nominal width, the others the wide one. The same test
        // is repeated below and has to change together with this one.
        const int nominal = c == 1 || c == 2 ? nw : bw;
        const auto text = channelButtons[(size_t) c]->getButtonText();
        const int needed = (int) std::ceil(buttonFont.getStringWidthFloat(text)) + padding;
        widths[(size_t) c] = juce::jmax(nominal, needed);
    }
    const int room = juce::jmax(re - x0 - 5 * gap, 0); // four gaps inside the groups, one between
    int total = 0, extra = 0;
    for (int c = 0; c < numChannels; ++c)
    {
        total += widths[(size_t) c];
        extra += widths[(size_t) c] - (c == 1 || c == 2 ? nw : bw);
    }
    if (total > room && extra > 0)
    {
        // What is left for extra widths once the nominal ones are served. With a room of 213 and
        // nominal widths of 176, keep is 37; if the extras add up to 50, a pill 20 over its
        // nominal width retains 20 * 37 / 50 = 14. The division rounds down, so the extras never
        // exceed keep. Nominal widths are not cut, even when the room is smaller.
        const int keep = juce::jmax(room - (total - extra), 0);
        for (int c = 0; c < numChannels; ++c)
        {
            const int nominal = c == 1 || c == 2 ? nw : bw;
            widths[(size_t) c] = nominal + (int) ((int64_t) (widths[(size_t) c] - nominal) * keep / extra);
        }
    }
    int x = x0;
    for (int c = 0; c < 3; ++c)
    {
        channelButtons[(size_t) c]->setBounds(x, y, widths[(size_t) c], rh);
        x += widths[(size_t) c] + gap;
    }
    // Channel 4 ends at the right edge and channel 3 stands to its left, so the two are placed in
    // reverse.
    channelButtons[4]->setBounds(re - widths[4], y, widths[4], rh);
    channelButtons[3]->setBounds(re - widths[4] - gap - widths[3], y, widths[3], rh);

    const juce::Font titleFont(fh, juce::Font::bold);
    const int tx = channelButtons[2]->getRight() + 12;
    const int available = juce::jmax(channelButtons[3]->getX() - tx - 12, 0);
    const int needed = (int) std::ceil(titleFont.getStringWidthFloat(titleLabel.getText())) + 12;
    // The title is shown only when its whole text fits with 12 pixels to spare; otherwise it is
    // hidden, not shortened.
    if (titleVisible && available >= needed)
    {
        if (titleLabel.getFont() != titleFont)
            titleLabel.setFont(titleFont);
        titleLabel.setBounds(tx, y, available, rh);
        titleLabel.setVisible(true);
        titleLabel.toFront(false);
    }
    else
    {
        titleLabel.setVisible(false);
        titleLabel.setBounds({});
    }

    // The slider sits in the lower part of its zone: its thumb keeps clear of the frequency labels
    // just above it (the "200" of the wide view).
    warpSlider.setBounds(getWarpZone().translated(0, warpSliderDrop));
    // The row at one size: fh, or the size at which every channel's text fits its pill (a longer
    // word, "MITTE", takes the others down with it rather than standing smaller than they do).
    std::vector<HorizontalButton*> row;
    for (auto& button : channelButtons)
        row.push_back(button.get());
    RowSize::shareButtons(fh, row);
}

// The zone is in fixed pixels that do not follow the interface scale: 100 columns, both ends
// included, and 20 rows counted from the bottom edge. At a height of 250 these are rows 225 to
// 244.
bool SpectrogramComponent::isInWarpZone(juce::Point<int> p) const
{
    return p.x >= 93 && p.x <= 192 && p.y >= getHeight() - 25 && p.y < getHeight() - 5;
}

void SpectrogramComponent::mouseMove(const juce::MouseEvent& event)
{
    const bool inZone = isInWarpZone(event.getPosition());
    setMouseCursor(inZone ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    // Repaints on crossing the zone's border, not on each move, because a repaint draws the whole
    // scene again.
    if (inZone != warpZoneHovered)
    {
        warpZoneHovered = inZone;
        repaint();
    }
}

// The pointer can leave the component straight from the zone without a further mouseMove, which
// would leave the highlight and the resize cursor behind.
void SpectrogramComponent::mouseExit(const juce::MouseEvent&)
{
    if (!warpZoneHovered)
        return;
    warpZoneHovered = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

void SpectrogramComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (!isInWarpZone(event.getPosition()))
    {
        // Outside the zone the base class passes the wheel on to the parent, so a surrounding view
        // can still scroll.
        juce::Component::mouseWheelMove(event, wheel);
        return;
    }
    // Turning the wheel up lowers the value: a deltaY of 0.4 takes off 0.1. The result is held
    // between -1 and 1, and the slider's listeners are told asynchronously, after this handler has
    // returned.
    const double value = juce::jlimit(-1.0, 1.0, warpSlider.getValue() - 0.25 * (double) wheel.deltaY);
    warpSlider.setValue(value, juce::sendNotificationAsync);
}

// ---- The dB range box's look ---------------------------------------------------------------------

void SpectrogramComponent::ArrowOnlyComboBoxLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool,
                                                                      int, int, int, int, juce::ComboBox& box)
{
    const float bw = (float) box.getWidth(), bh = (float) box.getHeight();
    const float h = juce::jmax(bh - 2.4f, 0.0f);
    // Each inset takes at most what is left of the height, so a very low box ends with a pill of
    // height 0 and not a negative one: for a height of 5, h is 2.6, and the insets are 2 and 0.6.
    const float t1 = juce::jmin(h, 2.0f);
    const float t2 = juce::jmin(h - t1, 2.0f);
    const juce::Rectangle<float> pill(1.2f, 1.2f + t1, juce::jmax(bw - 2.4f, 0.0f), h - t1 - t2);
    g.setColour(TC::Button::TRANSPARENT_BG);
    g.fillRoundedRectangle(pill, pill.getHeight() / 2.0f);
    g.setColour(TC::Graph::PILL_BUTTON_BORDER);
    juce::Path outline;
    outline.addRoundedRectangle(pill, pill.getHeight() / 2.0f);
    g.strokePath(outline, juce::PathStrokeType(1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour(TC::Text::PRIMARY);
    // Both strokes end in this one point, which closes the arrow. It lies below the starting
    // points, at 0.65 of the height against 0.35, so the arrow points down.
    const juce::Point<float> tip(0.5f * (float) width, 0.65f * (float) height);
    g.drawLine({{0.18f * (float) width, 0.35f * (float) height}, tip}, 2.0f);
    g.drawLine({{0.82f * (float) width, 0.35f * (float) height}, tip}, 2.0f);
}

void SpectrogramComponent::ArrowOnlyComboBoxLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width,
                                                                                 int height)
{
    g.fillAll(TC::Graph::PILL_POPUP_BG);
    g.setColour(TC::Graph::PILL_BUTTON_BORDER);
    g.drawRect(0, 0, width, height, 1);
}

// Handles separators, the highlight and the text. The unnamed parameters are ignored, so inactive
// or ticked items look like the rest, and shortcuts, icons and custom text colours are not drawn.
void SpectrogramComponent::ArrowOnlyComboBoxLookAndFeel::drawPopupMenuItem(
    juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool, bool isHighlighted, bool, bool,
    const juce::String& text, const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        const int h = juce::jmax(area.getHeight(), 0);
        // Puts a line one pixel high just above the middle: in an item 10 pixels high it lies 4
        // pixels from the top.
        const int m = juce::jmin(h, h / 2 - 1);
        g.setColour(TC::Graph::PILL_BUTTON_BORDER);
        g.fillRect(area.getX() + 5, area.getY() + m, juce::jmax(area.getWidth() - 10, 0), juce::jmin(h - m, 1));
        return;
    }
    if (isHighlighted)
    {
        g.setColour(TC::Graph::PILL_POPUP_HIGHLIGHT);
        g.fillRect(area);
    }
    g.setColour(TC::Text::PRIMARY);
    // Keep this height equal to that of getPopupMenuFont, which the menu uses to measure its
    // items; a larger one here could make texts end in an ellipsis.
    g.setFont(juce::Font(14.0f));
    g.drawText(text, area.getX() + 10, area.getY(), juce::jmax(area.getWidth() - 20, 0),
               juce::jmax(area.getHeight(), 0), juce::Justification::centredLeft, true);
}

juce::Font SpectrogramComponent::ArrowOnlyComboBoxLookAndFeel::getPopupMenuFont()
{
    return juce::Font(14.0f);
}
