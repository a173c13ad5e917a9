/*
 * Builds and runs the screen side of the preset browser: it creates the children, lays them out,
 * paints them and turns taps, holds, typing and button clicks into calls on the catalogue methods
 * or the preset engine. The table model and the gesture helpers work directly on the view's own
 * fields, above all rows, selectedRow, loadedRow and longPressRow. A tap selects, a double tap or
 * a hold ends in loadRow, and the action bar acts on the selected row. Widths are measured from
 * the current texts, so texts must be set before resized() runs.
 */
#include "mobile/sound/MobilePresetListView.h"

#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "chrome/PlayerSearchBarComponent.h"
#include "params/ParamIds.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/ScrollingNameLabel.h"
#include "ui/widgets/StylizedTableContainer.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "processor/HearingCorrectionParameters.h"

#include <array>

// The component side of the phone-style preset list: children, layout, painting, the table and its
// gestures, the action bar, language and theme changes, listeners and demonstration targets.

namespace
{
const char* const magnifierSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M15.5 14h-.8l-.3-.3A6.5 6.5 0 1 0 14 15.5l.3.3v.8l5 5 1.5-1.5-5-5zm-6 0A4.5 4.5 0 1 1 14 9.5 4.5 4.5 0 0 1 9.5 14z"/></svg>)";

constexpr int longPressMs = 500;
// Movement in pixels at which a press becomes a scroll: it cancels the long press in the table and
// suppresses the click of a chip in the strip.
constexpr int dragThreshold = 9;
constexpr int rowHeight = 36;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Dropping the fraction does not alter a comparison with a whole threshold: 8.9 becomes 8 and is
// still below 9, while 9.2 becomes 9 and reaches it.
int truncatedDistance(juce::Point<int> a, juce::Point<int> b)
{
    return (int) a.getDistanceFrom(b);
}

// Clicks do not flip the pill's state by themselves. Which chips look selected is decided by
// applyChipStates alone, from currentMaster, showFactory and showMine.
std::unique_ptr<HorizontalButton> makePill(const juce::String& label)
{
    auto button = std::make_unique<HorizontalButton>(label);
    button->setFontSize(16.0f);
    button->setClickingTogglesState(false);
    return button;
}

/** An opaque `text` that reads on a row filled with `fill`, which lies over the table's ground on
    the theme's background; the hue stays as far as the ratio allows. */
juce::Colour readableOnRow(juce::Colour text, juce::Colour fill)
{
    using namespace TemplateConstantsV2;
    // The layers are stacked in the order they appear on screen, starting from an opaque
    // background, so that the contrast is checked against the colour really seen behind the text
    // and not against a translucent fill.
    const auto ground = CorePalette::DARK_BG.withAlpha(1.0f).overlaidWith(StylizedTable::DEFAULT_BG).overlaidWith(fill);
    return Theme::readableOn(text, {ground});
}

/** The dimmed captions under the list at the least opacity that reads where the list is shown: on
    the theme's surfaces, and on the Library sheet, whose frost is those surfaces under the frosted
    tint. */
juce::Colour readableCaption(juce::Colour text)
{
    // Two passes, because the same caption must read on both grounds: the second starts from the
    // colour the first one found and adjusts it for the frosted tint.
    const auto onSurfaces = Theme::readableOnFill(text, juce::Colours::transparentBlack);
    return Theme::readableOnFill(onSurfaces, TemplateConstantsV2::AudioPlayer::FROSTED_TINT);
}

void paintCellText(juce::Graphics& g, const juce::String& cellText, juce::Colour colour, const juce::Font& font, int x,
                   int inset, int width, int height, juce::Justification justification, bool ellipsis)
{
    g.setColour(colour);
    g.setFont(font);
    // The inset is taken off both sides: a width of 90 with an inset of 4 leaves 82 for the text.
    // A cell narrower than both insets gives a width of 0, never a negative one.
    g.drawText(cellText, x, 0, juce::jmax(width, inset * 2) - inset * 2, height, justification, ellipsis);
}
} // namespace

// ---- The table model ----------------------------------------------------------------------------------

class MobilePresetListView::PresetTableModel : public juce::TableListBoxModel
{
public:
    explicit PresetTableModel(MobilePresetListView& owner) : view(owner) {}

    int getNumRows() override { return (int) view.rows.size(); }

