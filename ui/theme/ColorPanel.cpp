// The colour editor panel: construction, live editing with its undo history and delayed save,
// layout and painting. The theme file, the tracked colours, the rows and picker, the user slots
// and the texts live in the other ColorPanel*.cpp files.

#include "ui/theme/ColorPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/backgrounds/HeroStyle.h"
#include "ui/backgrounds/HeroWaveLayerCache.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/theme/ThemeManager.h"

namespace
{
namespace TC = TemplateConstantsV2;

const char* const closeIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\">"
    "<path fill=\"#FFFFFF\" d=\"M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 "
    "17.59 19 19 17.59 13.41 12z\"/></svg>";

/** Font and alignment of a heading; its colour comes with the panel's other colours. */
void setHeading(juce::Label& label, float height, bool bold)
{
    label.setFont(juce::Font(height, bold ? juce::Font::bold : juce::Font::plain));
    label.setJustificationType(juce::Justification::centredLeft);
}

/** The theme buttons' colours: faint white discs, brighter while down, primary text. */
void colourThemeButton(juce::TextButton& button)
{
    button.setColour(juce::TextButton::buttonColourId, TC::WhiteAlpha::A04);
    button.setColour(juce::TextButton::buttonOnColourId, TC::WhiteAlpha::A10);
    button.setColour(juce::TextButton::textColourOffId, TC::Text::PRIMARY);
    button.setColour(juce::TextButton::textColourOnId, TC::Text::PRIMARY);
}

// Returns a push button that does not latch, still without text or parent; the caller owns it.
std::unique_ptr<HorizontalButton> makeActionButton(std::function<void()> onClick)
{
    auto button = std::make_unique<HorizontalButton>(juce::String());
    button->setFontSize(14.0f);
    button->setClickingTogglesState(false);
    button->onClick = std::move(onClick);
    return button;
}
} // namespace

