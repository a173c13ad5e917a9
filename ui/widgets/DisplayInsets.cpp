/*
 * Answers inset queries through one replaceable provider shared by the whole process; while that
 * is empty, current falls back to the desktop's display list.
 */
#include "ui/widgets/DisplayInsets.h"

namespace DisplayInsets
{
namespace
{
Provider& installed()
{
    // Made on first use, so it is ready whatever the order of static initialisation.
    static Provider provider;
    return provider;
}
} // namespace

Insets fromDesktop()
{
    Insets insets;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.isMain)
        {
            insets.hasMainDisplay = true;
            insets.totalArea = display.totalArea;
            insets.safeArea = display.safeAreaInsets;
            insets.keyboard = display.keyboardInsets;
            break;
        }
    return insets;
}

void setProvider(Provider provider)
{
    installed() = std::move(provider);
}

Insets current()
{
    if (const auto& provider = installed())
        return provider();
    return fromDesktop();
}
} // namespace DisplayInsets
