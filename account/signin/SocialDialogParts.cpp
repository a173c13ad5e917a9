/*
 * Stateless helpers that dialogs call for localised text, text heights, button colours, placement
 * over a host and relabelling after a language change. Colours are looked up from the theme
 * constants at the time of the call, so a dialog has to apply them again after a theme change.
 */
#include "account/signin/SocialDialogParts.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "ui/dialogs/DialogContrast.h"

#include <cmath>

namespace SocialDialogParts
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

void setButtonTextIfChanged(juce::Button& button, const juce::String& newText)
{
    if (button.getButtonText() == newText)
        return;
    button.setButtonText(newText);
    button.repaint();
}

int measuredHeight(const juce::String& content, const juce::Font& font, int width)
{
    juce::AttributedString attributed;
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.setJustification(juce::Justification::topLeft);
    attributed.append(content, font);
    juce::TextLayout layout;
    // A width of 0 or less is laid out as 1, and the huge height leaves the text free to grow
    // downwards.
    layout.createLayout(attributed, (float) std::max(width, 1), 10000000.0f);
    return (int) std::ceil(layout.getHeight());
}

juce::Colour placeholderColour()
{
    namespace TC = TemplateConstantsV2;
    // The card counts as dark when the contrast colour chosen for its background is the default
    // theme's primary text colour.
    const bool darkCard = DialogContrast::getContrastTextColour(TC::DialogOverlay::BACKGROUND)
                          == TemplateConstantsV2Default::Text::PRIMARY;
    return darkCard ? TC::Text::PLACEHOLDER_BRIGHT : TC::Text::PRIMARY.withAlpha((juce::uint8) 0x8C);
}

void applyPillButtonColours(juce::TextButton& button)
{
    button.setColour(juce::TextButton::textColourOffId, TemplateConstantsV2::Text::PRIMARY);
    button.setColour(juce::TextButton::textColourOnId, TemplateConstantsV2::CorePalette::ACCENT_PINK);
}
void presentOnTop(juce::Component& host, juce::Component& dialog, int width, int height)
{
    // addChildComponent leaves the visibility as it is, so it is set here.
    dialog.setVisible(true);
    host.addChildComponent(dialog);
    dialog.setBounds(
        juce::Rectangle<int>(std::max(width, 0), std::max(height, 0)).withCentre(host.getLocalBounds().getCentre()));
    dialog.toFront(true);
    dialog.setAlwaysOnTop(true);
}

void relabelWhenStillShown(juce::Component& dialog, std::function<void()> relabel)
{
    juce::Component::SafePointer<juce::Component> safe(&dialog);
    juce::MessageManager::callAsync([safe, relabel = std::move(relabel)] {
        // Tested before relabel runs, because relabel may itself hold a plain pointer to the
        // dialog.
        if (safe != nullptr && safe->getParentComponent() != nullptr)
            relabel();
    });
}

void placeButtonPair(juce::Rectangle<int> row, int maxWidth, int gap, juce::Component& left, juce::Component& right)
{
    const int width = row.getWidth();
    // A row 356 wide with maxWidth 340 and gap 14 gives (340 - 14) / 2 = 163 each; the pair starts
    // 8 in, and the right button at 8 + 163 + 14 = 185.
    const int each = (std::min(width, maxWidth) - gap) / 2;
    const int x = row.getX() + (width - (2 * each + gap)) / 2;
    left.setBounds(x, row.getY(), each, row.getHeight());
    right.setBounds(x + each + gap, row.getY(), each, row.getHeight());
}
} // namespace SocialDialogParts
