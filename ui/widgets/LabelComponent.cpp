/*
 * Shows one text in either of two ways: through a child label, or in wrapped mode through a text
 * layout that the component paints itself. The setters update the child label and mark the layout
 * as out of date, and the layout is rebuilt only when painting or measuring asks for it. The text
 * itself lives in the child label, even while that label is hidden. The colour is stored with a
 * theme role, from which refreshThemeColours works it out again.
 */
#include "ui/widgets/LabelComponent.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/TextFit.h"
#include "ui/widgets/WidgetColours.h"

#include <cmath>

namespace TC = TemplateConstantsV2;

namespace
{
// Reads the theme's colour on each call, so a refresh sees the current value. Custom and unknown
// roles give transparent black, so callers check for Custom first.
juce::Colour roleColour(int role)
{
    switch (role)
    {
        case LabelComponent::Primary: return TC::Text::PRIMARY;
        case LabelComponent::Secondary: return TC::Text::SECONDARY;
        case LabelComponent::Hint: return TC::Text::HINT;
        case LabelComponent::Label: return TC::Text::LABEL;
        case LabelComponent::AccentPink: return TC::CorePalette::ACCENT_PINK;
        default: return {};
    }
}
} // namespace

LabelComponent::LabelComponent() : LabelComponent("Label") {}

LabelComponent::LabelComponent(const juce::String& text) : textColour(TC::Text::PRIMARY)
{
    setBufferedToImage(true);
    label.setBufferedToImage(true);
    addAndMakeVisible(label);
    // The underline flag is kept apart from the font and applied to it again here and in setFont.
    font.setUnderline(underline);
    label.setFont(font);
    label.setColour(juce::Label::textColourId, textColour);
    label.setJustificationType(justification);
    label.setText(text, juce::dontSendNotification);
}

LabelComponent::~LabelComponent() = default;

void LabelComponent::markLayoutDirty()
{
    layoutDirty = true;
}

void LabelComponent::setText(const juce::String& text)
{
    if (label.getText() == text)
        return;
    label.setText(text, juce::dontSendNotification);
    markLayoutDirty();
    repaint();
}

void LabelComponent::setTextColour(juce::Colour colour)
{
    // Setting the colour already shown leaves the role as it is.
    if (colour == textColour)
        return;
    textAlpha = (float) colour.getAlpha() / 255.0f;
    themeTextRole = Custom;
    // Walks the roles in enum order, which relies on their values being consecutive. If two roles
    // share a colour, the first one wins.
    for (int role = Primary; role <= AccentPink; ++role)
        if (roleColour(role).withAlpha((juce::uint8) 255) == colour.withAlpha((juce::uint8) 255))
        {
            themeTextRole = role;
            break;
        }
    textColour = colour;
    label.setColour(juce::Label::textColourId, colour);
    // The layout stores the colour in its text runs, so a change of colour also needs a rebuild.
    markLayoutDirty();
    repaint();
}

juce::Colour LabelComponent::getThemeTextColour() const
{
    if (themeTextRole == Custom)
        return textColour;
    return WidgetColours::withAlphaFloat(roleColour(themeTextRole), textAlpha);
}

void LabelComponent::refreshThemeColours()
{
    if (themeTextRole == Custom)
        return;
    const auto current = getThemeTextColour();
    if (current == textColour)
        return;
    textColour = current;
    label.setColour(juce::Label::textColourId, current);
    markLayoutDirty();
    repaint();
}

void LabelComponent::setFont(const juce::Font& newFont)
{
    if (newFont == font && newFont.isUnderlined() == underline)
        return;
    font = newFont;
    // The component's own flag overrides whatever underline the given font carries.
    font.setUnderline(underline);
    label.setFont(font);
    markLayoutDirty();
    repaint();
}

void LabelComponent::setUnderline(bool shouldUnderline)
{
    if (shouldUnderline == underline)
        return;
    underline = shouldUnderline;
    font.setUnderline(underline);
    label.setFont(font);
    markLayoutDirty();
    repaint();
}

void LabelComponent::setJustification(juce::Justification newJustification)
{
    if (newJustification == justification)
        return;
    justification = newJustification;
    label.setJustificationType(justification);
    markLayoutDirty();
    repaint();
}

void LabelComponent::setWrappedTextLayout(bool wrapped)
{
    if (wrapped == wrappedTextLayout)
        return;
    wrappedTextLayout = wrapped;
    // The child label is hidden in wrapped mode, as otherwise the text would be drawn twice.
    label.setVisible(!wrapped);
    markLayoutDirty();
    repaint();
}

void LabelComponent::paint(juce::Graphics& g)
{
    if (!wrappedTextLayout)
        return;
    ensureTextLayoutForWidth(getWidth());
    // With a height of 40 and a layout of 30, spare is 10: the text starts at 0 for top, 10 for
    // bottom and 5 otherwise. For text taller than the component spare is negative, and centred
    // text runs over equally above and below.
    const float spare = (float) getHeight() - layout.getHeight();
    const float top = justification.testFlags(juce::Justification::top)      ? 0.0f
                      : justification.testFlags(juce::Justification::bottom) ? spare
                                                                             : spare / 2.0f;
    layout.draw(g, juce::Rectangle<float>(0.0f, top, (float) getWidth(), layout.getHeight()));
}

void LabelComponent::resized()
{
    label.setBounds(getLocalBounds());
}

int LabelComponent::getPreferredHeightForWidth(int width) const
{
    // Measuring shares the cached layout with paint, so asking for another width replaces it, and
    // the next paint builds it again for the real width.
    ensureTextLayoutForWidth(width);
    return (int) std::ceil(layout.getHeight());
}

void LabelComponent::ensureTextLayoutForWidth(int width) const
{
    const int w = std::max(width, 1);
    const auto text = label.getText();
    if (!layoutDirty && w == layoutWidth && text == layoutText)
        return;

    juce::AttributedString attributed;
    attributed.setJustification(justification);
    attributed.setWordWrap(juce::AttributedString::byWord);
    // Only the part above one font height is added: 12 at a factor of 1.45 gives 5.4. A factor
    // below 1 adds nothing.
    attributed.setLineSpacing(std::max(font.getHeight() * (lineHeightFactor - 1.0f), 0.0f));

    // "**" toggles bold; the markers themselves are never shown. Lines break where the kit's fit
    // rule breaks them: never inside a short quoted name, never between a figure and its word.
    const auto shown = TextFit::withUnbreakableSpaces(text);
    const auto boldFont = font.boldened();
    bool bold = false;
    juce::String run;
    // Appends the run in the current weight, so it has to be called before bold is flipped.
    const auto flush = [&] {
        if (run.isNotEmpty())
            attributed.append(run, bold ? boldFont : font, textColour);
        run.clear();
    };
    for (auto p = shown.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // "a **b** c" becomes "a ", a bold "b" and " c". A single asterisk is kept as text, and an
        // opening pair without a closing one leaves the rest bold.
        if (c == '*' && *p == '*')
        {
            ++p;
            flush();
            bold = !bold;
        }
        else
        {
            run << juce::String::charToString(c);
        }
    }
    flush();

    // The huge height keeps lines from being dropped, so the layout's height is that of the whole
    // text.
    layout.createLayout(attributed, (float) w, 1.0e7f);
    // The text is remembered as given, before its spaces are replaced, because the check at the
    // top compares it with the label's raw text.
    layoutText = text;
    layoutWidth = w;
    layoutDirty = false;
}
