/*
 * Builds a fixed sample sheet of the pill buttons and round icon buttons in their various states.
 * The card creates its samples in its constructor and places them by index in resized(), so
 * creation order decides which column and row a sample appears in. Translated texts are read once,
 * during construction. create() hands the caller a component that owns the whole tree.
 */
#include "ui/widgets/KitButtonsPreview.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <array>
#include <memory>
#include <vector>

namespace KitButtonsPreview
{
namespace
{
/** A pill button that always paints as if the mouse were over it. */
class HoveredButton : public HorizontalButton
{
public:
    using HorizontalButton::HorizontalButton;
    // Only the hover flag is forced; a real press still shows, because down is passed on.
    void paintButton(juce::Graphics& g, bool, bool down) override { HorizontalButton::paintButton(g, true, down); }
};

// The same count serves the pills, the icon styles and their captions. Seven columns of 112 with
// six gaps of 12 take 856, which with the left margin of 10 leaves 10 on the right of the 876 wide
// card.
constexpr int columns = 7;
constexpr int columnWidth = 112;
constexpr int columnGap = 12;
constexpr int firstColumnX = 10;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::Rectangle<int> column(int index, int y, int height)
{
    // Columns start 124 apart, so index 2 begins at 10 + 2 * 124 = 258.
    return {firstColumnX + index * (columnWidth + columnGap), y, columnWidth, height};
}

class Card : public RoundedPanelBase
{
public:
    Card()
    {
        heading(pillHeading, "HorizontalButton");
        heading(iconHeading, "ToggleIconButtonComponent");

        // One pill goes in each column, in this order. An eighth would be placed at x 878, beyond
        // the card's width of 876.
        pill(std::make_unique<HorizontalButton>(text("kitpreview_off")));
        pill(std::make_unique<HorizontalButton>(text("kitpreview_on"))).setSelected(true);
        pill(std::make_unique<HoveredButton>(text("kitpreview_hover")));
        pill(std::make_unique<HorizontalButton>(text("kitpreview_disabled"))).setEnabled(false);
        pill(std::make_unique<HorizontalButton>(text("kitpreview_badge"))).setBadgeStyle(true, true, true);
        auto& tab = pill(std::make_unique<HorizontalButton>(text("kitpreview_tab")));
        tab.underlineIndicator = true;
        tab.setSelected(true);
        pill(std::make_unique<HorizontalButton>(text("kitpreview_play")))
            .setMainIconFromSvg(ToggleIconButtonComponent::powerIconSvg());

        // The names are matched to setStyle() by position, so their order must follow the style
        // numbers 0 to 6.
        const std::array<const char*, columns> styleNames{"ToggleDisc", "GlassDisc", "PanelTile", "OutlineRing",
                                                          "AccentDisc", "PlainDisc", "BareIcon"};
        for (int style = 0; style < columns; ++style)
        {
            // Off is added before on, which puts style 3 at icons[6] and icons[7]. resized()
            // relies on this pairing to fill the upper row with off and the lower row with on.
            for (const bool on : {false, true})
            {
                auto button = std::make_unique<ToggleIconButtonComponent>();
                button->setStyle(style);
                button->setToggleState(on, juce::dontSendNotification);
                addAndMakeVisible(*button);
                icons.push_back(std::move(button));
            }
            auto caption = std::make_unique<LabelComponent>(styleNames[(size_t) style]);
            caption->setUnderline(false);
            caption->setFont(juce::Font(12.0f));
            caption->setTextColour(TemplateConstantsV2::Text::SECONDARY);
            addAndMakeVisible(*caption);
            captions.push_back(std::move(caption));
        }
        // Each pair holds a pointer to the label, so the loop configures the member itself
        // although the pair is copied.
        for (auto [label, key] :
             {std::pair{&offHeading, "kitpreview_state_off"}, std::pair{&onHeading, "kitpreview_state_on"}})
        {
            label->setText(text(key));
            label->setUnderline(false);
            label->setFont(juce::Font(12.0f));
            label->setTextColour(TemplateConstantsV2::Text::HINT);
            label->setJustification(juce::Justification::centredLeft);
            addAndMakeVisible(*label);
        }
    }

    void resized() override
    {
        pillHeading.setBounds(firstColumnX + 8, 28, 400, 20);
        for (int i = 0; i < (int) pills.size(); ++i)
            pills[(size_t) i]->setBounds(column(i, 58, 40));

        iconHeading.setBounds(firstColumnX + 8, 126, 400, 20);
        offHeading.setBounds(firstColumnX + 8, 154, 60, 16);
        onHeading.setBounds(firstColumnX + 8, 234, 60, 16);
        for (int style = 0; style < columns; ++style)
        {
            // Only the horizontal centre is needed, so y and height are 0. Column 0 has its centre
            // at 10 + 56 = 66, and its icons span 40 to 92.
            const int centreX = column(style, 0, 0).getCentreX();
            icons[(size_t) (2 * style)]->setBounds(centreX - 26, 172, 52, 52);
            icons[(size_t) (2 * style + 1)]->setBounds(centreX - 26, 252, 52, 52);
            captions[(size_t) style]->setBounds(column(style, 314, 20));
        }
    }

private:
    void heading(LabelComponent& label, const juce::String& text)
    {
        label.setText(text);
        label.setUnderline(false);
        label.setFont(juce::Font(15.0f, juce::Font::bold));
        label.setJustification(juce::Justification::centredLeft);
        addAndMakeVisible(label);
    }

    HorizontalButton& pill(std::unique_ptr<HorizontalButton> button)
    {
        // The parent keeps only a plain pointer to the child; ownership goes to the vector on the
        // next line. The button lives on the heap, so that pointer and the returned reference stay
        // valid when the vector grows.
        addAndMakeVisible(*button);
        pills.push_back(std::move(button));
        return *pills.back();
    }

    LabelComponent pillHeading, iconHeading, offHeading, onHeading;
    std::vector<std::unique_ptr<HorizontalButton>> pills;
    std::vector<std::unique_ptr<ToggleIconButtonComponent>> icons;
    std::vector<std::unique_ptr<LabelComponent>> captions;
};

/** The card on the theme's background. */
class Preview : public juce::Component
{
public:
    Preview()
    {
        addAndMakeVisible(card);
        // Setting the size last triggers resized() with the card already added. The card gets 876
        // by 376 and then lays out its own children.
        setSize(900, 400);
    }

    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG); }
    void resized() override { card.setBounds(getLocalBounds().reduced(12)); }

private:
    Card card;
};
} // namespace

std::unique_ptr<juce::Component> create()
{
    return std::make_unique<Preview>();
}
} // namespace KitButtonsPreview
