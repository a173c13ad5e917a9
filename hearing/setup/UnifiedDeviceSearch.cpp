/*
 * Runs the submit cycle of the device search. beginSubmitting dims the button and starts a repaint
 * timer; endSubmitting stops it and shows either the confirmation or the button again, and
 * resetSelection returns to the state without a device. The submitting flag drives the timer,
 * while hasSelection decides whether the button may be used.
 */
#include "hearing/setup/UnifiedDeviceSearch.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/setup/ComponentAvailability.h"

UnifiedDeviceSearch::UnifiedDeviceSearch()
{
    auto& locale = LocaleManager::getInstance();
    const auto submitText = locale.getString("unified_confirm_device");
    submitButton = std::make_unique<HorizontalButton>(submitText);
    submitButton->setStateTexts(submitText, submitText);
    submitButton->setClickingTogglesState(false);
    // Nothing is selected yet, so the button starts disabled and dimmed.
    ComponentAvailability::set(*submitButton, false, 0.4f);

    addAndMakeVisible(searchInput);
    selectionLabel.setText(locale.getString("unified_no_device"));
    addAndMakeVisible(selectionLabel);
    levelEditor.setText("112", juce::dontSendNotification);
    addChildComponent(levelEditor);
    addAndMakeVisible(calibratedDropdown);
    addChildComponent(userDropdown);
    addAndMakeVisible(*submitButton);
    confirmedLabel.setText(locale.getString("unified_device_confirmed"));
    addChildComponent(confirmedLabel);
}

UnifiedDeviceSearch::~UnifiedDeviceSearch()
{
    stopTimer();
}

void UnifiedDeviceSearch::beginSubmitting()
{
    // Set before the timer starts, because timerCallback stops the timer as soon as it finds the
    // flag false.
    submitting = true;
    submitStartMs = juce::Time::currentTimeMillis();
    if (submitButton->getParentComponent() != nullptr)
    {
        submitButton->setEnabled(false);
        submitButton->setAlpha(0.6f);
    }
    // A tick every 30 ms gives about 33 repaints a second while the submission runs.
    startTimer(30);
    repaint();
}

void UnifiedDeviceSearch::showSubmitButton()
{
    if (submitButton->getParentComponent() == nullptr)
        return;
    submitButton->setVisible(true);
    ComponentAvailability::set(*submitButton, hasSelection, 0.4f);
}

void UnifiedDeviceSearch::endSubmitting(bool succeeded)
{
    // A success that arrives after the search has left its parent is dropped whole, flag and timer
    // included; a failure is still handled.
    if (succeeded && getParentComponent() == nullptr)
        return;
    submitting = false;
    stopTimer();
    if (succeeded)
    {
        if (submitButton->getParentComponent() != nullptr)
            submitButton->setVisible(false);
        // The confirmation takes the place of the hidden button: resized gives both the same
        // bounds.
        confirmedLabel.setVisible(true);
    }
    else
    {
        showSubmitButton();
        confirmedLabel.setVisible(false);
    }
    repaint();
}

void UnifiedDeviceSearch::updateSubmitButtonForTest(bool testExists)
{
    if (getParentComponent() == nullptr || submitButton->getParentComponent() == nullptr)
        return;
    // Both conditions must hold: a selected device without a test, or a test without a device,
    // leaves the button disabled.
    ComponentAvailability::set(*submitButton, testExists && hasSelection, 0.4f);
}

void UnifiedDeviceSearch::resetSelection()
{
    if (getParentComponent() == nullptr)
        return;
    submitting = false;
    stopTimer();
    // hasSelection still has its old value here, so this may enable the button for a moment; the
    // call near the end disables it once the selection is cleared.
    showSubmitButton();
    confirmedLabel.setVisible(false);

    // The fields are changed without notification, so their listeners do not take the reset for
    // user input.
    searchInput.setText({}, juce::dontSendNotification);
    selectedName = {};
    selectedSource = {};
    selectedEntry = {};
    referenceLevel = 112;
    levelEditor.setText("112", juce::dontSendNotification);
    selectionLabel.setText(LocaleManager::getInstance().getString("unified_no_device"));
    selectionLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    levelEditor.setVisible(false);
    hasSelection = false;
    calibratedDropdown.setSelectedItemIndex(0, juce::dontSendNotification);
    userDropdown.setSelectedItemIndex(0, juce::dontSendNotification);
    if (submitButton->getParentComponent() != nullptr)
        ComponentAvailability::set(*submitButton, false, 0.4f);
    // Told last, with empty values, once the fields are cleared, so a listener that reads them
    // sees the reset state.
    if (onDeviceChosen)
        onDeviceChosen({}, {}, {});
    // The level editor is hidden now and no longer takes its 36 in the column, so the rows below
    // it move up.
    resized();
    repaint();
}

void UnifiedDeviceSearch::timerCallback()
{
    // Also ends a timer that is still running after the flag has been cleared.
    if (submitting)
        repaint();
    else
        stopTimer();
}

void UnifiedDeviceSearch::resized()
{
    auto area = getLocalBounds().reduced(12);
    searchInput.setBounds(area.removeFromTop(40));
    area.removeFromTop(8);
    calibratedDropdown.setBounds(area.removeFromTop(36));
    area.removeFromTop(8);
    // Hidden rows take no height; without the user drop-down the label moves up by 44, its 36 and
    // the gap of 8.
    if (userDropdown.isVisible())
    {
        userDropdown.setBounds(area.removeFromTop(36));
        area.removeFromTop(8);
    }
    selectionLabel.setBounds(area.removeFromTop(24));
    if (levelEditor.isVisible())
        levelEditor.setBounds(area.removeFromTop(36));
    area.removeFromTop(8);
    const auto buttonRow = area.removeFromTop(44).withSizeKeepingCentre(200, 44);
    submitButton->setBounds(buttonRow);
    confirmedLabel.setBounds(buttonRow);
}
