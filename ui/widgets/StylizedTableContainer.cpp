/*
 * Frames a table in three layers: the container paints a rounded background, the table paints
 * itself through the container's look-and-feel, and the border is stroked after the children. The
 * colours are fields of that look-and-feel; the frame reads them when it paints, while JUCE's
 * widgets see them only once updateColors has copied them into the colour ids. A theme change
 * reloads the fields that follow the theme, copies them and repaints. The table borrows the
 * look-and-feel, so it is detached before it is let go.
 */
#include "ui/widgets/StylizedTableContainer.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/HorizontalButton.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

//==============================================================================
StylizedTableContainer::StylizedTableLookAndFeel::StylizedTableLookAndFeel()
    : backgroundColour(TC::StylizedTable::DEFAULT_BG), accentColour(TC::StylizedTable::LIGHT_ACCENT),
      textColour(TC::StylizedTable::TEXT), borderStartColour(TC::StylizedTable::BORDER_START),
      borderEndColour(TC::StylizedTable::BORDER_END)
{
    // Without this first copy the colour ids would keep the base class's colours until a theme
    // change or a setter.
    updateColors();
}

StylizedTableContainer::StylizedTableLookAndFeel::~StylizedTableLookAndFeel() = default;

// Has to run after any change to the colour fields, since setColour stores a copy. The border
// colours are not among the ids: the container reads them directly when it strokes the frame.
void StylizedTableContainer::StylizedTableLookAndFeel::updateColors()
{
    const auto clear = TC::Button::TRANSPARENT_BG;
    const auto brighterAccent = accentColour.brighter(0.2f);
    setColour(juce::ListBox::backgroundColourId, backgroundColour);
    setColour(juce::ListBox::outlineColourId, clear);
    setColour(juce::ListBox::textColourId, textColour);
    setColour(juce::TableHeaderComponent::backgroundColourId, accentColour);
    setColour(juce::TableHeaderComponent::outlineColourId, clear);
    setColour(juce::TableHeaderComponent::highlightColourId, brighterAccent);
    setColour(juce::TableHeaderComponent::textColourId, textColour);
    setColour(juce::TextEditor::backgroundColourId, backgroundColour);
    setColour(juce::TextEditor::textColourId, textColour);
    setColour(juce::TextEditor::highlightColourId, accentColour);
    setColour(juce::TextEditor::highlightedTextColourId, textColour);
    setColour(juce::TextButton::buttonColourId, accentColour);
    setColour(juce::TextButton::buttonOnColourId, brighterAccent);
    setColour(juce::TextButton::textColourOffId, textColour);
    setColour(juce::TextButton::textColourOnId, textColour);
}

void StylizedTableContainer::StylizedTableLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y,
                                                                     int width, int height, bool isScrollbarVertical,
                                                                     int thumbStartPosition, int thumbSize,
                                                                     bool isMouseOver, bool isMouseDown)
{
    // Half the bar's thickness gives track and thumb round ends: a vertical bar 8 wide gets a
    // radius of 4.
    const float radius = (float) (isScrollbarVertical ? width : height) * 0.5f;
    // The track is the thumb's own colour at alpha 0x1F, 31 of 255 or about 12 percent, so it
    // stays fainter than the thumb.
    g.setColour(TC::StylizedTable::SCROLLBAR_THUMB.withAlpha((juce::uint8) 0x1F));
    g.fillRoundedRectangle(juce::Rectangle<int>(x, y, width, height).toFloat(), radius);

    auto thumbColour = TC::StylizedTable::SCROLLBAR_THUMB;
    if (isMouseDown)
        thumbColour = thumbColour.brighter(0.3f);
    else if (isMouseOver)
        thumbColour = thumbColour.brighter(0.15f);
    // The start position and size run along the bar's length, so they stand for y and height in a
    // vertical bar and for x and width in a horizontal one.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int>(x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int>(thumbStartPosition, y, thumbSize, height);
    g.setColour(thumbColour);
    g.fillRoundedRectangle(thumb.toFloat(), radius);
}

