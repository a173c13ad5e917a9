#pragma once
// The advanced editor's level meters: the meter container (three stacked sections: input, output,
// gain reduction) and the meter row (the same three side by side). Each section shows a title,
// the value of its slider, an optional auxiliary readout and a level meter; updateMeters refreshes
// the texts at most every 100 ms (by an injectable millisecond counter) and repaints the meter on
// every call. The container and the row differ only in how their sections are laid out.
// Message thread.

#include "common/LocaleManager.h"
#include "ui/demo/TargetRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class MeterSectionBase : public juce::Component
{
public:
    /** The level bar: a peak in dB from levelSource (-60 when none), drawn bottom-up or left-right. */
    class MeterDisplay : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override;
        std::function<float()> levelSource;
        bool horizontal = false;
        int repaintRequests = 0;
    };

    explicit MeterSectionBase(juce::String title);
    ~MeterSectionBase() override;

    void updateMeters();
    /** Forgets the refresh time and the cached texts, so the next call refreshes at once. */
    void resetMeteringState();

    juce::String titleText;
    juce::Label titleLabel;
    juce::Label valueLabel;
    juce::Label auxiliaryLabel;
    MeterDisplay meterDisplay;
    juce::Slider* slider = nullptr;
    bool readoutEnabled = true;
    std::function<bool()> auxiliaryActive;
    std::function<float()> auxiliaryValue;
    uint32_t lastRefreshMs = 0;
    juce::String cachedValueText;
    juce::String cachedAuxiliaryText;
    int cachedValueTextWidth = 0;
    bool updatesEnabled = true;
    std::function<uint32_t()> millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };
    int layoutCount = 0;
};

/** A section of the meter container: title, value and auxiliary text above a vertical meter. */
class MeterSectionWithSlider : public MeterSectionBase
{
public:
    using MeterSectionBase::MeterSectionBase;
    void resized() override;
};

/** A section of the meter row: title and texts at the left of a horizontal meter. */
class MeterRowSectionWithSlider : public MeterSectionBase
{
public:
    explicit MeterRowSectionWithSlider(juce::String title);
    void resized() override;
};

/** Three sections (input, output, gain reduction) of one kind, side by side or stacked. */
template <typename Section>
class MeterSectionGroup : public juce::Component
{
public:
    MeterSectionGroup()
    {
        sections[0] = std::make_unique<Section>(LocaleManager::getInstance().getString("desktop_meter_input"));
        sections[1] = std::make_unique<Section>(LocaleManager::getInstance().getString("desktop_meter_output"));
        sections[2] = std::make_unique<Section>(LocaleManager::getInstance().getString("desktop_meter_gain_reduction"));
        for (auto& section : sections)
            addAndMakeVisible(*section);
    }
    /** The UI-metering reset: each section's state, then its refresh, input first. */
    void resetMeteringState()
    {
        for (auto& section : sections)
            if (section != nullptr)
                section->resetMeteringState();
    }
    void updateMeters()
    {
        for (auto& section : sections)
            if (section != nullptr)
                section->updateMeters();
    }
    /** What the processor's interface-meter reset runs: every section forgets its refresh time
        and texts and refreshes at once, input first; then the view repaints. */
    void resetAndRefresh()
    {
        resetMeteringState();
        updateMeters();
        repaint();
    }
    void resized() override
    {
        auto area = getLocalBounds();
        const bool across = getWidth() >= getHeight();
        const int share = (across ? area.getWidth() : area.getHeight()) / 3;
        for (auto& section : sections)
            section->setBounds(across ? area.removeFromLeft(share) : area.removeFromTop(share));
    }
    std::array<std::unique_ptr<Section>, 3> sections;
    /** What the drive-row target runs (the container's toggle, the row's dismiss); empty at first. */
    std::function<void()> onDriveRow;

    /** "button.meter.driveRowToggle" or "button.meterRow.driveRowDismiss": runs onDriveRow. */
    void registerDriveRowTarget(TargetRegistry& registry, const juce::String& id)
    {
        RegisteredTarget target;
        target.component = sections[2].get();
        target.type = "button";
        target.trigger = [safe = juce::Component::SafePointer<MeterSectionGroup>(this)] {
            if (auto* group = safe.getComponent(); group != nullptr && group->onDriveRow)
                group->onDriveRow();
        };
        registry.registerTarget(id, std::move(target));
    }
};

using MeterContainerWithSliders = MeterSectionGroup<MeterSectionWithSlider>;
using MeterRowWithSliders = MeterSectionGroup<MeterRowSectionWithSlider>;