// The order matters: the seeds are read from the theme before the rows are filled from them, and
// the child components are built before the first layout.
ColorPanel::ColorPanel(const ParameterModel& parametersToUse, const StateModel& stateToUse)
    : parameters(parametersToUse), state(stateToUse), backgroundStyle(parameters.heldHandle(Param::backgroundStyle))
{
    setWantsKeyboardFocus(true);

    // False means the viewport does not delete its content, which is a member of the panel.
    viewport.setViewedComponent(&scrollContent, false);
    viewport.setScrollBarsShown(true, false, true, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(viewport);

    LocaleManager::getInstance().addLocaleListener(this);
    loadUserSlots();

    auto& theme = Theme::ThemeManager::getInstance();
    theme.addChangeListener(this);
    // The panel edits this copy; the theme sees an edit only through applyWorkingSeeds.
    workingSeeds = theme.getSeeds();

    setHeading(titleLabel, 18.0f, true);
    setHeading(subtitleLabel, 13.0f, false);
    setHeading(backgroundSectionLabel, 16.0f, true);
    setHeading(systemTitleLabel, 18.0f, true);
    for (auto* label : {&titleLabel, &subtitleLabel, &backgroundSectionLabel, &systemTitleLabel})
        scrollContent.addAndMakeVisible(*label);

    buildBackgroundStyleChooser();

    closeButton.setClickingTogglesState(false);
    closeButton.setIconFromSvg(closeIconSvg);
    closeButton.setStyle(ToggleIconButtonComponent::OutlineRing);
    closeButton.onClick = [this] { requestClose(); };
    // Added to the panel and not to scrollContent, so it stays in its corner while the content
    // scrolls.
    addAndMakeVisible(closeButton);

    // The row handlers from here on work alike: each writes its one seed into workingSeeds and
    // applies the whole set, with an undo step if anything differs.
    backgroundRow.onColourChanged = [this](juce::Colour c) {
        workingSeeds.backgroundBase = c;
        applyWorkingSeeds(true);
    };
    panelTintRow.onColourChanged = [this](juce::Colour c) {
        workingSeeds.panelTint = c;
        applyWorkingSeeds(true);
    };
    primaryAccentRow.onColourChanged = [this](juce::Colour c) {
        workingSeeds.accentPrimary = c;
        applyWorkingSeeds(true);
    };
    secondaryAccentRow.onColourChanged = [this](juce::Colour c) {
        workingSeeds.accentSecondary = c;
        applyWorkingSeeds(true);
    };
    pastelRow.onValueChanged = [this](float v) {
        workingSeeds.pastelAmount = v;
        applyWorkingSeeds(true);
    };
    panelBackingRow.onToggled = [this](bool on) {
        workingSeeds.sunlightPanelBacking = on;
        applyWorkingSeeds(true);
    };
    backingPastel1Row.onValueChanged = [this](float v) {
        workingSeeds.sunlightBasePastel = v;
        applyWorkingSeeds(true);
    };
    backingPastel2Row.onValueChanged = [this](float v) {
        workingSeeds.sunlightStackedPastel = v;
        applyWorkingSeeds(true);
    };
    for (juce::Component* row :
         std::initializer_list<juce::Component*>{&backgroundRow, &panelTintRow, &primaryAccentRow, &secondaryAccentRow,
                                                 &pastelRow, &panelBackingRow, &backingPastel1Row, &backingPastel2Row})
        scrollContent.addAndMakeVisible(*row);

    setHeading(presetsLabel, 14.0f, true);
    scrollContent.addAndMakeVisible(presetsLabel);

    // Theme numbers start at 1 and array indices at 0: the button at index 0 reads "1" and applies
    // theme 1.
    for (int n = 1; n <= numFactoryThemes; ++n)
        configurePresetButton(factoryPresetButtons[(size_t) (n - 1)], juce::String(n),
                              [this, n] { applyFactoryTheme(n); });
    // Here the index starts at 0 and only the text counts from 1, so slot 0 reads "U1".
    for (int k = 0; k < numUserSlots; ++k)
        configurePresetButton(userSlotButtons[(size_t) k], "U" + juce::String(k + 1),
                              [this, k] { handleUserSlotClicked(k); });

    userSlotMenuLookAndFeel = std::make_unique<UserSlotMenuLookAndFeel>();

    undoButton = makeActionButton([this] { undo(); });
    saveButton = makeActionButton([this] { saveToFile(); });
    doneButton = makeActionButton([this] { requestClose(); });
    for (auto* button : {undoButton.get(), saveButton.get(), doneButton.get()})
        scrollContent.addAndMakeVisible(*button);

    syncRowsFromSeeds();
    localeChanged();
    applyThemeColours();
    undoButton->setEnabled(!undoHistory.empty());
    updateUserSlotButtonText();
    // Comes last because setSize calls resized, and the layout uses the drop-down and the three
    // action buttons without a null check.
    setSize(480, 896);
}

ColorPanel::~ColorPanel()
{
    if (colourPickerCallout != nullptr)
    {
        // Cleared first, so that taking the callout down cannot call back into closePicker during
        // destruction.
        colourPickerCallout->onClose = nullptr;
        removeChildComponent(colourPickerCallout.get());
        colourPickerCallout.reset();
    }
    // A timer still running means that the delay after the last edit has not passed; the save is
    // done now so that the edit is not lost.
    if (isTimerRunning())
    {
        stopTimer();
        saveToFile();
    }
    // Both managers were given a pointer to this panel in the constructor and would go on calling
    // it after its destruction.
    Theme::ThemeManager::getInstance().removeChangeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    backgroundStyleDropDown.reset();
}

void ColorPanel::setCompactLayout(bool compact)
{
    if (compact == compactLayout)
        return;
    compactLayout = compact;
    // The mode changes the layout but not the panel's size, so JUCE would not call resized on its
    // own.
    resized();
    repaint();
}

// An index outside 1 to 3 gives the background row, so the caller gets a valid reference for any
// number.
ColorPanel::ColourRow& ColorPanel::getColourRow(int seedIndex) noexcept
{
    switch (seedIndex)
    {
        case 1: return panelTintRow;
        case 2: return primaryAccentRow;
        case 3: return secondaryAccentRow;
        default: return backgroundRow;
    }
}

// The panel does not hide or delete itself; it only asks its owner, and without a handler nothing
// happens.
void ColorPanel::requestClose()
{
    if (onCloseRequested)
        onCloseRequested();
}

// ---- live editing --------------------------------------------------------------------------------

void ColorPanel::applyFactoryTheme(int number)
{
    workingSeeds = Theme::FactoryThemes::seeds(number);
    // The rows take the new seeds silently, then one apply follows, so a whole theme costs a
    // single undo step and not one for each row.
    syncRowsFromSeeds();
    applyWorkingSeeds(true);
}

void ColorPanel::syncRowsFromSeeds()
{
    // While this is set, applyWorkingSeeds and changeListenerCallback return at once, so a row
    // that reports its new value cannot apply anything in the middle of the sync. The former value
    // comes back when the scope ends.
    const juce::ScopedValueSetter<bool> syncing(syncingRows, true);
    backgroundRow.setColour(workingSeeds.backgroundBase, false);
    panelTintRow.setColour(workingSeeds.panelTint, false);
    primaryAccentRow.setColour(workingSeeds.accentPrimary, false);
    secondaryAccentRow.setColour(workingSeeds.accentSecondary, false);
    pastelRow.setValue(workingSeeds.pastelAmount);
    panelBackingRow.setState(workingSeeds.sunlightPanelBacking);
    backingPastel1Row.setValue(workingSeeds.sunlightBasePastel);
    backingPastel2Row.setValue(workingSeeds.sunlightStackedPastel);
    applyThemeColours();
}

// Edits, factory themes and undo all pass through here: the old seeds go into the history if
// asked, the theme takes the new ones, the component trees have their old colours replaced, and
// the save to file is put off by the timer.
void ColorPanel::applyWorkingSeeds(bool pushHistory)
{
    if (syncingRows)
        return;

    auto& theme = Theme::ThemeManager::getInstance();
    // Read before setSeeds, since the undo step has to hold the theme as it was before this edit.
    const auto current = theme.getSeeds();
    // Equal seeds add no step, so choosing the theme already in use does not leave an undo that
    // changes nothing.
    if (pushHistory && !workingSeeds.isEquivalentTo(current))
    {
        undoHistory.push_back(current);
        // At the limit the oldest step is dropped, so undo reaches back maxUndoSteps edits at
        // most.
        if ((int) undoHistory.size() > maxUndoSteps)
            undoHistory.erase(undoHistory.begin());
    }

    juce::Component* topLevel = this;
    while (topLevel->getParentComponent() != nullptr)
        topLevel = topLevel->getParentComponent();

    // Has to be taken before setSeeds: the remap list compares the tracked colours from before
    // with those from after, and a later snapshot would show no difference.
    const auto before = snapshotTrackedColours();
    theme.setSeeds(workingSeeds);
    theme.saveTo(state);
    HeroBackground::WaveLayerCache::getInstance().buildThemedWaveAsync(
        HeroBackground::Style::fromTheme(workingSeeds, true, 1.15f), {});
    const auto remap = buildRemapList(before, snapshotTrackedColours());

    theme.pruneEditorRoots();
    std::vector<juce::Component*> roots;
    for (const auto& root : theme.getEditorRoots())
        if (root != nullptr)
            roots.push_back(root.getComponent());
    // The panel's own top level is added only if no registered root is or contains it. Walking a
    // tree twice could remap a colour twice: with A to B and B to C in the list, an A would end as
    // C.
    const bool topLevelCovered = std::any_of(roots.begin(), roots.end(), [topLevel](juce::Component* root) {
        return root == topLevel || root->isParentOf(topLevel);
    });
    if (!topLevelCovered)
        roots.push_back(topLevel);
    for (auto* root : roots)
        repaintComponentTree(root, remap);

    // Follows the tree walk, so that the panel's own colours are set from the palette whatever the
    // remap made of them.
    applyThemeColours();
    repaint();
    undoButton->setEnabled(!undoHistory.empty());
    // Each edit restarts the delay, so dragging a slider leads to one save after the last movement
    // and not one for each step.
    startTimer(saveDelayMs);
}

// After edits from A to B to C the history holds A and B. Undo takes B off the history and applies
// it; a further undo reaches A. Passing false keeps C from being pushed, which would make the next
// undo return to C.
void ColorPanel::undo()
{
    if (undoHistory.empty())
        return;
    workingSeeds = undoHistory.back();
    undoHistory.pop_back();
    syncRowsFromSeeds();
    applyWorkingSeeds(false);
}

// Follows a theme changed elsewhere. The seeds are only read here: applying them would set the
// theme again in answer to its own message.
void ColorPanel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    auto& theme = Theme::ThemeManager::getInstance();
    if (source != &theme || syncingRows)
        return;
    workingSeeds = theme.getSeeds();
    syncRowsFromSeeds();
    applyThemeColours();
    undoButton->setEnabled(!undoHistory.empty());
    repaint();
}