    /** A preset row's fill: pressed, selected or striped. */
    juce::Colour rowFill(int row, bool selected) const
    {
        using namespace TemplateConstantsV2;
        // The order sets the priority: a row being held shows the pressed tint even when it is
        // also selected, and only a row that is neither gets its stripe.
        if (row == view.longPressRow)
            return CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x38);
        if (selected)
            return Browser::ROW_SELECTED;
        // Striping goes by the row's place in the whole list, so group headers and the reset row
        // count too, and collapsing a group can change the stripe of the rows after it.
        return (row % 2) != 0 ? Browser::ROW_ODD : Browser::ROW_EVEN;
    }

    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override
    {
        using namespace TemplateConstantsV2;
        // JUCE may ask for row numbers past the end of the list, so the index is checked before
        // rows is read.
        if (row < 0 || row >= (int) view.rows.size())
            return;
        if (view.rows[(size_t) row].kind == groupHeader)
        {
            g.fillAll(Browser::ROW_CATEGORY_BG);
            g.setColour(Browser::ROW_CATEGORY_BORDER);
            // A line one pixel high along the bottom edge. Returning here keeps the selection
            // fill, the pressed tint and the tick off group headers.
            g.fillRect(0, height - 1, width, 1);
            return;
        }
        g.fillAll(rowFill(row, selected));
        if (row == view.loadedRow)
        {
            // Centres a tick 11 pixels high: in a row 36 high t is 12.5, so the stroke runs from y
            // 18 down to 23.5 and up to 12.5. It ends at x 22.5, inside the left inset of 30 that
            // refreshComponentForCell gives a loaded preset's name.
            const float t = ((float) height - 11.0f) / 2.0f;
            juce::Path tick;
            tick.startNewSubPath(11.5f, t + 5.5f);
            tick.lineTo(15.68f, t + 11.0f);
            tick.lineTo(22.5f, t);
            g.setColour(CorePalette::ACCENT_PINK);
            g.strokePath(tick, juce::PathStrokeType(2.0f));
        }
    }

    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override
    {
        using namespace TemplateConstantsV2;
        if (row < 0 || row >= (int) view.rows.size())
            return;
        const auto& r = view.rows[(size_t) row];
        const auto left = juce::Justification::centredLeft;
        if (r.kind == factoryReset)
        {
            if (column == 1)
            {
                // The reset row's title, like a group's header, is set smaller rather than cut when its
                // column is narrow.
                const auto room = (float) (juce::jmax(width, 20) - 20);
                // The 20 taken off the width is the inset of 10 that paintCellText applies on each
                // side, so the font is fitted to the room the title is drawn in.
                const juce::Font fitted(
                    HorizontalButton::fittingFontSize(view.factoryResetTitle, room, bold14.getHeight()),
                    juce::Font::bold);
                paintCellText(g, view.factoryResetTitle, Status::WARNING, fitted, 10, 10, width, height, left, true);
            }
            else
                paintCellText(g, view.factoryResetHint, Text::HINT, bold12, 4, 4, width, height, left, true);
            return;
        }
        if (r.kind == groupHeader)
        {
            if (column == 1)
            {
                // Fitted like the reset title, but starting from the 16 point bold font.
                const juce::Font fitted(HorizontalButton::fittingFontSize(r.title, (float) (juce::jmax(width, 20) - 20),
                                                                          bold16.getHeight()),
                                        juce::Font::bold);
                paintCellText(g, r.title, readableOnRow(Browser::TEXT_PRODUCT, Browser::ROW_CATEGORY_BG), fitted, 10,
                              10, width, height, left, true);
                return;
            }
            // Places the chevron near the right edge of the source column. In a cell 90 wide m is
            // 14 and a is 2.5 + 72 = 74.5, so the 9 pixel chevron ends at 83.5; with a height of
            // 36 b is 13.5. The jmax calls keep a very narrow cell from giving m a negative value.
            const int m = juce::jmin(juce::jmax(width, 8) - 8, 14);
            const float a = (float) (m - 9) / 2.0f + (float) (juce::jmax(width, 8) - m - 4);
            const float b = ((float) height - 9.0f) / 2.0f;
            juce::Path chevron;
            // A collapsed group's chevron points right, an open one's points down.
            if (r.collapsed)
            {
                chevron.startNewSubPath(a + 1.5f, b);
                chevron.lineTo(a + 7.5f, b + 4.5f);
                chevron.lineTo(a + 1.5f, b + 9.0f);
            }
            else
            {
                chevron.startNewSubPath(a, b + 1.5f);
                chevron.lineTo(a + 4.5f, b + 7.5f);
                chevron.lineTo(a + 9.0f, b + 1.5f);
            }
            g.setColour(Browser::TEXT_CATEGORY);
            g.strokePath(chevron, juce::PathStrokeType(1.6f));
            g.setFont(bold12);
            // The preset count is right-aligned and ends 6 pixels before the chevron; for a equal
            // to 74.5 that is x 68. In a cell too narrow for both, the width falls to 0 and no
            // count is drawn.
            g.drawText(r.countText, 0, 0, juce::jmax(0, (int) a - 6), height, juce::Justification::centredRight, false);
            return;
        }
        // A preset's name is not painted here: column 1 holds the label component made by
        // refreshComponentForCell, which leaves only the source in column 2.
        if (column != 2)
            return;
        if (auto* info = view.presetOfRow(row))
        {
            // The source, small, thin and translucent in the dark theme, gains opacity before it darkens.
            const auto source = info->isFactory ? Browser::TEXT_SOURCE_FACTORY : Browser::TEXT_SOURCE_USER;
            // Contrast is checked against the fill this row has right now, so the caption can
            // differ between a striped, a selected and a held row.
            paintCellText(g, info->isFactory ? view.factorySourceLabel : view.userSourceLabel,
                          Theme::readableOnFill(source, rowFill(row, selected)), plain12, 4, 4, width, height, left,
                          true);
        }
    }

    // Supplies the label for the name column of preset rows. By JUCE's contract the model owns
    // what it is handed in existing: it must either return it for reuse or delete it, as the table
    // drops its own hold on it.
    juce::Component* refreshComponentForCell(int row, int column, bool, juce::Component* existing) override
    {
        auto* info = view.presetOfRow(row);
        if (column != 1 || info == nullptr)
        {
            // Rows are recycled, so a cell that showed a preset's label may now belong to a
            // header, the reset row or the source column; its old label has to go.
            delete existing;
            return nullptr;
        }
        const bool loaded = row == view.loadedRow;
        juce::WeakReference<MobilePresetListView> weak(&view);
        // The colour is a function that looks up loadedRow and selectedRow each time it runs, so
        // it can follow them without a new label. The bold font and the wider inset are different:
        // they are fixed until the cell is refreshed. The weak reference covers a call after the
        // view has gone.
        auto colour = [weak, row] {
            using namespace TemplateConstantsV2;
            auto* live = weak.get();
            if (live == nullptr)
                return Browser::TEXT_PRESET;
            if (row == live->loadedRow)
                return CorePalette::ACCENT_PINK;
            return row == live->selectedRow ? Text::PRIMARY : Browser::TEXT_PRESET;
        };
        // A loaded preset's name starts at 30 instead of 10 to leave room for the tick painted in
        // the row background.
        auto* label = ScrollingNameLabel::refreshTableCell(existing, info->name, loaded ? bold14 : plain14, colour,
                                                           juce::Justification::centredLeft, loaded ? 30 : 10, 0);
        // The label must let presses through to the row beneath it; if it took them, tapping a
        // name would neither select nor load the preset.
        label->setInterceptsMouseClicks(false, false);
        return label;
    }

    // Selection is done by the table itself. The row is passed on whatever its kind, so telling
    // headers from presets is left to toggleHeader.
    void cellClicked(int row, int, const juce::MouseEvent&) override { view.toggleHeader(row); }

    void cellDoubleClicked(int row, int, const juce::MouseEvent&) override
    {
        // The second press of a double tap arms a long press too, so it is dropped first;
        // otherwise the timer could load the same row again.
        view.stopLongPress();
        if (row >= 0 && row < (int) view.rows.size() && view.rows[(size_t) row].kind != groupHeader)
            view.loadRow(row);
    }

    void selectedRowsChanged(int row) override
    {
        // A tap on a header leaves selectedRow where it was, so opening or closing a group does
        // not by itself disarm RESAVE and DELETE for the preset chosen before.
        if (row >= 0 && row < (int) view.rows.size() && view.rows[(size_t) row].kind == groupHeader)
            return;
        // Stores -1 when the table reports that nothing is selected, which presetOfRow's callers
        // then see as no preset.
        view.selectedRow = row >= 0 && row < (int) view.rows.size() ? row : -1;
        view.updateActionBar();
    }

private:
    MobilePresetListView& view;
    juce::Font plain14{14.0f}, bold14{14.0f, juce::Font::bold}, plain12{12.0f}, bold12{12.0f, juce::Font::bold},
        bold16{16.0f, juce::Font::bold};
};

// ---- Gestures -------------------------------------------------------------------------------------------

class MobilePresetListView::TableGestureListener : public juce::MouseListener
{
public:
    explicit TableGestureListener(MobilePresetListView& owner) : view(owner) {}

