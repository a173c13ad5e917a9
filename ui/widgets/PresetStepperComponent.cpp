/*
 * Steps through the owner's list of presets: a press or a call to stepAndLoad() picks an index,
 * loadCurrent() hands that entry's file to the installed loader, and the result decides the
 * dimming of the name and whether onPresetLoaded is called. Two flags drive the look:
 * hasLoadedPreset, set by a mouse press, lifts the veil from the arrows, and currentEntryInUse
 * records how the last load went. resized() computes the three areas that both mouse handling and
 * painting use, so the hit areas and the drawing stay together.
 */
#include "ui/widgets/PresetStepperComponent.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/PresetStepperDataSource.h"
#include "ui/theme/SvgIcon.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
juce::String chevronSvg(const char* pathData)
{
    return juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                        "<path fill=\"#FFFFFF\" d=\"")
           + pathData + "\"/></svg>";
}
} // namespace

PresetStepperComponent::PresetStepperComponent(const ParameterModel& parametersToUse) : parameters(parametersToUse)
{
    transparentBackground = true;
    repaint();
    borderThickness = 0.0f;
    repaint();
    setBufferedToImage(true);

    nameLabel.setFont(nameFont);
    nameLabel.setJustification(juce::Justification::centred);
    nameLabel.setThemeColour([] { return TC::Text::PRIMARY; });
    nameLabel.setPlaceholderText(juce::String::fromUTF8("\xe2\x80\x94"));
    nameLabel.placeholderAlpha = 1.0f;
    nameLabel.repaint();
    addAndMakeVisible(nameLabel);
    updateNameLabel();

    previousIconSvg = chevronSvg("M11.67 3.87L9.9 2.1 0 12l9.9 9.9 1.77-1.77L3.54 12z");
    nextIconSvg = chevronSvg("M12.33 20.13L14.1 21.9 24 12l-9.9-9.9-1.77 1.77L20.46 12z");
    refreshThemeColours();
}

PresetStepperComponent::~PresetStepperComponent() = default;

// A tint is fixed when the drawable is made, so a theme change rebuilds both chevrons from the
// kept SVG text. The constructor has to fill those two texts before it calls this.
void PresetStepperComponent::refreshThemeColours()
{
    previousIcon = Theme::SvgIcon::createTintedDrawableFromSvg(previousIconSvg, TC::Text::PRIMARY);
    nextIcon = Theme::SvgIcon::createTintedDrawableFromSvg(nextIconSvg, TC::Text::PRIMARY);
    nameLabel.refreshThemeColours();
    repaint();
}

void PresetStepperComponent::updateNameLabel()
{
    juce::String text;
    // Index 0 with the name "Warm [id=7]" gives "1. Warm". Without a valid index the text stays
    // empty.
    if (hasCurrentEntry())
        text = juce::String(currentIndex + 1) + ". "
               + PresetStepperEntry::displayName(entries[(size_t) currentIndex].name);
    nameLabel.setText(text);

    const bool dimmed = !hasLoadedPreset || !currentEntryInUse;
    if (nameLabel.dimmed != dimmed || !juce::approximatelyEqual(nameLabel.dimAlpha, 0.35f))
    {
        nameLabel.dimmed = dimmed;
        nameLabel.dimAlpha = 0.35f;
        nameLabel.repaint();
    }
}

void PresetStepperComponent::setCurrentIndex(int index)
{
    if (index < 0 || index >= (int) entries.size())
        return;
    currentIndex = index;
    // Nothing has tried to load the new entry yet, so a failure of the entry shown before must not
    // dim it.
    currentEntryInUse = true;
    updateNameLabel();
    repaint();
}

// Needs a valid currentIndex, as it does not check: stepAndLoad() refuses an empty list first, and
// the mouse handlers ask hasCurrentEntry().
void PresetStepperComponent::loadCurrent()
{
    const auto& entry = entries[(size_t) currentIndex];
    // A preset that does not load is shown as not in use and reported to nobody.
    currentEntryInUse = PresetStepperDataSource::loadPresetSoft(entry.file, parameters).isEmpty();
    updateNameLabel();
    repaint();
    if (currentEntryInUse && onPresetLoaded)
        onPresetLoaded(currentIndex, entries[(size_t) currentIndex]);
}

void PresetStepperComponent::stepAndLoad(int direction)
{
    const int n = (int) entries.size();
    if (n == 0)
        return;
    // With five entries, next from 4 gives 5 % 5 = 0 and previous from 0 gives 4 % 5 = 4. From the
    // initial -1, next starts at 0. The modulo also brings an index left over from a longer list
    // back into range.
    currentIndex = direction >= 1 ? (currentIndex + 1) % n : ((currentIndex + n - 1) % n + n) % n;
    loadCurrent();
}

