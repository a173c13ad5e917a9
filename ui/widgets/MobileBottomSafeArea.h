#pragma once
// The strip at the bottom of a phone-sized layout that keeps content clear of the display's home
// indicator: at least its minimum height, more when the main display reports a larger bottom
// inset. Given the handle of the editor mode it carries a small centred selector of it (Advanced,
// Simple, Essentials), bound both ways.

#include "common/LocaleListener.h"
#include "common/ParameterHandle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class RoundedDropDownContainer;
class TargetRegistry;

class MobileBottomSafeArea : public juce::Component,
                             public LocaleListener,
                             public ParameterListener,
                             private juce::AsyncUpdater
{
public:
    /** editorMode: the editor mode's handle when the strip shows its selector; empty for none. */
    MobileBottomSafeArea(float minimumHeightToUse, const ParameterHandle& editorMode = {});
    ~MobileBottomSafeArea() override;

    /** The larger of the minimum height and the main display's bottom safe-area inset. */
    float getEffectiveHeight() const;

    /** The strip's panel target and, with a selector, "simple.control.editorMode". */
    void registerDemoTargets(TargetRegistry& registry);

    /** The selector, or null without the editor mode. */
    RoundedDropDownContainer* getSelector() const noexcept { return selector.get(); }

    /** The selector index for a value of "editor_mode": 1 Simple, 2 Essentials, else Advanced. */
    static int indexForMode(float mode) noexcept;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    /** Any thread, also the audio thread: only sets a flag and triggers the refresh. */
    void parameterChanged(ParamId id, float newValue) override;

    const float minimumHeight;
    const ParameterHandle editorMode;

private:
    void handleAsyncUpdate() override;
    void selectWithoutNotification(int index);
    void writeSelection();

    std::unique_ptr<RoundedDropDownContainer> selector;
    struct SelectorHandler;
    std::unique_ptr<SelectorHandler> handler;
    std::atomic<bool> modeChanged{false};
    // Last, so that the mode is no longer heard once the strip starts to go.
    ParameterListening listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileBottomSafeArea)
};