void ColorPanel::timerCallback()
{
    // A juce::Timer repeats until stopped. Stopping it makes this a single save and lets the
    // destructor take a running timer as a save still due.
    stopTimer();
    saveToFile();
}

// ---- the panel's own colours ---------------------------------------------------------------------

void ColorPanel::configurePresetButton(juce::TextButton& button, const juce::String& text,
                                       std::function<void()> onClick)
{
    if (button.getButtonText() != text)
        button.setButtonText(text);
    button.setClickingTogglesState(false);
    colourThemeButton(button);
    button.onClick = std::move(onClick);
    scrollContent.addAndMakeVisible(button);
}

void ColorPanel::applyThemeColours()
{
    // JUCE components keep the colour value they were given, so a changed palette shows only after
    // each colour is set again.
    for (auto* label : {&systemTitleLabel, &titleLabel, &backgroundSectionLabel, &presetsLabel})
        label->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    subtitleLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY);

    closeButton.refreshThemeColours();
    for (auto* row : {&backgroundRow, &panelTintRow, &primaryAccentRow, &secondaryAccentRow})
        row->applyThemeColours();
    for (auto* row : std::initializer_list<AmountRow*>{&pastelRow, &backingPastel1Row, &backingPastel2Row})
        row->applyThemeColours();
    panelBackingRow.applyThemeColours();
    if (backgroundStyleDropDown != nullptr)
        backgroundStyleDropDown->repaint();
    if (userSlotMenuLookAndFeel != nullptr)
        userSlotMenuLookAndFeel->applyThemeColours();

    for (auto& button : factoryPresetButtons)
        colourThemeButton(button);
    for (auto& button : userSlotButtons)
        colourThemeButton(button);

    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour(juce::ScrollBar::thumbColourId, TC::ColorPanel::SCROLLBAR_THUMB);
    bar.setColour(juce::ScrollBar::trackColourId, TC::ColorPanel::SCROLLBAR_TRACK);
    bar.setColour(juce::ScrollBar::backgroundColourId, TC::ColorPanel::SCROLLBAR_BG);
    bar.repaint();
}