    void mouseDown(const juce::MouseEvent& event) override
    {
        auto& table = *view.table;
        // The event may come from a row or cell inside the table. Converting to the table's
        // coordinates gives a point that does not shift when the rows scroll under the finger,
        // which mouseDrag relies on for its distance.
        const auto position = event.getEventRelativeTo(&table).getPosition();
        view.pressedRow = table.getRowContainingPosition(position.x, position.y);
        view.pressPosition = position;
        view.longPressRow = -1;
        // Cleared for each new press and set only by mouseDrag; stopLongPress leaves it alone, so
        // it still tells mouseUp what kind of gesture this was.
        view.moved = false;
        const int row = view.pressedRow;
        // Headers are left out because they have nothing to load. The reset row is armed like a
        // preset, so holding it opens the factory reset confirmation through loadRow.
        if (row >= 0 && row < (int) view.rows.size() && view.rows[(size_t) row].kind != groupHeader)
        {
            view.longPressRow = row;
            view.startTimer(longPressMs);
            // Shows the pressed tint at once; rowFill picks it up from longPressRow.
            table.repaintRow(row);
        }
    }

    void mouseDrag(const juce::MouseEvent& event) override
    {
        // Once the finger has moved too far the press stays a scroll, even if it returns to where
        // it began.
        if (view.moved)
            return;
        const auto position = event.getEventRelativeTo(view.table).getPosition();
        // A move of 6 across and 6 down is 8.49 and still counts as a press; 7 and 6 is 9.2 and
        // ends it.
        if (truncatedDistance(position, view.pressPosition) < dragThreshold)
            return;
        view.moved = true;
        view.stopLongPress();
    }

    void mouseUp(const juce::MouseEvent&) override
    {
        const bool wasMoved = view.moved;
        // A release before the timer fires cancels the load. After it has fired longPressRow is
        // already -1, so this only clears the pressed row.
        view.stopLongPress();
        // A tap on the list takes the keyboard away from the search field, while a scroll leaves
        // it there so that typing can go on.
        if (!wasMoved)
            if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
                focused != nullptr && (focused == view.searchField.get() || view.searchField->isParentOf(focused)))
                view.grabKeyboardFocus();
    }

private:
    MobilePresetListView& view;
};

// Keeps a swipe along the chip strip from also choosing a category. It only records whether the
// current gesture became a drag; chipClicked reads the flag and ignores the click that ends such a
// drag.
class MobilePresetListView::ChipStripDragGuard : public juce::MouseListener
{
public:
    explicit ChipStripDragGuard(MobilePresetListView& owner) : view(owner) {}

    void mouseDown(const juce::MouseEvent& event) override
    {
        // Screen coordinates are needed here because the chips travel with the finger as the strip
        // scrolls: measured relative to a chip, a long drag could look like no movement at all.
        view.chipPressPosition = event.getScreenPosition();
        // The flag is reset on the next press and not on release, since the chip's click has to
        // find it still set.
        view.chipDragged = false;
    }

    void mouseDrag(const juce::MouseEvent& event) override
    {
        if (truncatedDistance(event.getScreenPosition(), view.chipPressPosition) >= dragThreshold)
            view.chipDragged = true;
    }

private:
    MobilePresetListView& view;
};

class MobilePresetListView::EqChooserListener : public RoundedDropDownContainer::Listener
{
public:
    explicit EqChooserListener(MobilePresetListView& owner) : view(owner) {}
    void dropdownChanged(RoundedDropDownContainer*, int index) override
    {
        // The chooser's items are filled from eqGroups in the same order, so the item index is
        // also the group's index. An index of -1 or one past the list is ignored.
        if (index >= 0 && index < (int) view.eqGroups.size())
            view.selectEqGroup(view.eqGroups[(size_t) index]);
    }

private:
    MobilePresetListView& view;
};

// ---- Construction -------------------------------------------------------------------------------------------

