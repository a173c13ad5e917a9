#pragma once
// The two small adapters through which the chat model reaches the demonstration panel: the
// guide's host and the fitting audition's preset loader. Each holds only a pointer to its panel.
//
// Threads: the message thread only.

#include "services/assistant/fitting/PresetLoader.h"
#include "onboarding/demonstration/DemonstrationPanel.h"
#include "onboarding/demonstration/DemonstrationSession.h"

class DemonstrationPanel::ChatSessionHost : public OnyrChat::DemonstrationSession::Host
{
public:
    explicit ChatSessionHost(DemonstrationPanel& p) : panel(&p) {}

    void setInputEnabled(bool enabled) override;
    bool isOffline() const override;
    juce::String localise(const juce::String& key) const override;
    juce::String currentPresetVersionId() const override;
    bool usesFitting() const override;
    void requestFittingRound(const OnyrChat::FittingRequest& request) override;
    void ensurePlaying() override;
    void fittingEnded(const juce::String& text, bool failed) override;
    bool hasHearingTest() const override;

private:
    DemonstrationPanel* panel;
};

class DemonstrationPanel::ChatPresetLoader : public OnyrChat::PresetLoader
{
public:
    explicit ChatPresetLoader(DemonstrationPanel& p) : panel(&p) {}

    /** False without a main processor; otherwise the processor's loader, which also selects the
        personal sound ("bypass" 0). */
    bool loadPreset(const OnyrChat::PresetVersion& version) override;

private:
    DemonstrationPanel* panel;
};
