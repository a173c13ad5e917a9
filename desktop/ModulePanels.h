#pragma once
// The advanced editor's module panels as far as their targets reach them: the limiter slot's
// four navigation buttons, the macro workspace (graph with its six selectors, desktop panel,
// preset selector, curve editor), the drive-reduction and multiband editors' algorithm tabs and
// the device overlay with its fade. Every target callback holds a safe pointer to its panel and
// does nothing once the panel is gone.

#include "ui/widgets/HorizontalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TargetRegistry;

/** A click of the panel's button while panel and button exist (the click is posted). */
template <typename Panel>
std::function<void()> clickTarget(Panel& panel, std::unique_ptr<HorizontalButton> Panel::*button)
{
    return [safe = juce::Component::SafePointer<Panel>(&panel), button] {
        if (auto* live = safe.getComponent(); live != nullptr && (live->*button) != nullptr)
            (live->*button)->triggerClick();
    };
}

/** A titled module surface whose buttons run along its top. The title and the button words are
    keys of the localisation tables; relabel reads them again in the current language. */
class ModuleSurface : public juce::Component
{
public:
    explicit ModuleSurface(juce::String titleKey);
    void relabel();
    const juce::String& getTitle() const noexcept { return title; }
    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    /** A button worded by the text of key in the current language. */
    std::unique_ptr<HorizontalButton> makeButton(const juce::String& key, bool toggles);
    /** A button marked by a symbol that reads alike in every language (a digit, a letter). */
    std::unique_ptr<HorizontalButton> makeSymbolButton(const juce::String& symbol, bool toggles);

private:
    std::unique_ptr<HorizontalButton> addButton(const juce::String& word, const juce::String& key, bool toggles);

    juce::String titleKey, title;
    juce::Array<HorizontalButton*> row;
    juce::StringArray rowKeys; // empty for a symbol
};

class LimiterSlotPanel : public ModuleSurface
{
public:
    LimiterSlotPanel();
    void registerDemoTargets(TargetRegistry& registry);
    std::unique_ptr<HorizontalButton> globalNavButton, pass2NavButton, autoNavButton, safetyNavButton;
};

class MacroGraphPanel : public ModuleSurface
{
public:
    MacroGraphPanel();
    void registerDemoTargets(TargetRegistry& registry);
    std::unique_ptr<HorizontalButton> addParamButton, deleteParamButton;
    std::array<std::unique_ptr<HorizontalButton>, 6> selectorButtons;
};

class MacroDesktopPanel : public ModuleSurface
{
public:
    MacroDesktopPanel();
    void registerDemoTargets(TargetRegistry& registry);
    std::unique_ptr<HorizontalButton> applyButton;
};

class MacroPresetSelectorPanel : public ModuleSurface
{
public:
    MacroPresetSelectorPanel();
    void registerDemoTargets(TargetRegistry& registry);
    std::unique_ptr<HorizontalButton> assignButton, clearButton;
};

class MacroCurveEditor : public ModuleSurface
{
public:
    MacroCurveEditor();
    void registerDemoTargets(TargetRegistry& registry);
    std::unique_ptr<HorizontalButton> copyButton, pasteButton, linearButton;
};

/** The algorithm tabs shared by the drive-reduction and multiband editors. */
class AlgorithmTabsPanel : public ModuleSurface
{
public:
    AlgorithmTabsPanel(juce::String titleKey, juce::String targetPrefix);
    void registerDemoTargets(TargetRegistry& registry);
    std::unique_ptr<HorizontalButton> onyrTab, simpleTab, standardTab, enhancedTab;

private:
    juce::String prefix;
};

class DriveReductionEditor : public AlgorithmTabsPanel
{
public:
    DriveReductionEditor() : AlgorithmTabsPanel("desktop_panel_drive_reduction", "button.driveReduction.") {}
};

class MultibandEditorPanel : public AlgorithmTabsPanel
{
public:
    MultibandEditorPanel() : AlgorithmTabsPanel("desktop_panel_multiband", "button.multiband.") {}
};

/** The device overlay: fades in over the workspace and out again (8 ms timer, 200 ms fade). */
class DeviceOverlayPanel : public juce::Component, private juce::Timer
{
public:
    static constexpr int fadeMs = 200;
    DeviceOverlayPanel();
    ~DeviceOverlayPanel() override;
    void relabel();
    void show();
    void hide();
    bool isShowing() const noexcept { return shown; }
    void registerDemoTargets(TargetRegistry& registry);
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    bool isFadeRunning() const { return isTimerRunning(); }

    bool shown = false;
    float opacity = 0.0f;
    std::unique_ptr<juce::Component> content;
    bool contentArmed = false;
    juce::int64 animationStartMs = 0;
    float opacityAtStart = 0.0f;
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };
    std::unique_ptr<HorizontalButton> closeButton;
    std::unique_ptr<HorizontalButton> persistToggle;
};
