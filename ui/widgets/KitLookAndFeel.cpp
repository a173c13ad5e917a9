/*
 * Places the text of labels, text buttons and toggle buttons through the kit's fit rule. Each draw
 * method works out a text box, a colour and a line limit from the component's current state and
 * hands them to TextFit, which draws the text. A label attached on the left of a control is also
 * measured against the other such captions of its parent, so its size depends on its siblings.
 * Nothing is kept between calls: the column is gathered again each time a caption is drawn.
 */
#include "ui/widgets/KitLookAndFeel.h"

#include "ui/widgets/RowSize.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <limits>
#include <vector>

void KitLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    if (!label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds()).toFloat();
        auto font = getLabelFont(label);
        auto justification = label.getJustificationType();
        const auto isCaption = [](juce::Label* l) {
            return l != nullptr && l->isVisible() && l->getAttachedComponent() != nullptr && l->isAttachedOnLeft();
        };
        // The column is gathered from the parent's children, so it includes this label too. Hidden
        // captions and labels not attached on the left are passed over and cannot shrink the
        // others.
        if (auto* parent = label.getParentComponent(); parent != nullptr && isCaption(&label))
        {
            std::vector<RowSize::Text> column;
            for (auto* child : parent->getChildren())
                if (auto* caption = dynamic_cast<juce::Label*>(child); isCaption(caption))
                    column.push_back({caption->getText(),
                                      getLabelBorderSize(*caption).subtractedFrom(caption->getLocalBounds()).toFloat(),
                                      getLabelFont(*caption), std::numeric_limits<int>::max()});
            // Starts from this label's own font height. The comparison that follows allows 0.01 of
            // rounding error, so that a caption whose own fit equals the column's size is not
            // treated as larger.
            const float size = RowSize::of(font.getHeight(), column);
            // The caption that sets the column's size keeps its own font, so that it is laid out
            // as it would be alone; the others take that size.
            if (fittedLabelSize(label) > size + 0.01f)
                font = font.withHeight(size);
            // Every line of a caption set against its control.
            justification = juce::Justification(justification.getOnlyVerticalFlags() | juce::Justification::right);
        }
        TextFit::draw(g, label.getText(), area, font, justification, std::numeric_limits<int>::max(), &label);
        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    g.drawRect(label.getLocalBounds());
}

// Must use the same border, font and unlimited line count as drawLabel, since drawLabel compares
// this result with the column's size.
float KitLookAndFeel::fittedLabelSize(juce::Label& label)
{
    const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds()).toFloat();
    return TextFit::layout(label.getText(), getLabelFont(label), area.getWidth(), area.getHeight(),
                           std::numeric_limits<int>::max())
        .font.getHeight();
}

void KitLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont(button, button.getHeight());
    g.setColour(
        button
            .findColour(button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    // At most 4 pixels, less on a low button: a height of 10 gives 3.
    const int yIndent = std::min(4, button.proportionOfHeight(0.3f));
    const int cornerSize = std::min(button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.6f);
    // A side joined to another button gets a smaller indent. For a 100 by 30 button with a font
    // height of 16, cornerSize is 15 and fontHeight 10, so a free side gets 2 + 7 = 9 and a joined
    // side 2 + 3 = 5.
    const int leftIndent = std::min(fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min(fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;
    if (textWidth > 0)
        TextFit::draw(g, button.getButtonText(),
                      juce::Rectangle<int>(leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2).toFloat(),
                      font, juce::Justification::centred, 2, &button);
}

void KitLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                      bool shouldDrawButtonAsDown)
{
    const auto fontSize = std::min(15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;
    drawTickBox(g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    g.setColour(
        button.findColour(juce::ToggleButton::textColourId).withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    // The text starts past the tick box, which stands 4 pixels in. At a height of 16 the font is
    // 12 and the tick 13.2 wide, ending at 17.2, and the text begins at 23. The line limit is the
    // number of whole font heights that fit: a height of 40 with font 15 gives 2, and a very low
    // button still gets 1.
    const auto area = button.getLocalBounds().withTrimmedLeft(juce::roundToInt(tickWidth) + 10).withTrimmedRight(2);
    TextFit::draw(g, button.getButtonText(), area.toFloat(), juce::Font(fontSize), juce::Justification::centredLeft,
                  std::max(1, (int) ((float) area.getHeight() / fontSize)), &button);
}
