/*
 * Draws a warning and its link as one centred paragraph and treats the whole component as the
 * click area. Painting asks for a layout at the current width, which is built on demand and then
 * reused. Colours are baked into that layout, so hover changes must invalidate it as well as
 * repaint. Change the texts through setTexts, which does both.
 */
#include "mobile/pages/InlineWarningLink.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

#include <cmath>

void InlineWarningLink::setTexts(const juce::String& newMessage, const juce::String& newLinkText)
{
    message = newMessage;
    linkText = newLinkText;
    layoutValid = false;
    repaint();
}

const juce::TextLayout& InlineWarningLink::layoutForWidth(float width) const
{
    // Compared with the width last built, not last requested, so small steps cannot add up: built
    // at 200, a request for 200.4 reuses the layout and 200.8 rebuilds it.
    if (layoutValid && std::abs(layoutWidth - width) <= 0.5f)
        return layout;
    const juce::Font sentenceFont(fontHeight, juce::Font::bold);
    const juce::Font linkFont(fontHeight, juce::Font::bold | juce::Font::underlined);
    const auto danger = Theme::readableText(TemplateConstantsV2::Status::DANGER);
    auto linkColour = danger;
    if (hovered)
    {
        // Shrinks each channel's distance to 255 to about 74 percent: 0 becomes 66, while 255
        // stays 255.
        auto lighten = [](juce::uint8 c) { return (juce::uint8)(int) (255.0f - (255.0f - (float) c) * 0.7407407f); };
        linkColour = juce::Colour(lighten(danger.getRed()), lighten(danger.getGreen()), lighten(danger.getBlue()),
                                  danger.getAlpha());
    }
    juce::AttributedString text;
    text.setLineSpacing(2.0f);
    text.setJustification(juce::Justification::centred);
    text.setWordWrap(juce::AttributedString::byWord);
    // The framework's layout breaks at any space: a figure keeps its unit and a quoted name its
    // words ("(0 дБ)", «Нейтрально»).
    if (message.isNotEmpty())
        text.append(TextFit::withUnbreakableSpaces(linkText.isNotEmpty() ? message + " " : message), sentenceFont,
                    danger);
    // The link reads as one control: its words stay on one line where they are few.
    const auto nbsp = juce::String::charToString((juce::juce_wchar) 0x00A0);
    // Up to 32 characters, every space becomes non-breaking; a longer link may wrap, or it could
    // overrun a narrow component.
    if (linkText.isNotEmpty())
        text.append(linkText.length() <= 32 ? linkText.replace(" ", nbsp) : TextFit::withUnbreakableSpaces(linkText),
                    linkFont, linkColour);
    layout = juce::TextLayout();
    // The huge height leaves width as the only limit on the text.
    layout.createLayout(text, width, 10000000.0f);
    layoutWidth = width;
    layoutValid = true;
    return layout;
}

void InlineWarningLink::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    layoutValid = false;
    repaint();
}

void InlineWarningLink::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    layoutValid = false;
    repaint();
}

void InlineWarningLink::mouseUp(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // JUCE sends the release to the component where the press began, even when the pointer has
    // left it, so the position is tested too. At width 100, x from 0 to 99 counts.
    if (!e.mouseWasDraggedSinceMouseDown() && p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight() && onClick)
        onClick();
}

void InlineWarningLink::paint(juce::Graphics& g)
{
    if ((message.isEmpty() && linkText.isEmpty()) || getWidth() < 1)
        return;
    layoutForWidth((float) getWidth()).draw(g, getLocalBounds().toFloat());
}

void InlineWarningLink::resized()
{
    layoutValid = false;
}
