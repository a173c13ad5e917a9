/*
 * Builds ready-made pictures of the controls, each with sample content and a fixed size. The
 * transport bar, switch, drop-downs and knob are handed to a PreviewBackdrop through place, which
 * takes ownership and returns a reference that the factory goes on configuring. The frosted card
 * and the table have component classes of their own, because they need a painted background or a
 * data model beside the control. The switch and the drop-downs are bound to handles of the
 * caller's ParameterModel, so what they show follows its values, while the wording comes from
 * LocaleManager at the time of building or painting.
 */
#include "ui/widgets/ControlPreviews.h"

#include "common/LocaleDates.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"
#include "ui/theme/ColorPanel.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/HorizontalButtonWDualToggleTY.h"
#include "ui/widgets/OriginalToggleComponent.h"
#include "ui/widgets/PreviewBackdrop.h"
#include "ui/widgets/RotaryKnobContainer.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/StylizedTableContainer.h"
#include "ui/widgets/TextFit.h"
#include "ui/widgets/WidgetColours.h"

#include <array>

namespace TC = TemplateConstantsV2;

namespace ControlPreviews
{
namespace
{
// Looks the key up again at each call, so text fetched while painting follows the current
// language, while text passed to a control during building stays as it was.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** A picture full of edges and colours for the frosted card to blur, with the card over it. */
class FrostedCardPreview : public juce::Component
{
public:
    class TitledCard : public FrostedGlassCard
    {
    public:
        void paintCardContent(juce::Graphics& g) override
        {
            // The preview's size leaves the card 372 by 208, so this area is 324 by 168: 30 for
            // the title, 72 for up to four lines of body, and 66 left empty.
            auto area = getLocalBounds().reduced(24, 20);
            g.setColour(TC::Text::PRIMARY);
            TextFit::draw(g, text("kitpreview_frosted_title"), area.removeFromTop(30).toFloat(),
                          juce::Font(20.0f, juce::Font::bold), juce::Justification::centredLeft, 1, this);
            g.setColour(TC::Text::SECONDARY);
            TextFit::draw(g, text("kitpreview_frosted_body"), area.removeFromTop(72).toFloat(), juce::Font(14.0f),
                          juce::Justification::topLeft, 4, this);
        }
    };

    // The size is set last on purpose: setSize calls resized, which places the card and captures
    // the background behind it, so the card must already have its settings and its parent.
    FrostedCardPreview()
    {
        // A light theme's card is frosted white rather than darkened.
        auto look = card.getSettings();
        // Alpha 0x8C is 140 of 255, so a little over half of the tint is white and the blurred
        // picture still shows through.
        if (WidgetColours::isLightTheme())
            look.tint = juce::Colours::white.withAlpha((juce::uint8) 0x8C);
        card.setSettings(look);
        addAndMakeVisible(card);
        setSize(440, 268);
    }

    // Everything drawn here is what the card blurs, so it uses hard edges and strong colours that
    // make the effect visible.
    void paint(juce::Graphics& g) override
    {
        const float w = (float) getWidth(), h = (float) getHeight();
        g.fillAll(TC::CorePalette::DARK_BG);
        const std::array<juce::Colour, 4> colours{TC::CorePalette::ACCENT_PINK, TC::CorePalette::ACCENT_PURPLE,
                                                  juce::Colour(0xFF19C3E6u), juce::Colour(0xFFF2B705u)};
        // Stripes start 34 pixels apart from x = -10, so the fourteenth runs from 432 to 446 and
        // the pattern reaches past the right edge at 440.
        for (int i = 0; i < 14; ++i)
        {
            g.setColour(colours[(size_t) (i % 4)].withAlpha(0.85f));
            g.fillRect(juce::Rectangle<float>((float) i * 34.0f - 10.0f, 0.0f, 14.0f, h));
        }
        // Six circles step right by 68 and cycle through three heights (40, 100, 160). Their
        // colours start one place later than those of the stripes.
        for (int i = 0; i < 6; ++i)
        {
            g.setColour(colours[(size_t) ((i + 1) % 4)]);
            g.fillEllipse(40.0f + (float) i * 68.0f, 40.0f + (float) (i % 3) * 60.0f, 56.0f, 56.0f);
        }
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(34.0f, juce::Font::bold));
        g.drawText("TESSALY", juce::Rectangle<float>(0.0f, h * 0.5f - 24.0f, w, 48.0f), juce::Justification::centred);
    }

    void resized() override
    {
        // The bounds come first, because the capture on the next line takes its area from them. A
        // new size therefore also means a new capture.
        card.setBounds(getLocalBounds().reduced(34, 30));
        card.captureBackgroundForArea(this, card.getBoundsInParent());
    }

private:
    TitledCard card;
};

/** Ten hearing profiles in a table: the name, the day of the test and the balance between the ears. */
class ProfileTableModel : public juce::TableListBoxModel
{
public:
    int getNumRows() override { return (int) std::size(rows); }