MobilePresetListView::MobilePresetListView(ONYRLimiterAudioProcessor& proc)
    : processor(proc), parameters(proc.models().parameters), state(proc.models().state)
{
    LocaleManager::getInstance().addLocaleListener(this);
    // Listens only where the processor has a stereo mode parameter; without it stereoModeListening
    // stays empty and the set of usable EQ groups is never recomputed on that account.
    if (parameters.holds(Param::stereoMode))
        stereoModeListening = parameters.handle(Param::stereoMode).listen(*this);

    engine = std::make_unique<PresetPanel>(processor.models(), ProcessorPresets(processor));
    // The panel is added as a hidden child: it is never shown by this constructor, and its list
    // reaches the screen only through onPresetListChanged and the view's own table.
    engine->enterHeadlessMode();
    engine->keepOpenAfterLoad = true;
    engine->onPresetListChanged = [this] { handleEngineListChanged(); };
    addChildComponent(*engine);

    // False because chipContent is a member of the view and must not be deleted by the viewport.
    chipStrip.setViewedComponent(&chipContent, false);
    // No scroll bar is shown in either direction; the last argument still allows scrolling
    // sideways without one.
    chipStrip.setScrollBarsShown(false, false, false, true);
    chipStrip.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    chipDragGuard = std::make_unique<ChipStripDragGuard>(*this);
    // True includes nested children, so presses that land on the chips, and not just on the gaps
    // between them, reach the guard.
    chipStrip.addMouseListener(chipDragGuard.get(), true);
    addAndMakeVisible(chipStrip);

    factoryChip = makePill(text("presetpanel_factory"));
    factoryChip->onClick = [this] { toggleFactorySource(); };
    addAndMakeVisible(*factoryChip);
    mineChip = makePill(text("presetpanel_user"));
    mineChip->onClick = [this] { toggleMineSource(); };
    addAndMakeVisible(*mineChip);

    eqChooser = std::make_unique<RoundedDropDownContainer>("MobilePresetEqGroup");
    eqChooser->setFontHeight(14.0f);
    eqChooser->setTooltip(text("tooltip_mobile_library_eq_group"));
    eqChooserListener = std::make_unique<EqChooserListener>(*this);
    eqChooser->addListener(eqChooserListener.get());
    // Added hidden, since resized() decides from the category, the search state and the free width
    // whether the chooser is shown.
    addChildComponent(*eqChooser);

    // These calls depend on what was built above: the group names come from the engine and go into
    // the chooser, and the source chips are measured by their own texts.
    rebuildEqGroups();
    measureSourceChips();
    refreshLocaleCache();

    countLabel.setFont(juce::Font(12.0f));
    countLabel.setJustificationType(juce::Justification::centredRight);
    countLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(countLabel);

    searchToggle = std::make_unique<ToggleIconButtonComponent>();
    searchToggle->setIconFromSvg(magnifierSvg);
    searchToggle->setStyle(ToggleIconButtonComponent::BareIcon);
    // The toggle state is set by setSearchOpen, so the icon follows searchOpen even when the
    // search is closed from the field and not from this button.
    searchToggle->setClickingTogglesState(false);
    searchToggle->setTooltip(text("presetpanel_search"));
    searchToggle->onClick = [this] { setSearchOpen(!searchOpen); };
    addAndMakeVisible(*searchToggle);

    searchField = std::make_unique<PlayerSearchBarComponent>();
    searchField->placeholderText = text("presetpanel_search_placeholder");
    searchField->applyLocalizedText();
    searchField->onTextChanged = [this](const juce::String& typed) { setSearchQuery(typed); };
    searchField->onDismiss = [this] { setSearchOpen(false); };
    addChildComponent(*searchField);

    tableModel = std::make_unique<PresetTableModel>(*this);
    auto list = std::make_unique<juce::TableListBox>("MobilePresets", tableModel.get());
    // The container takes ownership of the list below; this plain pointer stays usable only as
    // long as tableContainer holds it.
    table = list.get();
    auto& header = table->getHeader();
    // Visible is the only flag, so the columns cannot be sorted, dragged or resized by the user.
    // Their ids, 1 for the name and 2 for the source, are what the table model's column checks
    // refer to.
    const int flags = juce::TableHeaderComponent::visible;
    header.addColumn(LocaleStrings::getLocalizedText(LocaleStrings::presetpanel_col_name, parameters.language()), 1,
                     240, 100, 600, flags);
    header.addColumn(LocaleStrings::getLocalizedText(LocaleStrings::presetpanel_col_source, parameters.language()), 2,
                     90, 70, 130, flags);
    // The two columns share the full width between them, so there is nothing to scroll sideways.
    header.setStretchToFitActive(true);
    header.setPopupMenuActive(false);
    table->setRowHeight(rowHeight);
    table->setMultipleSelectionEnabled(false);
    table->getViewport()->setScrollBarsShown(true, false);
    table->getViewport()->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    MobileScrollBarStyle::applyToViewport(*table->getViewport());
    tableContainer = std::make_unique<StylizedTableContainer>();
    tableContainer->setTableListBox(std::move(list));
    addAndMakeVisible(*tableContainer);
    gestureListener = std::make_unique<TableGestureListener>(*this);
    // Registered for nested children too, because presses land on the row components inside the
    // table.
    table->addMouseListener(gestureListener.get(), true);

    hintLabel.setFont(juce::Font(12.0f));
    hintLabel.setJustificationType(juce::Justification::centredLeft);
    hintLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(hintLabel);

    saveButton = makePill(text("presetpanel_save"));
    saveButton->onClick = [this] {
        if (engine != nullptr)
            engine->showSavePresetDialog();
    };
    resaveButton = makePill(text("presetpanel_resave"));
    resaveButton->onClick = [this] {
        // The preset is looked up at the moment of the click, as a rebuilt list may have moved the
        // selection or replaced the entries since the button was made.
        if (auto* info = selectedUserPreset())
            engine->performResave(*info);
    };
    deleteButton = makePill(text("presetpanel_delete"));
    deleteButton->onClick = [this] {
        if (auto* info = selectedUserPreset())
            engine->requestDeletePreset(*info, -1);
    };
    for (auto* button : {saveButton.get(), resaveButton.get(), deleteButton.get()})
        addAndMakeVisible(*button);

    // Name and category are both watched, because presets in different groups may share a name and
    // a change of either can move the tick.
    presetListening = state.listen({StateKeys::currentPresetName, StateKeys::currentPresetCategory},
                                   [this] { presetInForceChanged(); });
    rebuildMasters();
    currentMaster = readLastCategory();
    // Runs after currentMaster is set, since the selected chip is found by comparing ids with it
    // and is then scrolled into view.
    applyChipStates();
    refreshCategoryDescription();
    updateActionBar();
    refreshThemeColours();

    // The view must be able to take the focus, as that is how the search field is made to give up
    // the keyboard. A plain click does not take it; mouseDown and the gesture listener do so on
    // purpose.
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    // Done last, so that the engine lies above the children added after it and its dialogs cover
    // the list. False means that it does not take the keyboard.
    engine->toFront(false);
}

MobilePresetListView::~MobilePresetListView()
{
    // Cuts every route back into the view before its members go: first the timer and the outside
    // notifications, then the callbacks of the children.
    stopTimer();
    stereoModeListening.reset();
    presetListening.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
    // The guard and the gesture listener are declared after the strip and the table and so are
    // destroyed before them; they must be unhooked here or the strip and the table would be left
    // with dangling listeners.
    chipStrip.removeMouseListener(chipDragGuard.get());
    table->removeMouseListener(gestureListener.get());
    table->setModel(nullptr);
    engine->onPresetListChanged = nullptr;
    eqChooser->removeListener(eqChooserListener.get());
    searchField->onTextChanged = nullptr;
    searchField->onDismiss = nullptr;
}

// ---- Chips and the EQ chooser ------------------------------------------------------------------------------

int MobilePresetListView::measureChip(const juce::String& label, int minimumTextWidth) const
{
    // Rounds the text width up, applies the minimum and adds 26 for the padding: a text of 41.2
    // with a minimum of 30 gives 42 + 26 = 68, a text of 20 gives 30 + 26 = 56.
    return juce::jmax((int) std::ceil(chipFont.getStringWidthFloat(label)), minimumTextWidth) + 26;
}

void MobilePresetListView::measureSourceChips()
{
    // The minimums of 38 and 30 make the chips at least 64 and 56 wide, the values both width
    // fields start with.
    factoryChipWidth = measureChip(factoryChip->getButtonText(), 38);
    mineChipWidth = measureChip(mineChip->getButtonText(), 30);
}

void MobilePresetListView::rebuildChips()
{
    // Chips, widths and masters are matched by index, so all chips are made anew in the order of
    // masters. Destroying a chip also removes it from chipContent. The new ones have no bounds
    // until resized() runs.
    masterChips.clear();
    masterChipWidths.clear();
    for (const auto& master : masters)
    {
        auto chip = makePill(displayNameForMaster(master));
        // The id is captured by value, because the entry in masters may be replaced while the chip
        // still exists.
        chip->onClick = [this, master] { chipClicked(master); };
        masterChipWidths.push_back(measureChip(chip->getButtonText(), 30));
        chipContent.addAndMakeVisible(*chip);
        masterChips.push_back(std::move(chip));
    }
}

void MobilePresetListView::chipClicked(const juce::String& master)
{
    if (chipDragged)
        return;
    selectMaster(master, true);
}

HorizontalButton* MobilePresetListView::getMasterChip(const juce::String& master) const
{
    // Both sizes are checked because masters may already have changed while the chips still belong
    // to the former list. The result is null when the master has no chip.
    for (size_t i = 0; i < masters.size() && i < masterChips.size(); ++i)
        if (masters[i] == master)
            return masterChips[i].get();
    return nullptr;
}

