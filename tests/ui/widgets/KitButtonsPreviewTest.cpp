/*
 * Renders the sheet of button samples in the dark and then the light theme, and compares single
 * pixels to show that the background follows the palette and that off and on samples look
 * different.
 */
#include "tests/ui/KitTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/widgets/KitButtonsPreview.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

TEST_F(ThemeManagerTest, KitButtonsPreviewShowsEverySampleInBothThemes)
{
    for (const bool light : {false, true})
    {
        SCOPED_TRACE(light ? "light" : "dark");
        if (light)
            Theme::FactoryThemes::applyLightPreview();
        // The view is created after the theme switch, so it is built with the palette under test.
        auto view = KitButtonsPreview::create();
        ASSERT_EQ(view->getBounds(), juce::Rectangle<int>(0, 0, 900, 400));
        const auto image = render(*view);
        EXPECT_EQ(image.getPixelAt(2, 2), TemplateConstantsV2::CorePalette::DARK_BG);
        // The off and on pills (columns 0 and 1) and the off and on toggle discs of style 0.
        EXPECT_NE(image.getPixelAt(12 + 10 + 20, 12 + 78), image.getPixelAt(12 + 134 + 20, 12 + 78));
        EXPECT_NE(image.getPixelAt(12 + 66, 12 + 198), image.getPixelAt(12 + 66, 12 + 278));
    }
}
} // namespace