// ---- the picker ----------------------------------------------------------------------------------

void ColorPanel::showPickerForRow(ColourRow& row)
{
    // An open picker is replaced, not reused, because its callback is tied to the row it was
    // opened for. Its onClose is cleared so that the removal does not lead into closePicker.
    if (colourPickerCallout != nullptr)
    {
        colourPickerCallout->onClose = nullptr;
        removeChildComponent(colourPickerCallout.get());
        colourPickerCallout.reset();
    }

    // The row is held weakly in case it goes before the callout. Passing true, where
    // syncRowsFromSeeds passes false, makes the choice count as an edit of the row.
    colourPickerCallout = std::make_unique<ColourPickerCallout>(
        row.getColour(), [safeRow = juce::Component::SafePointer<ColourRow>(&row)](juce::Colour colour) {
            if (safeRow != nullptr)
                safeRow->setColour(colour, true);
        });
    colourPickerCallout->onClose = [this] { closePicker(); };
    addAndMakeVisible(*colourPickerCallout);
    // At most 280 × 350, and in a smaller panel 8 px short of each edge: a 200 × 300 panel gives
    // 184 × 284.
    colourPickerCallout->setBounds(
        getLocalBounds().withSizeKeepingCentre(juce::jmin(getWidth() - 16, 280), juce::jmin(getHeight() - 16, 350)));
    colourPickerCallout->toFront(true);
}