void MobilePresetListView::applyChipStates()
{
    for (size_t i = 0; i < masterChips.size() && i < masters.size(); ++i)
        masterChips[i]->setSelected(masters[i] == currentMaster);
    factoryChip->setSelected(showFactory);
    mineChip->setSelected(showMine);
    scrollChipIntoView();
}

void MobilePresetListView::scrollChipIntoView()
{
    auto* chip = getMasterChip(currentMaster);
    if (chip == nullptr)
        return;
    const int viewX = chipStrip.getViewPositionX();
    const int viewWidth = chipStrip.getMaximumVisibleWidth();
    // Moves the strip only as far as needed. With the view at 0 and 200 wide, a chip from 180 to
    // 260 moves it to 60, so that the chip ends at the right edge; a chip cut off on the left is
    // brought to the left edge instead.
    if (chip->getX() < viewX)
        chipStrip.setViewPosition(chip->getX(), 0);
    else if (chip->getRight() > viewX + viewWidth)
        chipStrip.setViewPosition(chip->getRight() - viewWidth, 0);
}

void MobilePresetListView::rebuildEqGroups()
{
    // Filled before the check for the chooser below, so the list is right even when there is no
    // chooser to show it. The fixed group order is kept and groups that the stereo mode rules out
    // are skipped.
    eqGroups.clear();
    for (const auto& id : eqGroupOrder())
        if (eqGroupUsableInStereoMode(id))
            eqGroups.push_back(id);
    juce::StringArray labels;
    for (const auto& id : eqGroups)
    {
        auto label = engine != nullptr ? engine->getDisplayNameForParameterGroup(id) : juce::String();
        // When the engine has no name for the group its id is shown with spaces, so HC_BASE reads
        // HC BASE.
        labels.add(label.isNotEmpty() ? label : id.replace("_", " "));
    }
    if (eqChooser == nullptr)
        return;
    eqChooser->setItems(labels);
    // With no usable group the former choice stays in selectedEqGroup, and resized() keeps the
    // chooser hidden.
    if (eqGroups.empty())
        return;
    // Picks the choice in three steps: the group chosen before, compared without regard to case,
    // then EQ_FULL, then the first in the list. So if PROFILE was chosen and the new stereo mode
    // drops it, the chooser falls back to EQ_FULL.
    int index = -1;
    for (size_t i = 0; i < eqGroups.size() && index < 0; ++i)
        if (eqGroups[i].equalsIgnoreCase(selectedEqGroup))
            index = (int) i;
    for (size_t i = 0; i < eqGroups.size() && index < 0; ++i)
        if (eqGroups[i] == "EQ_FULL")
            index = (int) i;
    index = juce::jmax(index, 0);
    selectedEqGroup = eqGroups[(size_t) index];
    // No notification, since this follows the state and is not a user's choice; with one, the
    // listener would call selectEqGroup from inside the rebuild.
    eqChooser->setSelectedItemIndex(index, juce::dontSendNotification);
    eqChooser->refreshThemeColours();
    eqChooser->scheduleAsyncComboThemeSync();
}

// ---- Rows, selection and actions -------------------------------------------------------------------------------

void MobilePresetListView::stopLongPress()
{
    stopTimer();
    // The old row is remembered and longPressRow cleared before the repaint, so that rowFill draws
    // the row without its pressed tint.
    const int old = longPressRow;
    pressedRow = -1;
    longPressRow = -1;
    if (table != nullptr && old >= 0)
        table->repaintRow(old);
}

void MobilePresetListView::cancelPress()
{
    stopLongPress();
}

void MobilePresetListView::scrollTableToTop()
{
    if (table != nullptr)
        table->getViewport()->setViewPosition(0, 0);
}

void MobilePresetListView::timerCallback()
{
    // A JUCE timer repeats until stopped, and a hold must load only once.
    stopTimer();
    if (longPressRow < 0 || pressedRow < 0)
        return;
    const int row = longPressRow;
    // Cleared before the load, so the tint is gone when a dialog opens and the release that
    // follows finds nothing left to cancel.
    longPressRow = -1;
    table->repaintRow(row);
    loadRow(row);
}

void MobilePresetListView::selectRow(int row)
{
    // The first true keeps the list from scrolling to the row, the second drops the earlier
    // selection.
    if (table != nullptr)
        table->selectRow(row, true, true);
}

void MobilePresetListView::loadRow(int row)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    // The reset row only asks for confirmation and leaves the selection as it is.
    if (rows[(size_t) row].kind == factoryReset)
    {
        engine->showFactoryResetConfirmation();
        return;
    }
    auto* info = presetOfRow(row);
    if (info == nullptr)
        return;
    // Set directly as well as through the table, because the table reports changes only and stays
    // silent when the row is already selected.
    selectedRow = row;
    table->selectRow(row, true, true);
    // The pointer leads into presets, which is replaced when the engine reports a new list.
    // Loading may bring that about, so the engine is given a copy that outlives it.
    const auto copy = *info;
    engine->loadPresetInfo(copy);
    updateActionBar();
    table->repaint();
}

const PresetPanel::PresetInfo* MobilePresetListView::selectedUserPreset() const
{
    // The result points into presets and holds only until that list is replaced, so it should be
    // used at once and not kept. The reset row and factory presets give null.
    auto* info = presetOfRow(selectedRow);
    return info != nullptr && !info->isFactory ? info : nullptr;
}

void MobilePresetListView::updateActionBar()
{
    auto* info = presetOfRow(selectedRow);
    const bool searching = searchOpen && searchQuery.isNotEmpty();
    // SAVE is off under MOOD, but a search with text in it spans all categories, so there it is on
    // whichever chip was chosen. An open but empty search field does not count as searching.
    saveButton->setEnabled(currentMaster != "MOOD" || searching);
    resaveButton->setEnabled(info != nullptr && !info->isFactory);
    // Only the user's own presets can be overwritten or deleted, and those in the MOOD_PRESET
    // group can be overwritten but not deleted.
    deleteButton->setEnabled(info != nullptr && !info->isFactory
                             && !info->parameterGroupId.equalsIgnoreCase("MOOD_PRESET"));
    hintLabel.setText(text(info != nullptr ? "mobile_library_hint_load_selected" : "mobile_library_hint_select"),
                      juce::dontSendNotification);
}

void MobilePresetListView::setSearchOpen(bool open)
{
    // Asking for the state already in force changes nothing, so opening an open search keeps its
    // text and the list's scroll position.
    if (open == searchOpen)
        return;
    searchOpen = open;
    chipStrip.setVisible(!open);
    searchField->setVisible(open);
    searchToggle->setToggleState(open, juce::dontSendNotification);
    if (!open)
    {
        // Closing forgets the text, so the list goes back to the chosen category and the next
        // search starts empty.
        searchQuery.clear();
        searchField->clearText();
        if (searchField->hasKeyboardFocus(true))
            grabKeyboardFocus();
    }
    scrollTableToTop();
    // The strip and the search field share one place, and the chooser is hidden during a search,
    // so the layout has to be redone before the rows are.
    resized();
    rebuildRows();
}

