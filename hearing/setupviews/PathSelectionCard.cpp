/*
 * Runs the card on which a path is chosen, as a small state machine around selectedPath and the
 * visibility of the buttons. A click on a select button stores the choice, updates visibility and
 * layout, and then hands over through onPathSelected. Progress comes back in through
 * setExpressBusy, setExpressError and setExpressReady, which share showExpressState. Layout reads
 * visibility and selectedPath, so both must be set before resized runs. Colours are reapplied on a
 * theme refresh, after a relabel, and when resized finds that compact mode has changed.
 */
#include "hearing/setupviews/PathSelectionCard.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "hearing/setupviews/ComponentAvailability.h"
#include "hearing/setupviews/LocaleRefresh.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <algorithm>

namespace
{
juce::String localised(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}

std::unique_ptr<HorizontalButton> makeButton(const char* key)
{
    const auto text = localised(key);
    auto button = std::make_unique<HorizontalButton>(text);
    button->setStateTexts(text, text);
    // A click must not flip a toggle state of the button's own: the choice is held in selectedPath
    // alone.
    button->setClickingTogglesState(false);
    return button;
}

// The marks are kept apart from the translated strings, so both addBulletPoint and relabel have to
// put them in front of the text.
const juce::String checkMark = juce::String::charToString((juce::juce_wchar) 0x2713) + " ";
const juce::String ballotMark = juce::String::charToString((juce::juce_wchar) 0x2717) + " ";

void styleLabel(LabelComponent& label, const char* key, float size, bool bold)
{
    label.setText(localised(key));
    label.setFont(juce::Font(size, bold ? juce::Font::bold : juce::Font::plain));
    label.setJustification(juce::Justification::centred);
    label.setUnderline(false);
}

/** Takes n from the top of what is left of the column (never more than is left). */
juce::Rectangle<int> take(juce::Rectangle<int>& area, int n)
{
    return area.removeFromTop(n);
}
} // namespace

// The buttons are created in the initialiser list because the body dereferences them straight
// away. The order in which the lines are added matters too: relabel derives each line's key from
// its position.
PathSelectionCard::PathSelectionCard()
    : calibratedButton(makeButton("path_calibrated_button")), expressButton(makeButton("path_express_button")),
      expressStartButton(makeButton("path_express_start"))
{
    cornerRadius = 12.0f;
    borderThickness = 1.0f;
    transparent = false;

    styleLabel(titleLabel, "path_selection_title", 16.0f, true);
    styleLabel(subtitleLabel, "path_selection_subtitle", 14.0f, false);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(subtitleLabel);

    styleLabel(calibratedTitleLabel, "path_calibrated_title", 16.0f, true);
    addAndMakeVisible(calibratedTitleLabel);
    addAndMakeVisible(*calibratedButton);
    addBulletPoint(calibratedPros, localised("path_calibrated_pro1"), true);
    addBulletPoint(calibratedPros, localised("path_calibrated_pro2"), true);
    addBulletPoint(calibratedCons, localised("path_calibrated_con1"), false);
    addBulletPoint(calibratedCons, localised("path_calibrated_con2"), false);

    styleLabel(expressTitleLabel, "path_express_title", 16.0f, true);
    addAndMakeVisible(expressTitleLabel);
    addAndMakeVisible(*expressButton);
    addBulletPoint(expressPros, localised("path_express_pro1"), true);
    addBulletPoint(expressPros, localised("path_express_pro2"), true);
    addBulletPoint(expressCons, localised("path_express_con1"), false);
    addBulletPoint(expressCons, localised("path_express_con2"), false);

    expressStatusLabel.setFont(juce::Font(13.0f));
    expressStatusLabel.setJustification(juce::Justification::centredLeft);
    expressStatusLabel.setUnderline(false);
    addAndMakeVisible(expressStatusLabel);
    // Added as a hidden child, unlike the other controls, and it stays hidden until
    // setExpressReady shows it.
    addChildComponent(*expressStartButton);
    expressStartButton->setEnabled(false);

    // selectedPath is stored first because updateButtonStates reads it. The callback comes last,
    // so a state method called from inside it, such as setExpressBusy, already finds the new
    // choice and layout.
    calibratedButton->onClick = [this] {
        selectedPath = calibrated;
        updateButtonStates();
        if (onPathSelected)
            onPathSelected(calibrated);
    };
    expressButton->onClick = [this] {
        selectedPath = express;
        updateButtonStates();
        if (onPathSelected)
            onPathSelected(express);
    };
    expressStartButton->onClick = [this] {
        if (onExpressStart)
            onExpressStart();
    };

    LocaleManager::getInstance().addLocaleListener(this);
    refreshThemeColours();
}

