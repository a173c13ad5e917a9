// The type list's look, drawn into images: section titles, separators, highlights, row sizes,
// the closed field's arrow and where the pop-up opens.

#include "common/TemplateConstantsV2.h"
#include "presets/browser/PresetTypeDropdownLookAndFeel.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/theme/ThemeContrast.h"

using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

namespace
{
juce::Image typeListRow(PresetTypeDropdownLookAndFeel& look, int width, int height, bool separator, bool highlighted,
                        const juce::String& text)
{
    return paintInto(width, height, [&](juce::Graphics& g) {
        look.drawPopupMenuItem(g, {0, 0, width, height}, separator, true, highlighted, false, false, text, {}, nullptr,
                               nullptr);
    });
}

/** The rows of the image holding any pixel that is not transparent. */
std::vector<int> typeListInkedRows(const juce::Image& image)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
            {
                rows.push_back(y);
                break;
            }
    return rows;
}

/** The first and last inked column of one image row, or (-1, -1). */
std::pair<int, int> typeListInkedSpan(const juce::Image& image, int y)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, y).getAlpha() != 0)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    return {first, last};
}
} // namespace

TEST_F(DialogTest, TypeListDrawsHeadersSeparatorsAndHighlightedRowsWhereTheyBelong)
{
    PresetTypeDropdownLookAndFeel look;
    const auto separatorColour = TC::DialogOverlay::POPUP_SEPARATOR;

    // "--- EQ ---": a bold title and a 1 px line 2 px above the bottom, 10 px in from each side;
    // a header that the framework passes as a separator is still a header.
    for (const bool passedAsSeparator : {false, true})
    {
        SCOPED_TRACE(passedAsSeparator);
        const auto text = passedAsSeparator ? juce::String("--- CROSSFEED ---") : juce::String("--- EQ ---");
        const auto image = typeListRow(look, 200, 28, passedAsSeparator, false, text);
        EXPECT_EQ(image.getPixelAt(100, 26), separatorColour);
        EXPECT_EQ(typeListInkedSpan(image, 26), std::make_pair(10, 189));
        EXPECT_EQ(image.getPixelAt(100, 25).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(100, 27).getAlpha(), 0);
        const auto title = typeListInkedRows(image.getClippedImage({0, 0, 200, 24}));
        ASSERT_FALSE(title.empty()) << "the title is drawn";
        EXPECT_TRUE(containsColour(image, {10, 0, 80, 24}, TC::DialogOverlay::POPUP_HEADER_TEXT.brighter(0.3f)));
    }
    EXPECT_EQ(PresetTypeDropdownLookAndFeel::sectionTitleOf("--- FULL PRESET ---"), "FULL PRESET");
    EXPECT_EQ(PresetTypeDropdownLookAndFeel::sectionTitleOf("---"), "");

    // A 14 px separator: the line 6 px below the top, 5 px in from each side.
    const auto separator = typeListRow(look, 120, 14, true, false, {});
    EXPECT_EQ(typeListInkedRows(separator), std::vector<int>{6});
    EXPECT_EQ(typeListInkedSpan(separator, 6), std::make_pair(5, 114));
    EXPECT_EQ(separator.getPixelAt(60, 6), separatorColour);
    EXPECT_TRUE(typeListInkedRows(typeListRow(look, 120, 0, true, false, {})).empty());

    // An ordinary row: a pink pill when highlighted, none otherwise.
    const auto lit = typeListRow(look, 200, 28, false, true, "SIMPLE");
    EXPECT_EQ(lit.getPixelAt(180, 14), TC::CorePalette::ACCENT_PINK);
    EXPECT_EQ(lit.getPixelAt(180, 0).getAlpha(), 0) << "inset 1 px from the top";
    const auto plain = typeListRow(look, 200, 28, false, false, "SIMPLE");
    EXPECT_EQ(plain.getPixelAt(180, 14).getAlpha(), 0);
    EXPECT_EQ(typeListInkedSpan(plain, 14).first >= 15, true) << "the text starts 15 px in";

    // Too long for the row: squeezed onto one line, never wrapped onto a second.
    const auto crowded =
        typeListRow(look, 90, 28, false, false, "MBE_PROFILE_BLEND MBE_PROFILE_BLEND MBE_PROFILE_BLEND");
    const auto inked = typeListInkedRows(crowded);
    ASSERT_FALSE(inked.empty());
    EXPECT_GE(inked.front(), 5);
    EXPECT_LE(inked.back(), 22);
    EXPECT_LE(typeListInkedSpan(crowded, inked[inked.size() / 2]).second, 75);

    // On the light theme's light menu ground, titles and hairlines turn dark so that they show.
    Theme::FactoryThemes::applyLightPreview();
    pumpFor(10);
    const auto ground = TC::CorePalette::DARK_PURPLE_BLACK;
    const auto lightHeader = typeListRow(look, 200, 28, false, false, "--- EQ ---");
    const auto line = lightHeader.getPixelAt(100, 26);
    EXPECT_EQ(line.getAlpha(), 0x33);
    EXPECT_LT(line.getPerceivedBrightness(), 0.1f) << "near-black, not the dark ground's white hairline";
    EXPECT_EQ(typeListRow(look, 120, 14, true, false, {}).getPixelAt(60, 6), line);
    bool readableTitle = false;
    for (int y = 0; y < 24 && !readableTitle; ++y)
        for (int x = 10; x < 90 && !readableTitle; ++x)
        {
            const auto pixel = lightHeader.getPixelAt(x, y);
            readableTitle = pixel.getAlpha() == 255 && Theme::contrastRatio(pixel, ground) >= 4.5;
        }
    EXPECT_TRUE(readableTitle);
}