void MobilePresetListView::setSearchQuery(const juce::String& typed)
{
    // Spaces around the text are dropped, so a field holding only spaces counts as an empty query.
    searchQuery = typed.trim();
    rebuildRows();
}

bool MobilePresetListView::allowsSwipeDismiss(const juce::MouseEvent& event) const
{
    if (table == nullptr)
        return true;
    // The press may come from any nested component, so it is brought into the view's coordinates,
    // in which tableArea is kept.
    const auto position = getLocalPoint(event.eventComponent, event.position).roundToInt();
    if (!tableArea.contains(position))
        return true;
    // Only a list resting at its top lets the sheet go; otherwise the same downward swipe is
    // needed to scroll the list back.
    return table->getViewport()->getViewPositionY() < 1;
}

// ---- Layout and painting ---------------------------------------------------------------------------------------

int MobilePresetListView::descriptionHeightFor(int width)
{
    // The height is remembered by width alone. Whoever changes the description or its font must
    // set descriptionWidth to another value, such as -1, or the old height is returned.
    if (width == descriptionWidth)
        return descriptionHeight;
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(descriptionFont, categoryDescription, 0.0f, 0.0f, (float) juce::jmax(width, 1),
                            juce::Justification::topLeft);
    int lines = 0;
    float lastY = -1.0e9f;
    // Counts lines by their baselines: a glyph more than half a pixel below the last line starts a
    // new one, so baselines of 10, 10 and 24 make two lines.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        if (const float y = glyphs.getGlyph(i).getBaselineY(); y > lastY + 0.5f)
        {
            ++lines;
            lastY = y;
        }
    // Reserves between one and three lines plus 2 pixels. At a line height of 12, two lines take
    // 26 and five lines are cut to three, 38, which matches the limit of three in paint().
    descriptionHeight = (int) std::ceil(descriptionFont.getHeight()) * juce::jlimit(1, 3, lines) + 2;
    descriptionWidth = width;
    return descriptionHeight;
}

void MobilePresetListView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int inner = juce::jmax(w - 24, 0);
    // The engine covers the whole view, so its dialogs have all of that room.
    if (engine != nullptr)
        engine->setBounds(0, 0, w, h);
    // A resize can arrive while the constructor is still at work; deleteButton is the last child
    // made, so its presence shows that the rest exist.
    if (factoryChip == nullptr || deleteButton == nullptr)
        return;

    const int topHeight = searchOpen ? 38 : juce::jmin(h - 8, 34);
    const juce::Rectangle<int> top(12, 8, inner, juce::jmax(topHeight, 0));
    if (inner >= 36)
        searchToggle->setBounds(12 + inner - 36, top.getCentreY() - 18, 36, 36);
    else
        searchToggle->setBounds({});
    // The 42 left free are the 36 of the search button and a gap of 6.
    const juce::Rectangle<int> strip(12, 8, juce::jmax(inner - 42, 0), top.getHeight());
    chipStrip.setBounds(searchOpen ? juce::Rectangle<int>() : strip);
    searchField->setBounds(searchOpen ? strip : juce::Rectangle<int>());

    int x = 0;
    for (size_t i = 0; i < masterChips.size(); ++i)
    {
        const int chipWidth = i < masterChipWidths.size() ? masterChipWidths[i] : 60;
        masterChips[i]->setBounds(x, 0, chipWidth, 34);
        x += chipWidth + 6;
    }
    // Takes off the gap after the last chip. The content is at least as wide as the strip, which
    // also covers the case of no chips, where x - 6 is negative.
    chipContent.setSize(juce::jmax(x - 6, strip.getWidth()), 34);
    scrollChipIntoView();

    int y = top.getBottom();
    // The lower part is measured from the bottom: 42 for the buttons, 16 for the caption and a gap
    // of 4, so a height of 600 ends the list at 538. The rows above it are stacked from the top
    // and the table gets what lies between.
    const int bottomOfList = h - 42 - 16 - 4;
    if (categoryDescription.isNotEmpty())
    {
        y += 6;
        const int height = juce::jlimit(0, juce::jmax(h - y, 0), descriptionHeightFor(inner));
        descriptionArea = {12, y, inner, height};
        y += height;
    }
    else
        descriptionArea = {};

    y += 6;
    const int sourceHeight = juce::jlimit(0, 34, h - y);
    const int factoryWidth = juce::jmin(inner, factoryChipWidth);
    factoryChip->setBounds(12, y, factoryWidth, sourceHeight);
    const int mineX = 12 + factoryWidth + 6;
    const int mineWidth = juce::jlimit(0, mineChipWidth, 12 + inner - mineX);
    mineChip->setBounds(mineX, y, mineWidth, sourceHeight);
    const int chooserX = mineX + mineWidth + 12;
    const int rest = 12 + inner - chooserX;
    // The chooser needs at least 96 pixels beside the source chips. In a view 375 wide, with chips
    // of 64 and 56, it starts at 150 and has 213; in one 224 wide only 62 are left and it is
    // hidden.
    const bool chooserShown = currentMaster == "EQ" && !searchOpen && !eqGroups.empty() && rest >= 96;
    eqChooser->setVisible(chooserShown);
    eqChooser->setBounds(chooserShown ? juce::Rectangle<int>(chooserX, y, rest, sourceHeight) : juce::Rectangle<int>());
    y += sourceHeight + 6;

    // Runs the full width without side margins and shrinks to no height when space is short. The
    // swipe check and the empty-list text use this same rectangle.
    tableArea = {0, y, w, juce::jmax(bottomOfList - y, 0)};
    tableContainer->setBounds(tableArea);

    const int captionY = h - 42 - 16;
    // The count takes what its text needs beside the label's own border, so that it reads at its size.
    const int countWidth = juce::jmin((int) std::ceil(countLabel.getFont().getStringWidthFloat(countLabel.getText()))
                                          + countLabel.getBorderSize().getLeftAndRight() + 2,
                                      w / 2);
    // The count sits at the right and the hint gets the remainder. The width comes from the text
    // shown now, so a new count needs another layout.
    countLabel.setBounds(12 + inner - countWidth, captionY, countWidth, 16);
    hintLabel.setBounds(12, captionY, juce::jmax(inner - countWidth, 0), 16);

    // Three even buttons; where a language's word needs more than its third ("SAUVEGARDER") and
    // the others need less, each takes what its word needs at full size and the rest is shared.
    const int buttonWidth = (inner - 12) / 3;
    const int buttonY = h - 42 + 4;
    std::array<HorizontalButton*, 3> buttons{saveButton.get(), resaveButton.get(), deleteButton.get()};
    // The third button takes what integer division leaves over: for an inner width of 352 the
    // first two get 113 and the last 114.
    std::array<int, 3> widths{buttonWidth, buttonWidth, juce::jmax(inner - 2 * (buttonWidth + 6), 0)};
    int needed = 0;
    bool anyShort = false;
    std::array<int, 3> wanted{};
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        wanted[i] = buttons[i]->getWidthToShowWhole(34);
        needed += wanted[i];
        anyShort = anyShort || wanted[i] > widths[i];
    }
    // Widths change only when some word is cut and all three fit. With an inner width of 351 and
    // needs of 140, 90 and 85, the spare is 24 / 3 = 8 and the buttons become 148, 98 and 93. If
    // the words do not fit even so, the even thirds stay.
    if (anyShort && needed + 12 <= inner)
    {
        const int spare = (inner - 12 - needed) / 3;
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] = wanted[i] + spare;
    }
    int buttonX = 12;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setBounds(buttonX, buttonY, widths[i], 34);
        buttonX += widths[i] + 6;
    }
}

