/*
 * Builds each dialog preview under the dark theme and then the light one, and checks its bounds,
 * its two layers, one rendered pixel and its button texts. The table pairs each create function
 * with the height its view must have, and the theme is set before the views of that pass are made.
 */
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/DialogPreviews.h"
#include "ui/theme/FactoryThemes.h"

namespace
{
using namespace tessaly::test;
namespace DO = TemplateConstantsV2::DialogOverlay;

TEST_F(DialogTest, DialogPreviewsFillTheirViewInBothThemes)
{
    const struct
    {
        std::unique_ptr<juce::Component> (*create)();
        int height;
    } views[] = {{DialogPreviews::createConfirmPreview, 250},
                 {DialogPreviews::createNoticePreview, 230},
                 {DialogPreviews::createInputPreview, 220}};
    // Dark has to come first: it is what the fixture starts with, and nothing in the loop switches
    // back from light.
    for (const bool light : {false, true})
    {
        if (light)
        {
            Theme::FactoryThemes::applyLightPreview();
        }
        for (const auto& v : views)
        {
            SCOPED_TRACE(juce::String(light ? "light " : "dark ") + juce::String(v.height));
            auto view = v.create();
            EXPECT_EQ(view->getBounds(), juce::Rectangle<int>(0, 0, 450, v.height));
            ASSERT_EQ(view->getNumChildComponents(), 2) << "the dialog and the sheet behind it";
            auto* dialog = view->getChildComponent(1);
            EXPECT_EQ(dialog->getBounds(), view->getLocalBounds());
            const auto image = render(*view);
            // Halfway across the 450 px and 5 px down, the view must be fully opaque.
            EXPECT_EQ(image.getPixelAt(225, 5).getAlpha(), 255);
            // The pill buttons carry their texts from the locale tables.
            for (auto* child : dialog->getChildren())
            {
                if (auto* button = dynamic_cast<juce::TextButton*>(child))
                {
                    EXPECT_FALSE(button->getButtonText().startsWith("[")) << button->getButtonText();
                }
            }
        }
    }
}
} // namespace
