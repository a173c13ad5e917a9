/*
 * Draws the code field's gradient outline and supplies its caret.
 */
#include "account/signin/OTPInputLookAndFeel.h"
#include "ui/widgets/FocusedCaret.h"

#include "common/TemplateConstantsV2.h"

void OTPInputLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    namespace DO = TemplateConstantsV2::DialogOverlay;
    // One pixel less than the field, drawn from 0.5, centres the path within the edges: a height
    // of 51 gives s = 50 and a corner radius of 5.
    const float r = (float) std::max(width - 1, 0), s = (float) std::max(height - 1, 0);
    juce::ColourGradient border(DO::BORDER_1, 0.5f, 0.5f, DO::BORDER_3, r + 0.5f, s + 0.5f, false);
    border.addColour(0.5, DO::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(0.5f, 0.5f, r, s, 0.1f * s, 1.5f);
}

juce::CaretComponent* OTPInputLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    return makeFocusedCaret(keyFocusOwner);
}