int StylizedTableContainer::StylizedTableLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar&)
{
    // However many rows the table has, the thumb stays at least this many pixels long and can
    // still be grabbed.
    return 32;
}

void StylizedTableContainer::StylizedTableLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.setColour(TC::Button::TRANSPARENT_BG);
    g.fillRect(label.getLocalBounds());
    // While a label is edited its text editor shows the text, so only the background is painted;
    // drawing the label's text too would put it beneath the editor's.
    if (label.isBeingEdited())
    {
        g.setColour(label.findColour(juce::TextEditor::backgroundColourId));
        g.fillRect(label.getLocalBounds());
        return;
    }
    g.setColour(textColour);
    g.setFont(getLabelFont(label));
    g.drawText(label.getText(), getLabelBorderSize(label).subtractedFrom(label.getLocalBounds()),
               label.getJustificationType(), true);
}

void StylizedTableContainer::StylizedTableLookAndFeel::drawTableHeaderBackground(juce::Graphics& g,
                                                                                 juce::TableHeaderComponent& header)
{
    const auto w = (float) header.getWidth(), h = (float) header.getHeight();
    // This is the look-and-feel's own radius, separate from the container's field of the same
    // name. By default it gives 15 - 1 = 14.
    const float corner = cornerRadius - 1.0f;
    juce::Path top;
    // Only the two top corners are rounded; the lower edge stays straight where the rows begin.
    top.addRoundedRectangle(0.0f, 0.0f, w, h, corner, corner, true, true, false, false);
    g.setColour(TC::MobileUI::SUB_CARD_FILL);
    g.fillPath(top);
    g.setColour(TC::MobileUI::SUB_CARD_BORDER);
    // The dividing line is the header's last pixel row: y 29 in a header 30 high. A header of
    // height 0 gives a line of height 0, so nothing is drawn.
    g.fillRect(0, header.getHeight() - std::min(header.getHeight(), 1), header.getWidth(),
               std::min(header.getHeight(), 1));
}