// Leaves the locale listeners before anything is torn down, so that no language change reaches a
// card whose buttons are gone. The callbacks are cleared before the buttons and lines they belong
// to are released. A relabel still waiting in the message queue is dropped by its SafePointer.
PathSelectionCard::~PathSelectionCard()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    calibratedButton->onClick = nullptr;
    expressButton->onClick = nullptr;
    expressStartButton->onClick = nullptr;
    onPathSelected = nullptr;
    onExpressStart = nullptr;
    expressStartButton.reset();
    expressCons.clear();
    expressPros.clear();
    expressButton.reset();
    calibratedCons.clear();
    calibratedPros.clear();
    calibratedButton.reset();
}

juce::Colour PathSelectionCard::lineColour(bool advantage)
{
    // The theme's success green and pink accent, brought only as far as the card's small text
    // needs to read on the theme's surfaces.
    return Theme::readableText(advantage ? TemplateConstantsV2::Status::SUCCESS
                                         : TemplateConstantsV2::CorePalette::ACCENT_PINK_LIGHT);
}

// The label is made a child before it is moved into the vector. The move passes on the ownership
// without moving the label itself, so the pointer held by the parent component stays valid.
void PathSelectionCard::addBulletPoint(Lines& lines, const juce::String& text, bool advantage)
{
    auto label = std::make_unique<LabelComponent>();
    label->setText((advantage ? checkMark : ballotMark) + text);
    label->setFont(juce::Font(13.0f));
    label->setJustification(juce::Justification::centredLeft);
    label->setUnderline(false);
    label->setTextColour(lineColour(advantage));
    addAndMakeVisible(*label);
    lines.push_back(std::move(label));
}

bool PathSelectionCard::isCompact() const
{
    return CompactLayoutProvider::isCompactFor(this);
}

void PathSelectionCard::showExpressState(const juce::String& text, bool busyNow, bool startShown)
{
    busy = busyNow;
    // Once express is chosen the select buttons stay disabled even after an error: busyNow is
    // false then, but selectedPath == express still makes this false.
    const bool selectable = !busyNow && selectedPath != express;
    ComponentAvailability::set(*calibratedButton, selectable, 0.5f);
    ComponentAvailability::set(*expressButton, selectable, 0.5f);
    expressStartButton->setVisible(startShown);
    expressStartButton->setEnabled(startShown);
    expressStatusLabel.setText(text);
    repaint();
}

void PathSelectionCard::setExpressError(const juce::String& text)
{
    showExpressState(text, false, false);
}

void PathSelectionCard::setExpressBusy(const juce::String& text)
{
    showExpressState(text, true, false);
}

void PathSelectionCard::setExpressReady(const juce::String& text)
{
    showExpressState(text, false, true);
    // showExpressState changes neither the select buttons' visibility nor the layout. With express
    // chosen the select button is hidden here, and resized closes the 52 pixels that layoutColumn
    // gives to a visible one.
    if (selectedPath == express)
    {
        expressButton->setVisible(false);
        resized();
    }
}

