#include "ui/dialogs/TYDialogCard.h"

#include "ui/demo/DemoTargetRegistration.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>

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
    return std::max(width - 2 * (isNarrow(width) ? 16 : 30), 0);
}

void paint(juce::Graphics& g, int width, int height, const juce::String& title, const juce::String& message,
           int maxMessageLines)
{
    const bool narrow = isNarrow(width);
    DialogFrame::paintRoundedSurface(g, width, height);

    const int p = narrow ? 12 : 20;
    DialogFrame::paintTitle(g, title, narrow ? 18.0f : 24.0f, {p, p, std::max(width - 2 * p, 0), 40});

    const int x = narrow ? 16 : 30;
    const int y = narrow ? 50 : 70;
    g.setColour(contrastingDialogTextColour(TemplateConstantsV2::DialogOverlay::BACKGROUND)
                    .withAlpha(static_cast<juce::uint8>(0xD9)));
    // The blank line between two paragraphs is spacing, not one of the message's lines.
    int blankLines = 0;
    for (const auto& line : juce::StringArray::fromLines(message))
        blankLines += line.trim().isEmpty() ? 1 : 0;
    TextFit::draw(g, message, juce::Rectangle<int>(x, y, messageWidth(width), std::max(height - 2 * y, 0)).toFloat(),
                  messageFont(width), juce::Justification::centredTop, maxMessageLines + blankLines);
}

std::function<void()> clickAction(juce::Component& dialog, juce::Button& button)
{
    juce::Component::SafePointer<juce::Component> weak(&dialog);
    auto* target = &button;
    return [weak, target] {
        if (weak != nullptr)
            target->triggerClick();
    };
}

void registerClickTargets(TargetRegistry& registry, juce::Component& owner, const std::vector<ClickTarget>& targets)
{
    for (const auto& target : targets)
        OnboardingDemoRegistration::registerButton(registry, *target.id, target.button,
                                                   clickAction(owner, *target.button), target.description);
}
} // namespace TYDialogCard