void ColorPanel::closePicker()
{
    if (colourPickerCallout == nullptr)
        return;
    colourPickerCallout->onClose = nullptr;
    removeChildComponent(colourPickerCallout.get());
    colourPickerCallout.reset(); // the framework's button survives its own deletion in onClick
}

// ---- layout and painting -------------------------------------------------------------------------

void ColorPanel::resized()
{
    const int P = compactLayout ? 12 : 16;
    viewport.setBounds(getLocalBounds());
    const int minimumContentHeight = compactLayout ? 820 : 816;
    // At the initial 480 × 896 the 816 px of content fit, so the normal layout goes without a bar.
    // The compact layout allows one at any height, and JUCE then shows it only if the content is
    // taller.
    const bool barWanted = compactLayout || getHeight() < minimumContentHeight;
    // The third argument keeps vertical scrolling possible while the bar is hidden.
    viewport.setScrollBarsShown(barWanted, false, true, false);
    if (!barWanted)
        viewport.setViewPosition(0, 0);

    // A row grows by the lines its description needs at the width it gets, and the content with
    // it (which may show the bar and so narrow the rows once more).
    int contentHeight = juce::jmax(getHeight(), minimumContentHeight);
    // More height can bring the bar, the bar narrows the rows, and narrower rows can need more
    // lines, so one pass may not settle it. In a panel 896 high with 100 px of overflow, the first
    // pass wants 816 + 100 = 916 and the second, finding the same, stops.
    for (int pass = 0; pass < 3; ++pass)
    {
        scrollContent.setSize(viewport.getWidth(), contentHeight);
        // Set a second time because the height given just before decides whether the bar shows;
        // only then is the width left beside it known.
        scrollContent.setSize(viewport.getMaximumVisibleWidth(), contentHeight);
        const int wanted = juce::jmax(getHeight(), minimumContentHeight + rowOverflow());
        if (wanted == contentHeight)
            break;
        contentHeight = wanted;
    }

    const int w = juce::jmax(0, getWidth() - 2 * P);
    const int h = juce::jmax(0, getHeight() - 2 * P);
    const int closeWidth = juce::jmin(w, 30);
    const int closeHeight = juce::jmin(h, compactLayout ? 28 : 30);
    closeButton.setBounds(P + w - closeWidth, P, closeWidth, closeHeight);
    closeButton.toFront(false);

    layoutContent();
}

// In display order. layoutContent relies on the four colour rows coming first, as it puts a wider
// gap after index 3.
std::array<ColorPanel::SeedRow*, 8> ColorPanel::seedRows()
{
    return {&backgroundRow, &panelTintRow,    &primaryAccentRow,  &secondaryAccentRow,
            &pastelRow,     &panelBackingRow, &backingPastel1Row, &backingPastel2Row};
}

void ColorPanel::shareSliderWidth(int rowWidth)
{
    // The amount rows' sliders stand one under the other at one width, the one the longest name
    // leaves.
    const std::initializer_list<AmountRow*> rows{&pastelRow, &backingPastel1Row, &backingPastel2Row};
    // The widest a slider gets. If the three names leave 148, 120 and 135, all three sliders
    // become 120 wide.
    int width = 148;
    for (auto* row : rows)
    {
        row->setSize(rowWidth, compactLayout ? 50 : 52);
        width = std::min(width, row->sliderWidthForName());
    }
    for (auto* row : rows)
        if (row->sliderWidth != width)
        {
            row->sliderWidth = width;
            // The row's own bounds may be unchanged, so the new slider width has to be laid out by
            // an explicit call.
            row->resized();
        }
}