void PathSelectionCard::updateButtonStates()
{
    const bool expressChosen = selectedPath == express;
    if (expressChosen)
    {
        calibratedButton->setVisible(false);
        expressButton->setVisible(false);
    }
    else
    {
        // Alpha and enablement are set again here because showExpressState may have left the
        // buttons dimmed and disabled.
        calibratedButton->setAlpha(1.0f);
        calibratedButton->setEnabled(true);
        calibratedButton->setVisible(true);
        // After the calibrated choice the express button is dimmed but remains enabled, so the
        // listener can still switch.
        expressButton->setAlpha(selectedPath == calibrated ? 0.5f : 1.0f);
        expressButton->setEnabled(true);
        expressButton->setVisible(true);
    }
    calibratedTitleLabel.setVisible(!expressChosen);
    for (auto* lines : {&calibratedPros, &calibratedCons})
        for (auto& line : *lines)
            line->setVisible(!expressChosen);
    // Needed after the visibility changes: the columns and the rows inside them depend on which
    // path is chosen and which buttons show.
    resized();
}

// The column is a by-value copy that is used up from the top. When the height runs out, later rows
// shrink to nothing instead of running past the bottom. With a visible button and four lines the
// rows take 24 + 8 + 40 + 12 + 44 + 4 + 44 = 176 pixels; the status line ends at 204.
void PathSelectionCard::layoutColumn(juce::Rectangle<int> column, LabelComponent& title, HorizontalButton& selectButton,
                                     Lines& pros, Lines& cons, LabelComponent* status, HorizontalButton* startButton)
{
    title.setBounds(take(column, 24));
    take(column, 8);
    if (selectButton.isVisible())
    {
        selectButton.setBounds(take(column, 40));
        take(column, 12);
    }
    for (auto& line : pros)
        line->setBounds(take(column, 22));
    take(column, 4);
    for (auto& line : cons)
        line->setBounds(take(column, 22));
    if (status != nullptr)
    {
        take(column, 8);
        status->setBounds(take(column, 20));
    }
    if (startButton != nullptr)
    {
        take(column, 8);
        // The start button keeps its full 36 pixels even in a column that is too short, centred on
        // the height that is left. With 20 pixels left the shortfall is 16, so the button moves up
        // by 8 and overhangs by 8 at both ends.
        const int shortfall = 36 - std::min(36, column.getHeight());
        startButton->setBounds(column.getX() + (column.getWidth() - 140) / 2, column.getY() - shortfall / 2, 140, 36);
    }
}

void PathSelectionCard::resized()
{
    const bool compact = isCompact();
    // Recolours on the first layout or when compact mode has changed since the last colouring;
    // otherwise a repaint is enough. refreshThemeColours does not call resized, so the two cannot
    // recurse.
    if (themeApplied && compact == themedCompact)
    {
        transparent = compact;
        repaint();
    }
    else
    {
        refreshThemeColours();
    }

    const int width = std::max(0, getWidth() - 40);
    juce::Rectangle<int> area(20, 20, width, std::max(0, getHeight() - 40));
    titleLabel.setBounds(take(area, 28));
    take(area, 4);
    subtitleLabel.setBounds(take(area, 20));
    take(area, 20);

    juce::Rectangle<int> calibratedColumn, expressColumn;
    if (selectedPath == express)
    {
        // The single column is at most 400 wide and centred. A card 640 wide has 600 inside its
        // margins, so the column starts at 20 + 100 = 120.
        const int columnWidth = std::min(width, 400);
        expressColumn = {20 + (width - columnWidth) / 2, area.getY(), columnWidth, area.getHeight()};
    }
    else if (!compact)
    {
        const int columnWidth = std::min(width, (width - 20) / 2);
        calibratedColumn = {20, area.getY(), columnWidth, area.getHeight()};
        const int gap = std::min(20, width - columnWidth);
        // Takes what the first column and the gap leave, including an odd pixel: of 601 the
        // calibrated column gets 290, the gap 20 and this one 291.
        expressColumn = {20 + columnWidth + gap, area.getY(), width - columnWidth - gap, area.getHeight()};
    }
    else
    {
        const int lines = (int) (calibratedPros.size() + calibratedCons.size());
        // Has to agree with the row heights in layoutColumn. 104 is 24 + 8 + 40 + 12 for title and
        // button, 4 between the two groups of lines, and 16 of space before the express title;
        // without the button it is 52 less. Four lines with the button give 88 + 104 = 192.
        const int wanted = 22 * lines + (calibratedButton->isVisible() ? 104 : 52);
        calibratedColumn = take(area, wanted);
        expressColumn = area;
    }

    if (selectedPath != express)
        layoutColumn(calibratedColumn, calibratedTitleLabel, *calibratedButton, calibratedPros, calibratedCons, nullptr,
                     nullptr);
    // The start button gets its bounds even while hidden, so showExpressState can show it without
    // a new layout.
    layoutColumn(expressColumn, expressTitleLabel, *expressButton, expressPros, expressCons, &expressStatusLabel,
                 expressStartButton.get());
}

