#pragma once
// The strip at the bottom of a phone-sized layout that keeps content clear of the display's home
// indicator: at least its minimum height, more when the main display reports a larger bottom
// inset. Given the main parameter tree it carries a small centred selector of the editor mode
// (Advanced, Simple, Essentials) bound to "editor_mode" both ways.

#include "common/LocaleListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class RoundedDropDownContainer;
class TargetRegistry;

class MobileBottomSafeArea : public juce::Component,
                             public LocaleListener,
                             public juce::AudioProcessorValueTreeState::Listener,
                             private juce::AsyncUpdater
{
public:
    /** tree: the main parameter tree when the strip shows the editor-mode selector; may be null. */
    MobileBottomSafeArea(float minimumHeightToUse, juce::AudioProcessorValueTreeState* tree);
    ~MobileBottomSafeArea() override;

    /** The larger of the minimum height and the main display's bottom safe-area inset. */
    float getEffectiveHeight() const;

    /** The strip's panel target and, with a selector, "simple.control.editorMode". */
    void registerDemoTargets(TargetRegistry& registry);

    /** The selector, or null without a tree. */
    RoundedDropDownContainer* getSelector() const noexcept { return selector.get(); }

    /** The selector index for a value of "editor_mode": 1 Simple, 2 Essentials, else Advanced. */
    static int indexForMode(float mode) noexcept;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    /** Any thread, also the audio thread: only sets a flag and triggers the refresh. */
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    const float minimumHeight;
    juce::AudioProcessorValueTreeState* const state;

private:
    void handleAsyncUpdate() override;
    void selectWithoutNotification(int index);
    void writeSelection();

    std::unique_ptr<RoundedDropDownContainer> selector;
    struct SelectorHandler;
    std::unique_ptr<SelectorHandler> handler;
    std::atomic<bool> modeChanged{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileBottomSafeArea)
};