    // Selection wins over striping. Rows count from zero, so the second, fourth and later
    // even-placed rows get the faint stripe, and the others keep the frame's own background.
    void paintRowBackground(juce::Graphics& g, int row, int, int, bool selected) override
    {
        if (selected)
            g.fillAll(TC::StylizedTable::LIGHT_ACCENT.withAlpha((juce::uint8) 0x55));
        else if (row % 2 == 1)
            g.fillAll(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x0A));
    }

    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool) override
    {
        // The text keeps 9 pixels free on both sides, so the 145-pixel name column has 127 for its
        // text.
        g.setColour(TC::StylizedTable::TEXT);
        TextFit::draw(g, cellText(rows[(size_t) row], column), juce::Rectangle<int>(9, 0, width - 18, height).toFloat(),
                      juce::Font(14.0f), juce::Justification::centredLeft, 1);
    }

private:
    struct Row
    {
        const char* name;
        int month, day, balance; // balance: negative to the left, positive to the right
    };

    // Columns are told apart by the ids given in TablePreview's constructor: 1 is the name, 2 the
    // date, and whatever else falls through to the balance. Changing an id there means changing it
    // here.
    static juce::String cellText(const Row& row, int column)
    {
        if (column == 1)
            return row.name;
        // Rows hold no year: months after June count as 2025 and the rest as 2026, which makes
        // December 21 older than January 9. juce::Time counts months from zero, hence the minus
        // one.
        if (column == 2)
            return LocaleDates::shortDate(juce::Time(row.month > 6 ? 2025 : 2026, row.month - 1, row.day, 12, 0));
        if (row.balance == 0)
            return text("kitpreview_balance_even");
        // The side is told by the choice of text and the amount is always positive: -2 picks the
        // left text with "+2", and 4 picks the right one with "+4". The translation has to contain
        // "{amount}" for the number to appear.
        return juce::String(text(row.balance < 0 ? "kitpreview_balance_left" : "kitpreview_balance_right"))
            .replace("{amount}", "+" + juce::String(std::abs(row.balance)));
    }

    // Listed from newest to oldest, from March 2026 back to October 2025. The model does no
    // sorting, so a new row must be put in its place by hand to agree with the header's sort
    // arrow.
    static constexpr Row rows[] = {
        {"Evening Walk", 3, 12, 4}, {"Studio Monitors", 2, 27, 0}, {"Commute", 2, 3, -2},     {"Late Night", 1, 18, 0},
        {"Office", 1, 9, 1},        {"Concert Hall", 12, 21, -3},  {"Morning Run", 12, 2, 0}, {"Train", 11, 14, -1},
        {"Balcony", 10, 30, 0},     {"Garden", 10, 11, 2}};
};

class TablePreview : public PreviewBackdrop
{
public:
    // The three columns take 375 of the 400 pixels. The header and ten rows would need 332 pixels
    // in height, more than the 300 there are, so the list runs on below the visible part.
    TablePreview() : PreviewBackdrop(400, 300)
    {
        auto table = std::make_unique<juce::TableListBox>("Profiles", &model);
        table->setRowHeight(30);
        table->setHeaderHeight(32);
        auto& header = table->getHeader();
        header.addColumn(text("kitpreview_table_profile"), 1, 145);
        header.addColumn(text("kitpreview_table_date"), 2, 120);
        header.addColumn(text("kitpreview_table_balance"), 3, 110);
        // Only marks the date column as sorted in descending order; the rows already stand that
        // way.
        header.setSortColumnId(2, false);
        table->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        // Selects the second row, so that the picture also shows the selection colour.
        table->selectRow(1);
        frame.setTableListBox(std::move(table));
        addAndMakeVisible(frame);
    }

    void resized() override { frame.setBounds(getLocalBounds()); }

private:
    ProfileTableModel model; // outlives the frame's table
    StylizedTableContainer frame;
};

/** The popup of a drop-down list as it looks while open, drawn by the list's own look-and-feel:
    an off-screen picture has no keyboard focus, without which a real popup closes at once. The
    selected item is ticked and the one after it is under the mouse. */
class OpenPopupPicture : public juce::Component
{
public:
    // Keeps a reference to the list, which therefore has to live as long as this picture is
    // painted.
    explicit OpenPopupPicture(RoundedDropDownContainer& listToShow) : list(listToShow) {}

    // Asks the look-and-feel with the list's height less 2 as the standard item height, which is
    // 28 for a list 30 high. The list must have its bounds before this is called; the width that
    // comes back is not used.
    int itemHeight() const
    {
        int width = 0, height = 0;
        list.getDropDownLookAndFeel().getIdealPopupMenuItemSize("Item", false, list.getHeight() - 2, width, height);
        return height;
    }

    // Counts the items present now, so the list must be filled first. Three items give three item
    // heights plus the border at top and bottom.
    int preferredHeight() const
    {
        return 2 * list.getDropDownLookAndFeel().getPopupMenuBorderSize()
               + list.getComboBox().getNumItems() * itemHeight();
    }