void PathSelectionCard::refreshThemeColours()
{
    const bool compact = isCompact();
    transparent = compact;
    repaint();
    // Records which mode the colours were applied for; resized compares against it.
    themeApplied = true;
    themedCompact = compact;

    const auto primary = TemplateConstantsV2::Text::PRIMARY; // compact or not, the theme's text
    for (auto* label : {&titleLabel, &subtitleLabel, &calibratedTitleLabel, &expressTitleLabel})
        label->setTextColour(primary);
    // The cast selects the overload that takes alpha from 0 to 255; 204 is 80 percent opacity.
    expressStatusLabel.setTextColour(primary.withAlpha((juce::uint8) 204));
    for (auto* lines : {&calibratedPros, &expressPros})
        for (auto& line : *lines)
            line->setTextColour(lineColour(true));
    for (auto* lines : {&calibratedCons, &expressCons})
        for (auto& line : *lines)
            line->setTextColour(lineColour(false));

    for (auto* button : {calibratedButton.get(), expressButton.get(), expressStartButton.get()})
        if (button != nullptr)
            button->refreshThemeColours();
    repaint();
}

void PathSelectionCard::localeChanged()
{
    // The flag is cleared before relabel runs, so a language change that arrives during the
    // relabel posts another one.
    LocaleRefresh::postOnce(*this, &PathSelectionCard::localeRefreshPending,
                            [](PathSelectionCard& view) { view.relabel(); });
}

// Fetches the texts again under the keys used in the constructor, so a key changed there must be
// changed here too. The status line is left alone: its text arrives ready-made from the caller and
// no key is kept for it.
void PathSelectionCard::relabel()
{
    const std::pair<LabelComponent*, const char*> labels[] = {{&titleLabel, "path_selection_title"},
                                                              {&subtitleLabel, "path_selection_subtitle"},
                                                              {&calibratedTitleLabel, "path_calibrated_title"},
                                                              {&expressTitleLabel, "path_express_title"}};
    for (const auto& [label, key] : labels)
        if (label->getParentComponent() != nullptr)
            label->setText(localised(key));

    const std::pair<HorizontalButton*, const char*> buttons[] = {{calibratedButton.get(), "path_calibrated_button"},
                                                                 {expressButton.get(), "path_express_button"},
                                                                 {expressStartButton.get(), "path_express_start"}};
    for (const auto& [button, key] : buttons)
    {
        const auto text = localised(key);
        if (button != nullptr && button->getParentComponent() != nullptr && button->getButtonText() != text)
        {
            button->setButtonText(text);
            button->setStateTexts(text, text);
        }
    }

    const auto relabelLines = [](Lines& lines, const char* prefix, const juce::String& mark) {
        if (lines.size() < 2)
            return;
        for (int i = 0; i < 2; ++i)
            if (lines[(size_t) i]->getParentComponent() != nullptr)
                lines[(size_t) i]->setText(mark + localised(juce::String(prefix) + juce::String(i + 1)));
    };
    relabelLines(calibratedPros, "path_calibrated_pro", checkMark);
    relabelLines(calibratedCons, "path_calibrated_con", ballotMark);
    relabelLines(expressPros, "path_express_pro", checkMark);
    relabelLines(expressCons, "path_express_con", ballotMark);

    refreshThemeColours();
    repaint();
}