void StylizedTableContainer::StylizedTableLookAndFeel::drawTableHeaderColumn(juce::Graphics& g,
                                                                             juce::TableHeaderComponent& header,
                                                                             const juce::String& columnName, int,
                                                                             int width, int height, bool, bool,
                                                                             int columnFlags)
{
    // Either sort direction counts: a sorted column has its name centred, the others have theirs
    // at the left.
    const bool sorted =
        (columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0;
    g.setColour(textColour.withAlpha((juce::uint8) 0xB8));
    // A name too wide for its column is set smaller, as the kit's buttons do, before it is squeezed;
    // and the header's names read at one size, the one the name that needs most room sets.
    const auto roomOf = [](int columnWidth) { return (float) std::max(columnWidth - 18, 0); };
    // Starts from this column's own name and width; the loop can only lower the size. Since each
    // column's call looks at all the visible ones, they arrive at a common size without storing
    // it.
    float size = HorizontalButton::fittingFontSize(columnName, roomOf(width), headerFontHeight);
    for (int i = 0; i < header.getNumColumns(true); ++i)
    {
        // The index counts visible columns only, as the loop's limit does; mixing the two ways of
        // counting would pick the wrong column once one is hidden.
        const int id = header.getColumnIdOfIndex(i, true);
        size = std::min(size, HorizontalButton::fittingFontSize(header.getColumnName(id),
                                                                roomOf(header.getColumnWidth(id)), headerFontHeight));
    }
    // Takes 9 pixels off each side, as roomOf does for the measurement: a column 100 wide leaves
    // 82, starting at x = 9.
    const int room = std::max(width - 18, 0);
    g.setFont(juce::Font(size, juce::Font::bold));
    g.drawFittedText(columnName, juce::Rectangle<int>(9, 0, room, std::max(height, 0)),
                     sorted ? juce::Justification::centred : juce::Justification::centredLeft, 1);
}

//==============================================================================
StylizedTableContainer::StylizedTableContainer() : tableLookAndFeel(std::make_unique<StylizedTableLookAndFeel>())
{
    // This already calls resized, which returns early because there is no table yet.
    setSize(400, 300);
}

StylizedTableContainer::~StylizedTableContainer()
{
    // The table lets go of the look-and-feel and is destroyed here, while the look-and-feel still
    // exists.
    if (table != nullptr)
        table->setLookAndFeel(nullptr);
    table.reset();
}

void StylizedTableContainer::setTableListBox(std::unique_ptr<juce::TableListBox> newTable)
{
    if (table != nullptr)
    {
        // The old table is detached and removed while it is still alive; the assignment below
        // destroys it.
        table->setLookAndFeel(nullptr);
        removeChildComponent(table.get());
    }
    table = std::move(newTable);
    if (table == nullptr)
        return;
    table->setLookAndFeel(tableLookAndFeel.get());
    addAndMakeVisible(*table);
    // Adopting a table does not change the container's size, so no layout would follow by itself
    // and the new table would keep the bounds it came with.
    resized();
}

void StylizedTableContainer::setBorderGradient(const juce::ColourGradient& gradient)
{
    borderGradient = gradient;
    // Without this the next theme change would also reload the border's theme colours; the stored
    // gradient takes precedence over them when painting.
    followThemeBorder = false;
    repaint();
}

void StylizedTableContainer::setBackgroundColour(juce::Colour colour)
{
    // Cleared so that applyThemeColours leaves the fixed colour alone from now on.
    followThemeBackground = false;
    tableLookAndFeel->backgroundColour = colour;
    tableLookAndFeel->updateColors();
    repaint();
}

// Reloads the fields and the colour ids but repaints nothing; refreshThemeColours adds the
// repaints.
void StylizedTableContainer::applyThemeColours()
{
    auto& lf = *tableLookAndFeel;
    if (followThemeBackground)
        lf.backgroundColour = TC::StylizedTable::DEFAULT_BG;
    if (followThemeAccent)
        lf.accentColour = TC::StylizedTable::LIGHT_ACCENT;
    if (followThemeBorder)
    {
        lf.borderStartColour = TC::StylizedTable::BORDER_START;
        lf.borderEndColour = TC::StylizedTable::BORDER_END;
    }
    if (followThemeText)
        lf.textColour = TC::StylizedTable::TEXT;
    lf.updateColors();
}

void StylizedTableContainer::refreshThemeColours()
{
    // The colours come first, so that the repaints asked for below find the new ones.
    applyThemeColours();
    if (table != nullptr)
    {
        table->repaint();
        table->getHeader().repaint();
    }
    repaint();
}

void StylizedTableContainer::paint(juce::Graphics& g)
{
    g.setColour(tableLookAndFeel->backgroundColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerRadius);
}

void StylizedTableContainer::paintOverChildren(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The fallback is built on each paint, so it takes the theme's current border colours and the
    // present size.
    juce::ColourGradient gradient = borderGradient.value_or(juce::ColourGradient(
        tableLookAndFeel->borderStartColour, 0.0f, 0.0f, tableLookAndFeel->borderEndColour, w, h, false));
    // Only the colours and the radial flag of an owner's gradient count: it runs corner to corner.
    gradient.point1 = {0.0f, 0.0f};
    gradient.point2 = {w, h};
    const float t = borderThickness;
    g.setGradientFill(gradient);
    // A stroke is centred on its outline, so the outline moves in by half the thickness to keep
    // the whole line inside: at 1.4 it starts at 0.7 and is 1.4 narrower than the component.
    g.drawRoundedRectangle(t * 0.5f, t * 0.5f, std::max(w - t, 0.0f), std::max(h - t, 0.0f), cornerRadius, t);
}

void StylizedTableContainer::resized()
{
    if (table == nullptr)
        return;
    // Keeps the table clear of the border with 2 pixels to spare: 1.4 rounds up to 2, giving an
    // inset of 4, so a frame of 400 by 300 holds a table of 392 by 292. A new thickness takes
    // effect here only at the next layout.
    const int inset = (int) std::ceil(borderThickness) + 2;
    table->setBounds(inset, inset, std::max(getWidth() - 2 * inset, 0), std::max(getHeight() - 2 * inset, 0));
}