    void paint(juce::Graphics& g) override
    {
        auto& lf = list.getDropDownLookAndFeel();
        lf.drawPopupMenuBackground(g, getWidth(), getHeight());
        const int border = lf.getPopupMenuBorderSize();
        const auto& box = list.getComboBox();
        // The index is -1 when nothing is selected: then no item is ticked and the first one is
        // highlighted. With the last item selected, none is highlighted.
        const int selected = box.getSelectedItemIndex();
        for (int i = 0; i < box.getNumItems(); ++i)
            lf.drawPopupMenuItem(g, {border, border + i * itemHeight(), getWidth() - 2 * border, itemHeight()}, false,
                                 true, i == selected + 1, i == selected, false, box.getItemText(i), {}, nullptr,
                                 nullptr);
    }

private:
    RoundedDropDownContainer& list;
};

} // namespace

std::unique_ptr<juce::Component> createTransportBar()
{
    auto preview = std::make_unique<PreviewBackdrop>(600, 64);
    auto& bar = preview->place(std::make_unique<HorizontalButtonWDualToggleTY>());
    // No title: the test screen clears it, as the centre toggle would be drawn over it.
    bar.setLeftSideVisible(true);
    bar.setRightSideVisible(true);
    // Puts the bar in its audition state without telling listeners, since nothing is to start
    // playing for a picture.
    bar.setAuditionState(true, juce::dontSendNotification);
    return preview;
}

std::unique_ptr<juce::Component> createAbToggle(const ParameterModel& parameters)
{
    auto preview = std::make_unique<PreviewBackdrop>(240, 32);
    auto& toggle = preview->place(std::make_unique<OriginalToggleComponent>());
    toggle.setUniformLabelColours(true);
    toggle.attachToParameter(parameters.handle(Param::bypass));
    return preview;
}

void showAbToggleOriginal(juce::Component& preview, const ParameterModel& parameters)
{
    // The parameter is written before the switch is bound again, so the new binding starts from
    // the bypassed value. The write happens even if the component holds no such switch, and the
    // parameter stays bypassed afterwards.
    parameters.handle(Param::bypass).setNormalised(1.0f);
    if (auto* backdrop = dynamic_cast<PreviewBackdrop*>(&preview))
        if (auto* toggle = backdrop->find<OriginalToggleComponent>())
            toggle->attachToParameter(parameters.handle(Param::bypass));
}

std::unique_ptr<juce::Component> createDropdowns(const ParameterModel& parameters)
{
    auto preview = std::make_unique<PreviewBackdrop>(240, 270);
    // Each list shows its parameter's choices in the listener's language.
    const auto add = [&](int style, ParamId parameter, const juce::StringArray& items, int y,
                         float fontHeight) -> RoundedDropDownContainer& {
        // The returned reference stays valid after the lambda ends, because the preview owns the
        // list. The lists stand at y = 16, 60 and 104, each 30 high.
        auto& list =
            preview->place(std::make_unique<RoundedDropDownContainer>(parameter.identifier()), {20, y, 200, 30});
        list.setStyle(style);
        list.setFontHeight(fontHeight);
        // The items go in before the parameter is bound, so that its value has entries to refer
        // to.
        list.setItems(items);
        list.setParameterAttachment(parameters.handle(parameter));
        list.setPopupAttachedToParent(true);
        return list;
    };
    add(RoundedDropDownContainer::Panel, Param::backgroundStyle, ColorPanel::getLocalizedBackgroundStyleItems(), 16,
        14.0f);
    add(RoundedDropDownContainer::TransparentPill, Param::bypass,
        {text("kitpreview_bypass_in"), text("kitpreview_bypass_out")}, 60, 13.0f);
    // This list is kept by reference because the popup picture below reads its items, selection
    // and look-and-feel.
    auto& open = add(
        RoundedDropDownContainer::DarkPill, Param::factory_drive_mode,
        {text("kitpreview_drive_baseline"), text("kitpreview_drive_neutral"), text("kitpreview_drive_personalized")},
        104, 13.0f);
    auto popup = std::make_unique<OpenPopupPicture>(open);
    // Measured before the move on the next line, which leaves the pointer empty. The popup starts
    // at 138, 4 pixels below the list's bottom edge at 134, and has 132 pixels before the preview
    // ends.
    const int height = popup->preferredHeight();
    preview->place(std::move(popup), {20, 138, 200, height});
    return preview;
}

std::unique_ptr<juce::Component> createFrostedCard()
{
    return std::make_unique<FrostedCardPreview>();
}

std::unique_ptr<juce::Component> createTable()
{
    return std::make_unique<TablePreview>();
}

std::unique_ptr<juce::Component> createKnob()
{
    auto preview = std::make_unique<PreviewBackdrop>(120, 140);
    auto& knob = preview->place(std::make_unique<RotaryKnobContainer>(text("demo_player_output_label")));
    // The range comes before the value, so that -12 is set within -20 to 0. One decimal place
    // matches the step of 0.1.
    knob.setRange(-20.0, 0.0, 0.1);
    knob.setValueSuffix(" dB");
    knob.setDecimalPlaces(1);
    // An asynchronous notification reaches listeners from the message loop, after this function
    // has returned.
    knob.setValue(-12.0, juce::sendNotificationAsync);
    return preview;
}
} // namespace ControlPreviews
