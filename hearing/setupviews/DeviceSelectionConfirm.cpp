/*
 * Builds the panel's children and brings the panel back from its processing state to the idle one.
 */
#include "hearing/setupviews/DeviceSelectionConfirm.h"

#include "common/LocaleManager.h"
#include "hearing/setupviews/ComponentAvailability.h"

DeviceSelectionConfirm::DeviceSelectionConfirm()
{
    const auto text = LocaleManager::getInstance().getString("device_confirm_submit_button");
    submitButton = std::make_unique<HorizontalButton>(text);
    submitButton->setClickingTogglesState(false);
    addAndMakeVisible(*submitButton);
    addAndMakeVisible(selectedDeviceLabel);
    // Added hidden, unlike the other children, since a new panel is not processing.
    addChildComponent(processingIndicator);
    addAndMakeVisible(volumeEditor);
}

DeviceSelectionConfirm::~DeviceSelectionConfirm()
{
    // The timer callback repaints a member, so the ticks end before the members are destroyed.
    stopTimer();
}

void DeviceSelectionConfirm::resetProcessingState()
{
    processing = false;
    stopTimer();
    // A button that was removed from its parent keeps its visibility and its enabled state.
    if (submitButton != nullptr && submitButton->getParentComponent() != nullptr)
    {
        submitButton->setVisible(true);
        ComponentAvailability::set(*submitButton, submitEnabled, 0.4f);
    }
    if (processingIndicator.getParentComponent() != nullptr)
        processingIndicator.setVisible(false);
    repaint();
}
