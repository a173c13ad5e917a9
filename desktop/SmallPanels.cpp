/*
 * Builds the two panels' controls, lays out the reserve panel and exposes the controls to the demo
 * target registry. In the reserve panel a run passes through two replaceable hooks: runSelfTest
 * calls startSelfTest and locks the button, then a timer polls isSelfTestRunning and unlocks it.
 * The auto view toggle and the pan slider are raw children of small row components, so the panel's
 * destructor has to delete them itself.
 */
#include "desktop/SmallPanels.h"

#include "common/TemplateConstantsV2.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/RotaryKnobContainer.h"

namespace
{
// Walks from the component up to its top-level parent and stops at the first disabled one. Null
// gives true, because the loop never runs.
bool enabledWithParents(const juce::Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return false;
    return true;
}

/** A row that holds one labelled child. */
class SmallPanelRow : public juce::Component
{
public:
    void resized() override
    {
        for (auto* child : getChildren())
            child->setBounds(getLocalBounds());
    }
};
} // namespace

ReservePanel::ReservePanel(const StageModel* stagesToUse) : stages(stagesToUse)
{
    // Both hooks answer false without stages, so a run then counts as ended at the first poll.
    startSelfTest = [this](float hz) { return stages != nullptr && stages->startSelfTest(hz); };
    isSelfTestRunning = [this] { return stages != nullptr && stages->selfTestRunning(); };

    pulseKnob = std::make_unique<RotaryKnobContainer>("PULSE");
    pulseKnob->setRange(20.0, 20000.0, 1.0);
    pulseKnob->setValue(defaultPulseHz, juce::dontSendNotification);
    addAndMakeVisible(*pulseKnob);
    runButton = std::make_unique<HorizontalButton>("RUN");
    // The toggle state serves as the running light, set by runSelfTest and cleared by
    // timerCallback; a click must not flip it.
    runButton->setClickingTogglesState(false);
    runButton->onClick = [this] { runSelfTest(); };
    addAndMakeVisible(*runButton);
    channelModeButton = std::make_unique<HorizontalButton>("L / R");
    channelModeButton->setClickingTogglesState(true);
    addAndMakeVisible(*channelModeButton);
    autoViewRow = std::make_unique<SmallPanelRow>();
    auto toggle = std::make_unique<juce::ToggleButton>("AUTO VIEW");
    // Ownership passes to the row as a plain child pointer. A juce::Component does not delete its
    // children, so the destructor does it through deleteAllChildren; the pan slider below is held
    // the same way.
    autoViewToggle = toggle.release();
    autoViewRow->addAndMakeVisible(autoViewToggle);
    addAndMakeVisible(*autoViewRow);
    zoomSlider = std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    zoomSlider->setRange(1.0, 16.0, 0.01);
    zoomSlider->setValue(1.0, juce::dontSendNotification);
    addAndMakeVisible(*zoomSlider);
    panControl = std::make_unique<SmallPanelRow>();
    auto pan = std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    pan->setRange(-1.0, 1.0, 0.01);
    pan->setValue(0.0, juce::dontSendNotification);
    panSlider = pan.release();
    panControl->addAndMakeVisible(panSlider);
    addAndMakeVisible(*panControl);
}

ReservePanel::~ReservePanel()
{
    // No poll may run once the controls start to go. The rows must still exist here, since they
    // hold the only route by which their children are deleted.
    stopTimer();
    if (autoViewRow != nullptr)
        autoViewRow->deleteAllChildren();
    if (panControl != nullptr)
        panControl->deleteAllChildren();
}

// The click handler and the demo target both come through here, so the enabled check also keeps a
// demo call from starting a second run while one is being watched.
void ReservePanel::runSelfTest()
{
    if (runButton == nullptr || !enabledWithParents(runButton.get()))
        return;
    const float hz = pulseKnob != nullptr ? static_cast<float>(pulseKnob->getSlider().getValue()) : defaultPulseHz;
    if (startSelfTest)
        startSelfTest(hz);
    // The result of startSelfTest is not looked at: the button is locked either way, and when
    // nothing was started the first poll, about 33 ms later, finds no running test and unlocks it.
    runButton->setToggleState(true, juce::dontSendNotification);
    runButton->setEnabled(false);
    startTimer(runWatchMs);
}

void ReservePanel::timerCallback()
{
    // Once the test has ended the run button is offered again, so a second test can start.
    if (isSelfTestRunning && isSelfTestRunning())
        return;
    // Also reached when isSelfTestRunning is empty, so a missing hook cannot leave the button
    // locked.
    stopTimer();
    if (runButton != nullptr)
    {
        runButton->setToggleState(false, juce::dontSendNotification);
        runButton->setEnabled(true);
    }
}

void ReservePanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    const juce::Component::SafePointer<ReservePanel> safe(this);
    registerPanel(registry, "panel.reserve", this, {});
    registerGetSet(
        registry, "control.reserve.pulseFreq", pulseKnob.get(),
        [safe]() -> juce::var {
            return safe != nullptr && safe->pulseKnob != nullptr ? safe->pulseKnob->getSlider().getValue() : 0.0;
        },
        [safe](const juce::var& value) {
            if (safe != nullptr && safe->pulseKnob != nullptr)
                safe->pulseKnob->setValue(static_cast<double>(value), juce::sendNotificationSync);
        },
        {}, "rotaryKnob");
    // Calls runSelfTest directly instead of clicking the button, so the run begins within the
    // call.
    registerButton(registry, "button.reserve.run", runButton.get(),
                   [safe] {
                       if (auto* live = safe.getComponent())
                           live->runSelfTest();
                   },
                   {});
    registerButton(registry, "button.reserve.channelMode", channelModeButton.get(),
                   clickTarget(*this, &ReservePanel::channelModeButton), {});
    registerGetSet(
        registry, "toggle.reserve.autoView", autoViewToggle,
        [safe]() -> juce::var {
            return safe != nullptr && safe->autoViewToggle != nullptr && safe->autoViewToggle->getToggleState();
        },
        [safe](const juce::var& value) {
            if (safe != nullptr && safe->autoViewToggle != nullptr)
                safe->autoViewToggle->setToggleState(static_cast<bool>(value), juce::sendNotificationSync);
        },
        {}, "toggle");
    // Registers one slider. The accessor is a plain function pointer that fetches the slider anew
    // from the live panel at each call, so no slider pointer is kept in the callbacks. The
    // fallback is what a read returns once the panel is gone. The slider holds a written value to
    // its range: 20 sent to the zoom becomes 16.
    auto sliderTarget = [&registry, safe](const char* id, juce::Slider* anchor, juce::Slider* (*slider)(ReservePanel&),
                                          double fallback) {
        registerGetSet(
            registry, id, anchor,
            [safe, slider, fallback]() -> juce::var {
                auto* s = safe != nullptr ? slider(*safe.getComponent()) : nullptr;
                return s != nullptr ? s->getValue() : fallback;
            },
            [safe, slider](const juce::var& value) {
                if (auto* s = safe != nullptr ? slider(*safe.getComponent()) : nullptr)
                    s->setValue(static_cast<double>(value), juce::sendNotificationSync);
            },
            {}, "slider");
    };
    sliderTarget(
        "control.reserve.zoom", zoomSlider.get(), [](ReservePanel& p) { return p.zoomSlider.get(); }, 1.0);
    sliderTarget(
        "control.reserve.pan", panSlider, [](ReservePanel& p) { return p.panSlider; }, 0.0);
}

void ReservePanel::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const auto area = getLocalBounds().toFloat().reduced(0.5f);
    // The cast picks the byte overload of withAlpha: 0x0d is 13 of 255, about 5 percent opacity.
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0d)));
    g.fillRoundedRectangle(area, 12.0f);
}

// Each slice is limited to the space left, so a small panel starves the later controls instead of
// producing negative sizes. At 400 by 120 the inner area is 376 by 96: the knob takes 120, the row
// shares the other 256 as 110, 110 and 36, and zoom and pan take 28 each below the 32 high row.
void ReservePanel::resized()
{
    auto area = getLocalBounds().reduced(12);
    if (pulseKnob != nullptr)
        pulseKnob->setBounds(area.removeFromLeft(juce::jmin(area.getWidth(), 120)));
    auto row = area.removeFromTop(juce::jmin(area.getHeight(), 32));
    for (juce::Component* c : {static_cast<juce::Component*>(runButton.get()),
                               static_cast<juce::Component*>(channelModeButton.get()), autoViewRow.get()})
        if (c != nullptr)
            c->setBounds(row.removeFromLeft(juce::jmin(row.getWidth(), 110)).reduced(3, 0));
    if (zoomSlider != nullptr)
        zoomSlider->setBounds(area.removeFromTop(juce::jmin(area.getHeight(), 28)));
    if (panControl != nullptr)
        panControl->setBounds(area.removeFromTop(juce::jmin(area.getHeight(), 28)));
}

MacroVisualizationPanel::MacroVisualizationPanel() : ModuleSurface("desktop_panel_macro_visualisation")
{
    partyButton = makeButton("desktop_macroviz_party", true);
    powerButton = makeButton("desktop_macroviz_power", true);
    modeButton = makeButton("desktop_macroviz_mode", false);
}

// clickTarget receives the panel and a pointer to the member, not the button itself; the button
// passed beside it is the component the target is registered on.
void MacroVisualizationPanel::registerDemoTargets(TargetRegistry& registry)
{
    using LegacyDemoRegistration::registerButton;
    registerButton(registry, "button.macroViz.party", partyButton.get(),
                   clickTarget(*this, &MacroVisualizationPanel::partyButton), {});
    registerButton(registry, "button.macroViz.power", powerButton.get(),
                   clickTarget(*this, &MacroVisualizationPanel::powerButton), {});
    registerButton(registry, "button.macroViz.mode", modeButton.get(),
                   clickTarget(*this, &MacroVisualizationPanel::modeButton), {});
}
