/*
 * Measures and paints the card of a title and a message, and builds the actions that click a
 * dialog's buttons. The card's width alone picks the narrow or the wide set of fonts, insets and
 * margins. heightToShowWhole and paint take these from the same helpers, so that measuring and
 * painting agree; a changed number has to reach both.
 */
#include "ui/dialogs/TYDialogCard.h"

#include "ui/demo/DemoTargetRegistration.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

juce::Colour contrastingDialogTextColour(juce::Colour background) noexcept
{
    return DialogContrast::getContrastTextColour(background);
}

namespace TYDialogCard
{
juce::Font messageFont(int width)
{
    return juce::Font(isNarrow(width) ? 13.0f : 16.0f);
}

int messageWidth(int width)
{
    // A 450 px card leaves 390 px for the lines and a 300 px one 268; a card narrower than its two
    // margins gives 0, not a negative width.
    return std::max(width - 2 * (isNarrow(width) ? 16 : 30), 0);
}

namespace
{
float titleFontHeight(int width)
{
    return isNarrow(width) ? 18.0f : 24.0f;
}

int titleInset(int width)
{
    return isNarrow(width) ? 12 : 20;
}

/** How far below the card's top the message's first line stands, and as far above its foot its last may. */
int messageMargin(int width)
{
    return isNarrow(width) ? 50 : 70;
}
} // namespace

int titleExtraHeight(const juce::String& title, int width)
{
    return DialogFrame::titleExtraHeight(title, titleFontHeight(width), std::max(width - 2 * titleInset(width), 0));
}

int heightToShowWhole(const juce::String& title, const juce::String& message, int width)
{
    const auto font = messageFont(width);
    // The huge height and the 1000 lines leave the width alone to decide the line breaks; it is
    // kept at 1 or more.
    const auto laid = TextFit::layout(message, font, (float) std::max(messageWidth(width), 1), 1.0e6f, 1000);
    const int text = (int) std::ceil((float) laid.lines.size() * laid.font.getHeight());
    // At 450 px wide, a one-line title and five lines of a 16 px font need 2 × 70 + 0 + 80 = 220.
    return 2 * messageMargin(width) + titleExtraHeight(title, width) + text;
}

void paint(juce::Graphics& g, int width, int height, const juce::String& title, const juce::String& message,
           int maxMessageLines)
{
    const bool narrow = isNarrow(width);
    DialogFrame::paintRoundedSurface(g, width, height);

    const int p = titleInset(width);
    DialogFrame::paintTitle(g, title, titleFontHeight(width), {p, p, std::max(width - 2 * p, 0), 40});

    // These are the 16 and 30 that messageWidth takes off each side; changing one place alone
    // would move the message off centre.
    const int x = narrow ? 16 : 30;
    const int y = messageMargin(width);
    const int below = titleExtraHeight(title, width);
    g.setColour(contrastingDialogTextColour(TemplateConstantsV2::DialogOverlay::BACKGROUND)
                    .withAlpha(static_cast<juce::uint8>(0xD9)));
    // The blank line between two paragraphs is spacing, not one of the message's lines.
    int blankLines = 0;
    // Two paragraphs with one empty line between them give 1 here, so a limit of 6 becomes 7 for
    // the draw.
    for (const auto& line : juce::StringArray::fromLines(message))
        blankLines += line.trim().isEmpty() ? 1 : 0;
    TextFit::draw(
        g, message,
        juce::Rectangle<int>(x, y + below, messageWidth(width), std::max(height - 2 * y - below, 0)).toFloat(),
        messageFont(width), juce::Justification::centredTop, maxMessageLines + blankLines);
}

std::function<void()> clickAction(juce::Component& dialog, juce::Button& button)
{
    juce::Component::SafePointer<juce::Component> weak(&dialog);
    // Kept as a plain pointer and guarded only by the check on the dialog, so the button must live
    // as long as the dialog does, as a member would.
    auto* target = &button;
    return [weak, target] {
        if (weak != nullptr)
            target->triggerClick();
    };
}

void registerClickTargets(TargetRegistry& registry, juce::Component& owner, const std::vector<ClickTarget>& targets)
{
    // Each target's id and button are dereferenced here, so neither may be null.
    for (const auto& target : targets)
        OnboardingDemoRegistration::registerButton(registry, *target.id, target.button,
                                                   clickAction(owner, *target.button), target.description);
}
} // namespace TYDialogCard