void PresetStepperComponent::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Centres the 36 px buttons vertically and keeps the same margin at the sides: a height of 40
    // gives a pad of 2.
    const float pad = (h - 36.0f) * 0.5f;
    previousBounds = {pad, pad, 36.0f, 36.0f};
    nextBounds = {w - 36.0f - pad, pad, 36.0f, 36.0f};
    const float x0 = std::min(w, 40.0f);
    // The name gets what is left after 40 px at either end. At a width of 200 that is 120; at 60
    // it is 20 - min(20, 40) = 0, never negative.
    const float width = (w - x0) - std::min(w - x0, 40.0f);
    nameBounds = {x0, 0.0f, width, h};
    nameLabel.setBounds(nameBounds.toNearestInt());
}

void PresetStepperComponent::mouseMove(const juce::MouseEvent& e)
{
    const bool previous = previousBounds.contains(e.position);
    const bool next = nextBounds.contains(e.position);
    if (previous != previousHovered || next != nextHovered)
    {
        previousHovered = previous;
        nextHovered = next;
        repaint();
    }
}

void PresetStepperComponent::mouseExit(const juce::MouseEvent&)
{
    if (previousHovered || nextHovered)
    {
        previousHovered = nextHovered = false;
        repaint();
    }
}

void PresetStepperComponent::mouseDown(const juce::MouseEvent& e)
{
    if (previousBounds.contains(e.position))
    {
        // Set before the load, because updateNameLabel() reads it on the way to decide whether the
        // name is dimmed.
        hasLoadedPreset = true;
        stepAndLoad(-1);
    }
    else if (nextBounds.contains(e.position))
    {
        hasLoadedPreset = true;
        stepAndLoad(1);
    }
    else if (nameBounds.contains(e.position) && hasCurrentEntry())
    {
        hasLoadedPreset = true;
        loadCurrent();
    }
}

void PresetStepperComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (nameBounds.contains(e.position) && hasCurrentEntry())
        loadCurrent();
}

void PresetStepperComponent::drawArrowButton(juce::Graphics& g, const juce::Rectangle<float>& area,
                                             juce::Drawable* icon, bool highlighted, int direction)
{
    namespace B = TC::Button;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // For a 36 px area d is -2, so this base disc is 32 px wide and centred under the body drawn
    // next.
    const float d = (32.0f - w) * 0.5f;
    g.setColour(B::DARK_FILL);
    g.fillEllipse(x - d, y - d, std::max(w + 2.0f * d, 0.0f), std::max(h + 2.0f * d, 0.0f));

    // The inset of 0.7 is half the 1.4 px outline, which is stroked along this edge and so reaches
    // just to the border of the area.
    const juce::Rectangle<float> body(x + 0.7f, y + 0.7f, std::max(w - 1.4f, 0.0f), std::max(h - 1.4f, 0.0f));
    g.setGradientFill(highlighted ? WidgetColours::diagonal(B::NESTED_HOVER_FILL_1, B::NESTED_HOVER_FILL_2, area)
                                  : WidgetColours::diagonal(B::DARK_FILL, B::DARK_FILL, area));
    g.fillEllipse(body);
    g.setGradientFill(highlighted ? WidgetColours::diagonal(B::BORDER_HOVER_1, B::BORDER_HOVER_2, area)
                                  : WidgetColours::diagonal(B::BORDER_NORMAL_1, B::BORDER_NORMAL_2, area));
    g.drawEllipse(body, 1.4f);

    // The chevron is painted from a retinted copy, leaving the stored icon as it is. Without an
    // icon or a copy the button is drawn bare.
    if (icon != nullptr)
        if (auto copy = Theme::SvgIcon::createRetintedCopy(icon, B::ICON_COLOR))
            copy->drawWithin(
                g,
                {x + 7.0f - 2.0f * (float) direction, y + 7.0f, std::max(w - 14.0f, 0.0f), std::max(h - 14.0f, 0.0f)},
                juce::RectanglePlacement::centred, 1.0f);
}

void PresetStepperComponent::paintContent(juce::Graphics& g)
{
    const auto veil = TC::DialogOverlay::BACKGROUND.withAlpha((juce::uint8) 0x99);
    const auto paintButton = [&](const juce::Rectangle<float>& area, juce::Drawable* icon, bool hovered,
                                 int direction) {
        juce::Graphics::ScopedSaveState saved(g);
        if (!hasLoadedPreset)
            g.reduceClipRegion(area.toNearestInt());
        // A veiled arrow does not light up under the mouse, although the hover flags are still
        // tracked.
        drawArrowButton(g, area, icon, hovered && hasLoadedPreset, direction);
        if (!hasLoadedPreset)
        {
            g.setColour(veil);
            g.fillEllipse(area);
        }
    };
    // The sign here names the side the chevron moves to and is the reverse of stepAndLoad()'s: 1
    // puts the previous chevron at x + 5, -1 puts the next one at x + 9.
    paintButton(previousBounds, previousIcon.get(), previousHovered, 1);
    paintButton(nextBounds, nextIcon.get(), nextHovered, -1);
}
