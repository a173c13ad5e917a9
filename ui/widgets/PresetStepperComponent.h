#pragma once

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/PresetStepperEntry.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ScrollingNameLabel.h"

#include "common/ParameterModel.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** A strip with a circular previous button at the left, a circular next button at the right and
    the current preset's name ("1. Name") between them. An arrow moves to the neighbouring entry,
    wrapping at both ends, and soft-loads it into the tree at once; a press on the name loads the
    current entry again. Until a preset has been loaded through the stepper the arrows are veiled
    and the name is dimmed; a preset that fails to load also shows dimmed, as not in use. The
    entries belong to the owner. */
class PresetStepperComponent : public RoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    /** Soft-loads its entries into the model's trees (the model outlives the stepper). */
    explicit PresetStepperComponent(const ParameterModel& parameters);
    ~PresetStepperComponent() override;

    /** After every successful load made by the stepper. */
    std::function<void(int index, const PresetStepperEntry& entry)> onPresetLoaded;

    /** The presets in stepping order; set by the owner. */
    std::vector<PresetStepperEntry> entries;

    /** Direction 1 or more: next; 0 or less: previous. Nothing with an empty list. */
    void stepAndLoad(int direction);

    /** Moves to an index of the list without loading; other values are ignored. */
    void setCurrentIndex(int index);
    int getCurrentIndex() const noexcept { return currentIndex; }

    bool hasLoaded() const noexcept { return hasLoadedPreset; }
    /** False after the current entry's soft load failed. */
    bool isCurrentEntryInUse() const noexcept { return currentEntryInUse; }
    const ScrollingNameLabel& getNameLabel() const noexcept { return nameLabel; }
    juce::Rectangle<float> getPreviousBounds() const noexcept { return previousBounds; }
    juce::Rectangle<float> getNextBounds() const noexcept { return nextBounds; }
    juce::Rectangle<float> getNameBounds() const noexcept { return nameBounds; }

    /** Shows the current entry's name and the dimming. */
    void updateNameLabel();

    /** One circular arrow button; the chevron sits 2 px towards the side it points to
        (direction 1 for previous, -1 for next). */
    void drawArrowButton(juce::Graphics& g, const juce::Rectangle<float>& area, juce::Drawable* icon, bool highlighted,
                         int direction);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;

private:
    bool hasCurrentEntry() const noexcept { return currentIndex >= 0 && currentIndex < (int) entries.size(); }
    void loadCurrent();

    const ParameterModel& parameters;
    int currentIndex = -1;
    std::unique_ptr<juce::Drawable> previousIcon, nextIcon;
    juce::String previousIconSvg, nextIconSvg;
    juce::Rectangle<float> previousBounds, nextBounds, nameBounds;
    bool previousHovered = false, nextHovered = false;
    bool hasLoadedPreset = false;
    bool currentEntryInUse = true;
    ScrollingNameLabel nameLabel;
    juce::Font nameFont{14.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetStepperComponent)
};