TEST_F(DialogTest, TypeListSizesItsRowsFromTheMenusRowHeight)
{
    PresetTypeDropdownLookAndFeel look;
    EXPECT_EQ(look.getPopupMenuBorderSize(), 5);
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_FALSE(look.getPopupMenuFont().isBold());

    const int textWidth = (int) std::ceil(look.getPopupMenuFont().getStringWidthFloat("SIMPLE"));
    struct Case
    {
        bool separator;
        int standard, width, height;
    };
    for (const auto& c : std::vector<Case>{{true, 28, 50, 14},
                                           {true, 27, 50, 13},
                                           {false, 28, textWidth + 40, 28},
                                           {false, 0, textWidth + 40, 26},
                                           {false, -3, textWidth + 40, 26}})
    {
        int w = -1, h = -1;
        look.getIdealPopupMenuItemSize("SIMPLE", c.separator, c.standard, w, h);
        EXPECT_EQ(w, c.width) << c.separator << " " << c.standard;
        EXPECT_EQ(h, c.height) << c.separator << " " << c.standard;
    }
}

TEST_F(DialogTest, TypeListFieldArrowIsOpaqueOnlyWhilePressedAndTheMenuOpensInsideTheWindow)
{
    PresetTypeDropdownLookAndFeel look;
    look.setColour(juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    look.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    look.setColour(juce::ComboBox::focusedOutlineColourId, juce::Colours::transparentBlack);
    look.setColour(juce::ComboBox::arrowColourId, juce::Colours::white);
    juce::ComboBox box;
    box.setLookAndFeel(&look);
    box.setBounds(0, 0, 200, 30);

    const auto arrowAlpha = [&](bool down) {
        const auto image =
            paintInto(200, 30, [&](juce::Graphics& g) { look.drawComboBox(g, 200, 30, down, 0, 0, 200, 30, box); });
        int most = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 170; x < 200; ++x)
                most = std::max(most, (int) image.getPixelAt(x, y).getAlpha());
        EXPECT_EQ(typeListInkedSpan(image, 15).first >= 175, true) << "the arrow starts at width - 22";
        return most;
    };
    EXPECT_GE(arrowAlpha(true), 250);
    const int idle = arrowAlpha(false);
    EXPECT_GE(idle, 140);
    EXPECT_LE(idle, 155);

    // The field's text sits inside the arrow.
    juce::Label label;
    look.positionComboBoxText(box, label);
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(8, 1, 170, 28));

    // The pop-up is a child of the window holding the box, not a window of its own.
    juce::Component window, middle;
    window.setSize(600, 400);
    middle.setBounds(50, 50, 300, 200);
    window.addAndMakeVisible(middle);
    middle.addAndMakeVisible(box);
    box.addItem("SIMPLE", 5);
    box.setSelectedId(5, juce::dontSendNotification);
    const auto options = look.getOptionsForComboBoxPopupMenu(box, label);
    EXPECT_EQ(options.getParentComponent(), &window);
    EXPECT_EQ(options.getTargetComponent(), &box);
    EXPECT_EQ(options.getMinimumWidth(), 200);
    EXPECT_EQ(options.getStandardItemHeight(), 28);
    EXPECT_EQ(options.getInitiallySelectedItemId(), 5);
    EXPECT_EQ(PresetTypeDropdownLookAndFeel().findColour(juce::PopupMenu::backgroundColourId).getAlpha(), 0xD9)
        << "translucent, so that the menu window keeps its corners transparent";
    box.setLookAndFeel(nullptr);
}