void MobilePresetListView::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    if (categoryDescription.isNotEmpty() && !descriptionArea.isEmpty())
    {
        g.setColour(MobileUI::TEXT_WHITE_70);
        g.setFont(descriptionFont);
        // A scale of 1.0 forbids squeezing the letters, so a description too long for its three
        // lines is cut short.
        g.drawFittedText(categoryDescription, descriptionArea, juce::Justification::topLeft, 3, 1.0f);
    }
}

void MobilePresetListView::paintOverChildren(juce::Graphics& g)
{
    // Over the table, whose ground is opaque in the light theme.
    const auto empty = emptyListText();
    if (empty.isEmpty())
        return;
    using namespace TemplateConstantsV2;
    // The text starts 88 pixels below the table's top, with 16 left free at the bottom and on each
    // side; the 104 is 88 + 16.
    const juce::Rectangle<int> area(tableArea.getX() + 16, tableArea.getY() + 88,
                                    juce::jmax(tableArea.getWidth() - 32, 0),
                                    juce::jmax(tableArea.getHeight() - 104, 0));
    g.setColour(Theme::readableOnFill(MobileUI::TEXT_WHITE_50, StylizedTable::DEFAULT_BG));
    g.setFont(juce::Font(14.0f));
    g.drawFittedText(empty, area, juce::Justification::centredTop, 2);
}

void MobilePresetListView::mouseDown(const juce::MouseEvent&)
{
    // A press on a bare part of the view ends typing in the search field.
    if (searchField->hasKeyboardFocus(true))
        grabKeyboardFocus();
}

// ---- Language, theme and listeners -----------------------------------------------------------------------------

void MobilePresetListView::localeChanged()
{
    // Off the message thread the call is posted and made again there, because everything below
    // touches components.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobilePresetListView& view) { view.localeChanged(); }, false))
        return;
    static bool relabelling = false;
    MessageThreadRelay::runGuarded(relabelling, [this] { applyLocalisedTexts(); });
}

void MobilePresetListView::applyLocalisedTexts()
{
    // The cached labels are in the former language and must go before displayNameForMaster is
    // asked again.
    masterLabelCache.clear();
    for (size_t i = 0; i < masterChips.size() && i < masters.size(); ++i)
    {
        const auto label = displayNameForMaster(masters[i]);
        // The chips are relabelled in place and not rebuilt, so their selection stays. Both states
        // get the same text, and the stored width has to follow it.
        masterChips[i]->setStateTexts(label, label);
        if (i < masterChipWidths.size())
            masterChipWidths[i] = measureChip(label, 30);
    }
    const auto setPillText = [](HorizontalButton& button, const juce::String& label) {
        button.setStateTexts(label, label);
    };
    setPillText(*factoryChip, text("presetpanel_factory"));
    setPillText(*mineChip, text("presetpanel_user"));
    setPillText(*saveButton, text("presetpanel_save"));
    setPillText(*resaveButton, text("presetpanel_resave"));
    setPillText(*deleteButton, text("presetpanel_delete"));
    // Comes after the new texts, as the widths are taken from the buttons themselves.
    measureSourceChips();
    refreshLocaleCache();
    searchToggle->setTooltip(text("presetpanel_search"));
    searchField->placeholderText = text("presetpanel_search_placeholder");
    searchField->applyLocalizedText();
    eqChooser->setTooltip(text("tooltip_mobile_library_eq_group"));
    rebuildEqGroups();
    auto& header = table->getHeader();
    header.setColumnName(1,
                         LocaleStrings::getLocalizedText(LocaleStrings::presetpanel_col_name, parameters.language()));
    header.setColumnName(2,
                         LocaleStrings::getLocalizedText(LocaleStrings::presetpanel_col_source, parameters.language()));
    // Rows hold translated group titles, so they are built again; an empty list has none to
    // translate.
    if (!rows.empty())
        rebuildRows();
    updateActionBar();
    updateCountCaption();
    // Must follow the caption and the button texts, because the layout measures them.
    resized();
    repaint();
}

void MobilePresetListView::refreshThemeColours()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobilePresetListView& view) { view.refreshThemeColours(); }, false))
        return;
    applyThemeColours();
}

void MobilePresetListView::applyThemeColours()
{
    using namespace TemplateConstantsV2;
    // A label keeps the colour it was given, so it needs a new one after a theme change. Text
    // drawn by paint() and the table model picks its colour at each paint, and for that the
    // repaint at the end is enough.
    countLabel.setColour(juce::Label::textColourId, readableCaption(MobileUI::TEXT_WHITE_45));
    hintLabel.setColour(juce::Label::textColourId, readableCaption(MobileUI::TEXT_WHITE_40));
    searchField->refreshThemeColours();
    searchToggle->refreshThemeColours();
    eqChooser->refreshThemeColours();
    tableContainer->refreshThemeColours();
    engine->refreshThemeColours();
    repaint();
}

void MobilePresetListView::presetInForceChanged()
{
    // On the message thread the mark moves at once. From elsewhere the work is posted, and the
    // weak reference turns it into nothing if the view has gone by then.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync([weak = juce::WeakReference<MobilePresetListView>(this)] {
            if (auto* view = weak.get())
                view->refreshLoadedRow();
        });
        return;
    }
    refreshLoadedRow();
}

void MobilePresetListView::parameterChanged(ParamId, float)
{
    // Posted whatever the calling thread, so the catalogue is never rebuilt inside the parameter's
    // own notification. The arguments are not needed, since stereo mode is the only parameter
    // listened to.
    juce::MessageManager::callAsync([weak = juce::WeakReference<MobilePresetListView>(this)] {
        if (auto* view = weak.get())
            view->handleStereoModeChanged();
    });
}