// Adds up what the descriptions need beyond the standard row height. It measures at
// scrollContent's present width, so that has to be set first; the row sizes set here are
// provisional until layoutContent places them.
int ColorPanel::rowOverflow()
{
    const int P = compactLayout ? 12 : 16;
    const int width = juce::jmax(0, scrollContent.getWidth() - 2 * P);
    shareSliderWidth(width);
    int overflow = 0;
    for (auto* row : seedRows())
    {
        row->setSize(width, compactLayout ? 50 : 52);
        overflow += row->descriptionOverflow();
    }
    return overflow;
}

void ColorPanel::layoutContent()
{
    const bool compact = compactLayout;
    const int P = compact ? 12 : 16;
    auto area = scrollContent.getLocalBounds().reduced(P);
    const int innerWidth = area.getWidth();

    // Both helpers eat into area from the top, so the order of the calls below is the order on
    // screen. When little is left, removeFromTop gives what there is, and at the end empty
    // rectangles.
    auto take = [&area](int height) { return area.removeFromTop(height); };
    auto gap = [&area](int height) { area.removeFromTop(height); };

    // The 38 px kept free on the right are the close button's 30 and a gap of 8.
    systemTitleLabel.setBounds(take(compact ? 28 : 30).withWidth(innerWidth < 38 ? 0 : innerWidth - 38));
    gap(compact ? 8 : 12);
    backgroundSectionLabel.setBounds(take(compact ? 28 : 30));
    gap(compact ? 4 : 5);
    backgroundStyleDropDown->setBounds(take(compact ? 30 : 32));
    gap(compact ? 8 : 12);
    titleLabel.setBounds(take(compact ? 24 : 26));
    subtitleLabel.setBounds(take(compact ? 32 : 30));
    gap(compact ? 6 : 8);

    const int rowHeight = compact ? 50 : 52;
    const int rowGap = compact ? 5 : 6;
    const auto rows = seedRows();
    shareSliderWidth(innerWidth);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* row = rows[i];
        // The first bounds give the row its final width at standard height, which
        // descriptionOverflow is then measured at; the next line adds the result. In the normal
        // layout an overflow of 16 makes the row 52 + 16 = 68 high.
        row->setBounds(area.withHeight(juce::jmin(rowHeight, area.getHeight())));
        row->setBounds(take(rowHeight + row->descriptionOverflow()));
        gap(rowGap);
        if (i == 3)
            gap(compact ? 8 : 12);
    }
    gap(compact ? 8 : 12);
    presetsLabel.setBounds(take(18));
    gap(compact ? 3 : 4);

    const int c = compact ? 32 : 34;
    // Two rows of buttons with 6 px between them: 2 × 34 + 6 = 74 in the normal layout.
    const auto block = take(2 * c + 6);
    const int row1Height = juce::jmin(block.getHeight(), c);
    // The second row shrinks first when the block is cut short: of 50 px, the first row takes 34,
    // the gap 6 and the second row the last 10.
    const int row2Top = block.getY() + row1Height + juce::jmin(6, block.getHeight() - row1Height);
    const int row2Height = juce::jmin(block.getBottom() - row2Top, c);
    // Seven buttons and the six gaps of 6 between them: 7 × 34 + 36 = 274.
    const int gridWidth = 7 * c + 36;

    int x0 = 0;
    if (compact)
    {
        // P is added because x0 counts from the content's edge, while innerWidth leaves the
        // padding out.
        x0 = P + (innerWidth - gridWidth) / 2;
        gap(8);
        auto actions = take(32);
        // Three equal buttons with two gaps of 10: an inner width of 320 gives 100 each. Below 60
        // they stop shrinking evenly, and the limits on the next lines keep them inside the strip.
        const int b = juce::jmax((innerWidth - 20) / 3, 60);
        undoButton->setBounds(actions.removeFromLeft(juce::jmin(b, actions.getWidth())));
        actions.removeFromLeft(juce::jmin(10, actions.getWidth()));
        saveButton->setBounds(actions.removeFromLeft(juce::jmin(b, actions.getWidth())));
        doneButton->setBounds(actions.removeFromRight(juce::jmin(b, actions.getWidth())));
    }
    else
    {
        const int f = innerWidth - gridWidth;
        // The action column takes the room beside the grid less a gap of 12, between 72 and 112
        // px. An inner width of 448 leaves 174, so the column is 112 wide and x0 is 16 + (448 -
        // 112 - 12 - 274) / 2 = 41.
        const int a = f < 84 ? 72 : juce::jmin(f, 124) - 12;
        const int A = juce::jmin(innerWidth, a);
        const int g = juce::jmin(innerWidth - A, 12);
        x0 = P + (innerWidth - A - g - gridWidth) / 2;
        const int columnX = P + innerWidth - A;
        undoButton->setBounds(columnX, block.getY(), A, row1Height);
        doneButton->setBounds(columnX, row2Top, A, row2Height);
        // The normal layout offers no save button; there edits reach the file through the timer or
        // the destructor.
        saveButton->setBounds({});
    }
    saveButton->setVisible(compact);

    auto placeButton = [&](juce::Component& button, int row, int column) {
        const int top = row == 0 ? block.getY() : row2Top;
        const int height = row == 0 ? row1Height : row2Height;
        // With x0 at 41 and 34 px buttons, column 2 starts at 41 + 2 × 40 = 121. The button keeps
        // its square size and is centred on its row, even if the row was cut short.
        button.setBounds(x0 + column * (c + 6), top + (height - c) / 2, c, c);
    };
    // Indices 0 to 6 fill the first row and the rest start the second.
    for (int i = 0; i < numFactoryThemes; ++i)
        placeButton(factoryPresetButtons[(size_t) i], i < 7 ? 0 : 1, i < 7 ? i : i - 7);
    // The slots start at column 3 of the second row. That leaves room for ten factory themes and
    // four slots in the seven columns; more of either would need a new grid.
    for (int k = 0; k < numUserSlots; ++k)
        placeButton(userSlotButtons[(size_t) k], 1, 3 + k);
}

