// The processor's product-state history: capture, commit with duplicate suppression, the four
// state slots and the action-state listeners. Everything here runs on the message thread.

#include "processor/ONYRLimiterAudioProcessor.h"

#include <algorithm>

ProductState::Row ONYRLimiterAudioProcessor::captureProductStateRow(const juce::String& label)
{
    ProductState::Row row;
    row.mainState = parameters.copyState();
    row.label = label;
    row.timeMs = ProductState::nowMs();
    if (convolutionTree != nullptr)
        row.correctionState = convolutionTree->copyState();
    if (crossfeedTree != nullptr)
        row.crossfeedState = crossfeedTree->copyState();
    if (postDspTree != nullptr)
        row.postEqState = postDspTree->copyState();
    if (parameterRouter != nullptr)
        row.routerText = parameterRouter->serializeToBlob();
    return row;
}

void ONYRLimiterAudioProcessor::ensureActiveProductStateSlot(const juce::String& label)
{
    if (activeSlotIndex < 0 || activeSlotIndex > 3)
    {
        activeSlotIndex = 0;
        for (int i = 0; i < 4; ++i)
            if (productStateSlots[static_cast<size_t>(i)].isValid())
            {
                activeSlotIndex = i;
                break;
            }
    }
    auto& slot = productStateSlots[static_cast<size_t>(activeSlotIndex)];
    if (slot.isValid())
        return;
    auto row = captureProductStateRow(label);
    if (row.isValid())
        slot = std::move(row);
}

void ONYRLimiterAudioProcessor::commitProductStateHistoryRow(const juce::String& label)
{
    ensureActiveProductStateSlot(label);
    auto row = captureProductStateRow(label);
    if (row.isValid() && stateRestoreDepth <= 0)
        productStateHistory.append(row);
    if (activeSlotIndex >= 0 && activeSlotIndex <= 3 && row.isValid())
        productStateSlots[static_cast<size_t>(activeSlotIndex)] = std::move(row);
    notifyProductStateActionStateChanged();
}

void ONYRLimiterAudioProcessor::notifyProductStateActionStateChanged()
{
    // A listener may remove itself while being told: walk a copy, skipping the removed.
    const auto listeners = actionStateListeners;
    for (auto* listener : listeners)
        if (std::find(actionStateListeners.begin(), actionStateListeners.end(), listener) != actionStateListeners.end())
            listener->actionStateChanged();
}

void ONYRLimiterAudioProcessor::addActionStateListener(ProductState::ActionStateListener* listener)
{
    if (listener != nullptr
        && std::find(actionStateListeners.begin(), actionStateListeners.end(), listener) == actionStateListeners.end())
        actionStateListeners.push_back(listener);
}

void ONYRLimiterAudioProcessor::removeActionStateListener(ProductState::ActionStateListener* listener)
{
    actionStateListeners.erase(std::remove(actionStateListeners.begin(), actionStateListeners.end(), listener),
                               actionStateListeners.end());
}

void ONYRLimiterAudioProcessor::restartProductStateHistory(const juce::String& label)
{
    productStateHistory.restart(captureProductStateRow(label));
    ensureActiveProductStateSlot(label);
}