// ---- Demonstration targets -------------------------------------------------------------------------------------

void MobilePresetListView::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = MobileDemoRegistration;
    namespace Ids = MobileDemoTargetIds;
    juce::WeakReference<MobilePresetListView> weak(this);
    // Wraps a handler so that it runs only while the view exists, as the registry may keep it for
    // longer. It takes any arguments, which lets it serve both the setters and the search button's
    // plain trigger.
    auto withView = [weak](auto body) {
        return [weak, body](auto&&... args) {
            if (auto* view = weak.get())
                body(*view, args...);
        };
    };

    Reg::registerPanel(
        registry, Ids::Panel::librarySheetPresets, this,
        "Library sheet \xc2\xb7 Presets tab: category chips, FACTORY / MINE (+ EQ sub-group dropdown), search, the preset "
        "list (tap selects, double-tap or hold loads) and the SAVE \xc2\xb7 RESAVE \xc2\xb7 DELETE bar.");
    Reg::registerGetSet(
        registry, Ids::Control::librarySheetCategory, this,
        [weak]() -> juce::var { return weak.get() != nullptr ? juce::var(weak->currentMaster) : juce::var(); },
        withView([](MobilePresetListView& view, const juce::var& value) { view.setCurrentCategory(value.toString()); }),
        "Presets tab category: FULL, LIMITER, EQ, CROSSFEED, POSTDSPEQ, META, MACRO or MOOD.", "state");

    for (const auto* master : {"FULL", "LIMITER", "EQ", "CROSSFEED", "POSTDSPEQ", "META", "MACRO", "MOOD"})
    {
        const juce::String id(master);
        RegisteredTarget target;
        // The target is tied to the view and not to the chip, because chips are destroyed and made
        // anew while the registration stays.
        target.component = this;
        target.type = "button";
        target.description = "Presets tab category chip: " + id + " (trigger selects it).";
        // Goes straight to the category and not through a chip click, so it works without a chip
        // and is not stopped by a chipDragged left over from a swipe.
        target.trigger = [weak, id] {
            if (auto* view = weak.get())
                view->setCurrentCategory(id);
        };
        target.boundsProvider = [weak, id]() -> juce::Rectangle<int> {
            auto* view = weak.get();
            if (view == nullptr)
                return {};
            // The chip is looked up by id on each request. There are no bounds when the master has
            // no chip or when an open search hides the strip.
            auto* chip = view->getMasterChip(id);
            if (chip == nullptr || !view->chipStrip.isVisible())
                return {};
            const auto visible = view->getLocalArea(&view->chipStrip, view->chipStrip.getLocalBounds());
            // Cut to the visible part of the strip, so a chip that is scrolled out of sight gives
            // an empty rectangle.
            return view->getLocalArea(chip, chip->getLocalBounds()).getIntersection(visible);
        };
        registry.registerTarget(Ids::Button::librarySheetCategoryPrefix + id, std::move(target));
    }

    Reg::registerGetSet(
        registry, Ids::Control::librarySheetEqGroup, eqChooser.get(),
        [weak]() -> juce::var { return weak.get() != nullptr ? juce::var(weak->selectedEqGroup) : juce::var(); },
        withView([](MobilePresetListView& view, const juce::var& value) {
            // Made upper case to match the group ids, so a value of "hc_base " selects HC_BASE.
            view.selectEqGroup(value.toString().trim().toUpperCase());
        }),
        "Presets tab EQ sub-group dropdown (EQ_FULL / HC_BASE / PROFILE / MBE_*; shown with the EQ chip only).",
        "state");
    Reg::registerGetSet(
        registry, Ids::Control::librarySheetSearchQuery, this,
        [weak]() -> juce::var {
            // A closed search reads as an empty text, which is also the value that closes it when
            // set.
            auto* view = weak.get();
            return view != nullptr && view->searchOpen ? juce::var(view->searchQuery) : juce::var(juce::String());
        },
        withView([](MobilePresetListView& view, const juce::var& value) {
            const auto query = value.toString().trim();
            if (query.isEmpty())
            {
                view.setSearchOpen(false);
                return;
            }
            view.setSearchOpen(true);
            // The editor is filled without a notification, so the query is stored and the rows are
            // rebuilt by hand just below. The search is opened first, as that lays out the field
            // and is skipped when it is already open.
            view.searchField->getEditor().setText(query, false);
            view.searchQuery = query;
            view.rebuildRows();
        }),
        "Presets tab search text (non-empty opens the search bar across all categories; empty closes it).", "state");
    Reg::registerGetSet(
        registry, Ids::Control::librarySheetSelection, table,
        [weak]() -> juce::var { return weak.get() != nullptr ? juce::var(weak->selectedRow) : juce::var(); },
        withView([](MobilePresetListView& view, const juce::var& value) {
            // A hold already under way must not fire afterwards and load a different row.
            view.stopLongPress();
            const int row = (int) value;
            // Headers and numbers outside the list, -1 among them, are ignored.
            if (row >= 0 && row < (int) view.rows.size() && view.rows[(size_t) row].kind != groupHeader)
                view.loadRow(row);
        }),
        "Presets tab table: selected row index (-1 none; row 0 is Restore Factory Defaults); setting a preset row "
        "selects and loads it, setting row 0 opens the factory-reset confirm.",
        "table");

    struct ButtonTarget
    {
        const juce::String* id;
        HorizontalButton* button;
        const char* description;
    };
    const ButtonTarget buttons[] = {
        {&Ids::Button::librarySheetFactory, factoryChip.get(), "FACTORY source chip (never both source chips off)."},
        {&Ids::Button::librarySheetMine, mineChip.get(), "MINE source chip: your saved presets."},
        {&Ids::Button::librarySheetSave, saveButton.get(),
         "SAVE: name and save the current DSP state as a new preset (engine dialog)."},
        {&Ids::Button::librarySheetResave, resaveButton.get(),
         "RESAVE: overwrite the selected user preset (engine confirm)."},
        {&Ids::Button::librarySheetDelete, deleteButton.get(),
         "DELETE: remove the selected user preset (engine confirm)."}};
    for (const auto& [id, button, description] : buttons)
        Reg::registerButton(
            registry, *id, button,
            [safe = juce::Component::SafePointer<HorizontalButton>(button)] {
                // The click goes through the button itself, so its own onClick runs just as for a
                // tap. The safe pointer makes this do nothing once the button is gone.
                if (auto* live = safe.getComponent())
                    live->triggerClick();
            },
            description);
    Reg::registerButton(registry, Ids::Button::librarySheetSearch, searchToggle.get(),
                        withView([](MobilePresetListView& view) { view.setSearchOpen(!view.searchOpen); }),
                        "Magnifier: toggles the search bar (search spans every category).");
}
