/*
 * Draws standard JUCE controls in the app's palette. The constructor fills the colour table that
 * JUCE's own drawing looks up, while the overridden draw methods take most of their colours
 * straight from the palette constants. JUCE calls these methods during painting with positions
 * already worked out in pixels or, for the rotary slider, as a proportion. drawToggleButton passes
 * its box on to drawTickBox, and drawLinearSlider asks isInControlPanel which of two sizes to use.
 */
#include "ui/dialogs/AppDesLookAndFeel.h"
#include "ui/widgets/FocusedCaret.h"
#include "ui/widgets/TextFit.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

AppDesLookAndFeel::AppDesLookAndFeel()
    : textButtonFont(juce::Font::getDefaultSansSerifFontName(), 18.0f, juce::Font::plain)
{
    // Alpha 0x4C is 76 of 255, about 30 percent, so what lies behind lists and menus shows
    // through. The tooltip background further down uses 0xCF, about 81 percent, which keeps its
    // text readable over busy content.
    const auto dim = TC::DialogOverlay::BACKGROUND.withAlpha((juce::uint8) 0x4C);
    setColour(juce::PopupMenu::backgroundColourId, dim);
    setColour(juce::PopupMenu::textColourId, TC::Text::PRIMARY);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, TC::TYDataViz::POPUP_HIGHLIGHT_BG);
    setColour(juce::PopupMenu::highlightedTextColourId, TC::Text::PRIMARY);
    setColour(juce::PopupMenu::headerTextColourId, TC::CorePalette::ACCENT_PINK);
    setColour(juce::ComboBox::backgroundColourId, dim);
    setColour(juce::ComboBox::textColourId, TC::Text::PRIMARY);
    setColour(juce::ComboBox::outlineColourId, TC::CorePalette::TRACK_GRAY);
    setColour(juce::ComboBox::buttonColourId, TC::CorePalette::ACCENT_PINK);
    setColour(juce::ComboBox::arrowColourId, TC::Text::PRIMARY);
    setColour(juce::ComboBox::focusedOutlineColourId, TC::CorePalette::ACCENT_PINK);
    setColour(juce::ScrollBar::thumbColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0x4C));
    setColour(juce::ScrollBar::trackColourId, TC::Button::TRANSPARENT_BG);
    setColour(juce::TooltipWindow::textColourId, TC::Text::PRIMARY);
    setColour(juce::TooltipWindow::backgroundColourId, TC::DialogOverlay::BACKGROUND.withAlpha((juce::uint8) 0xCF));
    setColour(juce::TooltipWindow::outlineColourId, TC::CorePalette::ACCENT_PINK);
}

AppDesLookAndFeel::~AppDesLookAndFeel() = default;

void AppDesLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                      bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    // The thumb fills the bar's full thickness; start and size apply only along the scrolling
    // direction.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int>(x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int>(thumbStartPosition, y, thumbSize, height);
    // Half the thickness gives fully round ends: a bar 8 px wide gets a radius of 4.
    const float corner = (float) (isScrollbarVertical ? width : height) * 0.5f;
    // The limit itself still counts as visible: a thumb of 150 px is pink, one of 151 px is filled
    // with the transparent colour.
    g.setColour(thumbSize <= longestVisibleThumb ? TC::CorePalette::ACCENT_PINK : TC::Button::TRANSPARENT_BG);
    g.fillRoundedRectangle(thumb.toFloat(), corner);
}

juce::Font AppDesLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    // The same size at any button height, so a low button does not shrink its font here.
    return textButtonFont;
}

void AppDesLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // The box side, and also the font height of the label: a button 16 px high gives 12, and from
    // 20 px upwards it stays at 15.
    const float s = std::min(0.75f * (float) button.getHeight(), 15.0f);
    drawTickBox(g, button, 4.0f, ((float) button.getHeight() - s) * 0.5f, s, s, button.getToggleState(),
                button.isEnabled(), highlighted, down);

    auto colour = button.findColour(juce::ToggleButton::textColourId);
    if (!button.isEnabled())
        colour = colour.withMultipliedAlpha(0.5f);
    g.setColour(colour);
    // The box starts at 4 px, so with a side of 15 it ends at 19 and the text begins at 25, which
    // leaves a gap of 6 px.
    const auto area = button.getLocalBounds().withTrimmedLeft(juce::roundToInt(s) + 10).withTrimmedRight(2);
    // As many lines as fit the height: 40 px with a font of 15 gives 2, and 16 px with a font of
    // 12 gives 1.
    TextFit::draw(g, button.getButtonText(), area.toFloat(), juce::Font(s), juce::Justification::centredLeft,
                  std::max(1, (int) ((float) area.getHeight() / s)), &button);
}

// The enabled, hover and pressed flags are left unnamed, so the box shows nothing but whether it
// is ticked.
void AppDesLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                    bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> box(x, y, w, h);
    g.setColour(ticked ? TC::CorePalette::ACCENT_PINK : TC::TYDataViz::SLIDER_TRACK_GRAY);
    g.drawRoundedRectangle(box, 3.0f, ticked ? 1.5f : 1.0f);
    if (!ticked)
        return;
    const auto tick = getTickShape(0.75f);
    // The tick is inset by 2 px at the sides and 3 px above and below: a box of 15 leaves 11 by 9.
    // A box up to 4 px wide or 6 px high leaves nothing, and the method then returns before
    // scaling a path into an empty area.
    const juce::Rectangle<float> inside(x + 2.0f, y + 3.0f, std::max(w - 4.0f, 0.0f), std::max(h - 6.0f, 0.0f));
    if (inside.isEmpty())
        return;
    g.setColour(TC::CorePalette::ACCENT_PINK);
    // With false the tick does not keep its proportions but stretches to fill the whole inset
    // area.
    g.fillPath(tick, tick.getTransformToScaleToFit(inside, false));
}

bool AppDesLookAndFeel::isInControlPanel(const juce::Component& slider)
{
    // The walk starts at the parent, so the slider's own name does not count.
    for (auto* ancestor = slider.getParentComponent(); ancestor != nullptr; ancestor = ancestor->getParentComponent())
    {
        const auto& name = ancestor->getName();
        // The match is case-sensitive. A slider inside "Low Pass Control" is not decided by that
        // ancestor, but a "Control Panel" further up still makes the result true.
        if (name.contains("Control") && !name.contains("Pass"))
            return true;
    }
    return false;
}

void AppDesLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                         float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool controlPanel = isInControlPanel(slider);
    // Styles not listed here are laid out as vertical.
    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                            || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    // A share of the space across the track, with a cap. At a height of 20 a horizontal track is 8
    // px thick in a control panel and 4 px elsewhere; at a height of 10 it is 6 and 3.
    const float thickness =
        std::min((controlPanel ? 0.6f : 0.3f) * (float) (horizontal ? height : width), controlPanel ? 8.0f : 4.0f);
    // The start is the low end of the range: left for horizontal, bottom for vertical, so that the
    // value line grows to the right or upwards.
    const juce::Point<float> start = horizontal
                                         ? juce::Point<float>((float) x, (float) y + (float) height * 0.5f)
                                         : juce::Point<float>((float) x + (float) width * 0.5f, (float) (y + height));
    const juce::Point<float> end =
        horizontal ? juce::Point<float>((float) (x + width), start.y) : juce::Point<float>(start.x, (float) y);
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::mitered;
    const juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::rounded;

    juce::Path track;
    track.startNewSubPath(start);
    track.lineTo(end);
    g.setColour(TC::TYDataViz::SLIDER_TRACK_GRAY.withAlpha((juce::uint8) 0x66));
    g.strokePath(track, juce::PathStrokeType(thickness, joint, cap));

    // A disabled slider loses only its value line; track, marks and thumb are still drawn.
    if (slider.isEnabled())
    {
        juce::Path value;
        value.startNewSubPath(start);
        // sliderPos is already a pixel coordinate along the track, not a proportion, so it is used
        // unscaled.
        value.lineTo(horizontal ? juce::Point<float>(sliderPos, start.y) : juce::Point<float>(start.x, sliderPos));
        g.setColour(TC::CorePalette::ACCENT_PINK);
        g.strokePath(value, juce::PathStrokeType(0.8f * thickness, joint, cap));
    }

    g.setColour(TC::CorePalette::TRACK_GRAY.withAlpha((juce::uint8) 0x99));
    // Five marks at the quarters of the track: from 0 to 200 they stand at 0, 50, 100, 150 and
    // 200. They lie 8 to 14 px beside the line.
    for (int i = 0; i <= 4; ++i)
    {
        const auto at = start + (end - start) * ((float) i * 0.25f);
        if (horizontal)
            g.fillRoundedRectangle(at.x, start.y + 8.0f, 1.2f, 6.0f, 0.5f);
        else
            g.fillRoundedRectangle(start.x + 8.0f, at.y, 6.0f, 1.2f, 0.5f);
    }

    const float diameter = controlPanel ? 12.0f : 8.0f;
    // The thumb's centre lies 10 px beside the track, over the row of marks. It is drawn after
    // them so that it covers the marks it passes.
    const juce::Point<float> centre = horizontal
                                          ? juce::Point<float>(sliderPos, (float) y + (float) height * 0.5f + 10.0f)
                                          : juce::Point<float>((float) x + (float) width * 0.5f + 10.0f, sliderPos);
    const auto thumb = juce::Rectangle<float>(diameter, diameter).withCentre(centre);
    g.setColour(TC::TYDataViz::SLIDER_THUMB_FILL);
    g.fillEllipse(thumb);
    g.setColour(TC::TYDataViz::SLIDER_THUMB_OUTLINE);
    g.drawEllipse(thumb, 1.2f);
    // Leaves a pink dot of 6 px in the large thumb and 2 px in the small one.
    const float inner = std::max(diameter - 6.0f, 0.0f);
    g.setColour(TC::CorePalette::ACCENT_PINK);
    g.fillEllipse(juce::Rectangle<float>(inner, inner).withCentre(centre));
}

void AppDesLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                         juce::Slider& slider)
{
    // A margin of 10 px on each side, held at zero for sliders smaller than 20 px.
    const juce::Rectangle<float> area((float) x + 10.0f, (float) y + 10.0f, (float) std::max(width - 20, 0),
                                      (float) std::max(height - 20, 0));
    const auto centre = area.getCentre();
    // A 100 by 100 slider leaves an area of 80 and a radius of about 30.8. Half the background
    // stroke adds 3.9, so the ring stays inside the area.
    const float radius = std::min(area.getWidth(), area.getHeight()) / 2.6f;
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::rounded;

    juce::Path background;
    background.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour(TC::CorePalette::TRACK_GRAY.withAlpha((juce::uint8) 0x4C));
    g.strokePath(background, juce::PathStrokeType(7.8f, joint, cap));

    if (!slider.isEnabled())
        return;
    // Maps the proportion to an angle: from 1.2 pi to 2.8 pi, a value of 0.5 gives 2 pi, which
    // points straight up.
    const float toAngle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    juce::Path value;
    value.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle, toAngle, true);
    g.setColour(TC::CorePalette::ACCENT_PINK);
    g.strokePath(value, juce::PathStrokeType(6.8f, joint, cap));

    // JUCE measures arc angles clockwise from twelve o'clock, while cos and sin start at three
    // o'clock, hence the quarter turn subtracted. At 2 pi the tip is exactly one radius above the
    // centre.
    const juce::Point<float> tip(centre.x + radius * std::cos(toAngle - juce::MathConstants<float>::halfPi),
                                 centre.y + radius * std::sin(toAngle - juce::MathConstants<float>::halfPi));
    g.setColour(TC::CorePalette::NEAR_BLACK);
    g.fillEllipse(juce::Rectangle<float>(3.5f, 3.5f).withCentre(tip));
}

juce::CaretComponent* AppDesLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    return makeFocusedCaret(keyFocusOwner);
}