void ColorPanel::paintDialogSurface(juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    g.setColour(TC::DialogOverlay::BACKGROUND);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 12.0f);
    // The edge colour is reached at 0.55 of the width from the centre: 264 px in a 480 px panel, a
    // little beyond its sides at 240.
    g.setGradientFill(juce::ColourGradient(TC::DialogOverlay::RADIAL_CENTER, w / 2.0f, h / 2.0f,
                                           TC::DialogOverlay::RADIAL_EDGE, w / 2.0f + 0.55f * w, h / 2.0f, true));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 12.0f);
}

void ColorPanel::paintDialogBorder(juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    juce::ColourGradient border(TC::DialogOverlay::BORDER_1, 0.0f, 0.0f, TC::DialogOverlay::BORDER_3, w, h, false);
    border.addColour(0.5, TC::DialogOverlay::BORDER_2);
    g.setGradientFill(border);
    // A 2 px line drawn 1 px in from the edge lies wholly inside the panel and is not clipped.
    g.drawRoundedRectangle(1.0f, 1.0f, juce::jmax(w - 2.0f, 0.0f), juce::jmax(h - 2.0f, 0.0f), 12.0f, 2.0f);
}

void ColorPanel::paint(juce::Graphics& g)
{
    paintDialogSurface(g, getLocalBounds().toFloat());
}

// The viewport covers the whole panel, so a border drawn in paint would lie beneath the scrolled
// content.
void ColorPanel::paintOverChildren(juce::Graphics& g)
{
    paintDialogBorder(g, getLocalBounds().toFloat());
}
