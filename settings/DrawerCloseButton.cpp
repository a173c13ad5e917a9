/*
 * Supplies the shared close icon, puts it on a button, and works out header geometry from a
 * drawer's size.
 */
#include "settings/DrawerCloseButton.h"

namespace DrawerCloseButton
{
const juce::String& iconSvg()
{
    static const juce::String svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
        R"(<path d="M0 0h24v24H0z" fill="none"/>)"
        R"(<path fill="#FFFFFF" d="M18.3 5.71 16.89 4.3 12 9.17 7.11 4.3 5.7 5.71 10.59 10.6 5.7 15.49 7.11 16.9 12 12.01 16.89 16.9 18.3 15.49 13.41 10.6z"/>)"
        R"(</svg>)";
    return svg;
}

void configure(ToggleIconButtonComponent& button)
{
    button.setClickingTogglesState(false);
    button.setIconFromSvg(iconSvg());
    button.setStyle(3);
}

Header headerFor(int width, int height)
{
    Header header;
    // Clamping at 0 keeps sizes from going negative: a drawer 20 by 50 gives a content width of 0
    // and a height and head of 26.
    header.content = {12, 12, juce::jmax(0, width - 24), juce::jmax(0, height - 24)};
    header.headHeight = juce::jmin(header.content.getHeight(), 34);
    return header;
}
} // namespace DrawerCloseButton
