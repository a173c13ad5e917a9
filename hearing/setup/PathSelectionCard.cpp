/*
 * Connects the path buttons to the card's callbacks and switches their look as the express setup
 * moves on. A click on a select button stores the choice in selectedPath, updates visibility and
 * layout, and calls onPathSelected last, so the listener meets a card already in its new state.
 * The express setters all pass through showExpressState, which weighs selectedPath against the
 * busy flag.
 */
#include "hearing/setup/PathSelectionCard.h"

#include "common/LocaleManager.h"
#include "hearing/setup/ComponentAvailability.h"

namespace
{
std::unique_ptr<HorizontalButton> makeButton(const char* key)
{
    // Both toggle states get the same text and a click does not toggle, so the button acts as a
    // plain push button.
    const auto text = LocaleManager::getInstance().getString(key);
    auto button = std::make_unique<HorizontalButton>(text);
    button->setStateTexts(text, text);
    button->setClickingTogglesState(false);
    return button;
}
}

PathSelectionCard::PathSelectionCard()
    : calibratedButton(makeButton("path_calibrated_button")),
      expressButton(makeButton("path_express_button")),
      expressStartButton(makeButton("path_express_start"))
{
    addAndMakeVisible(*calibratedButton);
    addAndMakeVisible(*expressButton);
    addAndMakeVisible(expressStatusLabel);
    addChildComponent(*expressStartButton);
    expressStartButton->setEnabled(false);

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
}

PathSelectionCard::~PathSelectionCard()
{
    // The click handlers hold a raw this; they are emptied before the members they use are
    // destroyed.
    calibratedButton->onClick = nullptr;
    expressButton->onClick = nullptr;
    expressStartButton->onClick = nullptr;
    onPathSelected = nullptr;
    onExpressStart = nullptr;
}

void PathSelectionCard::showExpressState(const juce::String& text, bool busyNow, bool startShown)
{
    busy = busyNow;
    // An error after the express choice still gives false here; only none or calibrated makes the
    // buttons usable again.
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
    if (selectedPath == express)
        expressButton->setVisible(false);
}

void PathSelectionCard::updateButtonStates()
{
    const bool expressChosen = selectedPath == express;
    calibratedButton->setVisible(!expressChosen);
    expressButton->setVisible(!expressChosen);
    if (!expressChosen)
    {
        calibratedButton->setEnabled(true);
        calibratedButton->setAlpha(1.0f);
        expressButton->setEnabled(true);
        // With the calibrated path chosen, express is dimmed but stays enabled, so the choice can
        // still be changed.
        expressButton->setAlpha(selectedPath == calibrated ? 0.5f : 1.0f);
    }
    resized();
}

void PathSelectionCard::resized()
{
    auto area = getLocalBounds().reduced(20);
    const int buttonWidth = std::min(area.getWidth(), 400);
    auto column = area.withSizeKeepingCentre(buttonWidth, area.getHeight());
    // Only visible buttons take height from the column: with both hidden the status line moves up
    // to its top. A card 600 wide leaves 560 inside the margins and gets a 400 column; one 300
    // wide uses its full 260.
    if (calibratedButton->isVisible())
        calibratedButton->setBounds(column.removeFromTop(40));
    if (expressButton->isVisible())
        expressButton->setBounds(column.removeFromTop(40));
    expressStatusLabel.setBounds(column.removeFromTop(20));
    expressStartButton->setBounds(column.removeFromTop(36).withSizeKeepingCentre(140, 36));
}
