// The navigation column's targets.

#include "desktop/EditorPanels.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "params/ParamIds.h"

#include <optional>
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using SafeNavigation = juce::Component::SafePointer<NavigationPanel>;

// A row of the table below, matched to NavigationPanel::slots by position alone. powerId is read
// just for the indices listed in navPowerOrder, so a row added to that list needs a non-empty id.
struct NavigationCardSlot
{
    const char* id;
    std::optional<ParamId> parameter; // none: the card is not bound
    const char* powerId;              // empty: no power-switch target
};

// In the order of NavigationPanel::slots.
const NavigationCardSlot navigationSlots[13] = {
    {"button.nav.c1", Param::nav1_button, ""},
    {"button.nav.c2", Param::nav2_button, "toggle.nav.limiterPower"},
    {"button.nav.c3", Param::nav3_button, ""},
    {"button.nav.c5", Param::nav5_button, "toggle.nav.autoPower"},
    {"button.nav.c6", Param::nav6_button, ""},
    {"button.nav.c7", Param::nav7_button, ""},
    {"button.nav.c8", Param::nav8_button, ""},
    {"button.nav.inspector", Param::right_column_open, ""},
    {"button.nav.crossfeed", Param::nav10_button, "toggle.nav.crossfeedPower"},
    {"button.nav.essentials", std::nullopt, ""},
    {"button.nav.macro", std::nullopt, "toggle.nav.macroPower"},
    {"button.nav.convolution", Param::nav9_button, "toggle.nav.convolutionPower"},
    {"button.nav.postDSPEQ", Param::nav11_button, "toggle.nav.postDSPEQPower"},
};
// Indices into both navigationSlots and NavigationPanel::slots; moving a row means changing these
// and navPowerOrder together. Index 3, for instance, must stay the "button.nav.c5" row.
constexpr size_t navC5 = 3, navEssentials = 9, navMacro = 10;
// The power switches in their registration order: C2, C5, Macro, Convolution, Crossfeed, Post-DSP EQ.
constexpr size_t navPowerOrder[6] = {1, 3, 10, 11, 8, 12};

// Captures the index, not the card, and looks the card up again at the moment of the call. The
// index itself is not range-checked.
std::function<void()> clickOfSlot(NavigationPanel& panel, size_t slot)
{
    return [safe = SafeNavigation(&panel), slot] {
        if (auto* live = safe.getComponent(); live != nullptr && live->slots[slot] != nullptr)
            live->slots[slot]->triggerClick();
    };
}
} // namespace

// Without its card this does nothing at all. The editor calls below set the card and the parameter
// again themselves, so the direct writes matter on their own when no editor is attached.
void NavigationPanel::setAdaptiveInput(bool on)
{
    auto* c5 = slots[navC5];
    if (c5 == nullptr)
        return;
    c5->setToggleState(on, juce::dontSendNotification);
    if (parameters != nullptr)
        parameters->handle(Param::nav5_button).setNormalised(on ? 1.0f : 0.0f);
    if (editor == nullptr)
        return;
    // Switching off collapses the input view but leaves the active main route as it is.
    if (on)
        editor->openWaveformAdaptInput();
    else
        editor->setAdaptGainInPanelVisible(false);
}

void NavigationPanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    const SafeNavigation safe(this);
    registerPanel(registry, "panel.navigation", this, {});
    for (size_t i = 0; i < slots.size(); ++i)
    {
        auto* card = slots[i];
        if (card == nullptr)
            continue;
        const auto& slot = navigationSlots[i];
        // This card and the macro card have no parameter in the table, so they are registered as
        // plain buttons and skip the parameter-bound path below.
        if (i == navEssentials)
        {
            registerButton(registry, slot.id, card, clickOfSlot(*this, i),
                           "ESSENTIALS navigation card: toggles the ESSENTIALS home route (the simplified workspace). "
                           "Prefer state.essentialsPanelVisible to open or close it deterministically.");
            continue;
        }
        if (i == navMacro)
        {
            registerButton(registry, slot.id, card, clickOfSlot(*this, i), {});
            continue;
        }
        RegisteredTarget target;
        target.component = card;
        target.type = "button";
        target.parameter = slot.parameter;
        if (i == navC5)
        {
            // Unlike the other cards' clicks this does not toggle: triggering it twice leaves the
            // adaptive input on.
            target.trigger = [safe] {
                if (auto* live = safe.getComponent())
                    live->setAdaptiveInput(true);
            };
            target.getter = [safe]() -> juce::var {
                auto* live = safe.getComponent();
                return live != nullptr && live->slots[navC5] != nullptr && live->slots[navC5]->getToggleState();
            };
            // The value is compared as a number: true counts as 1 and switches on, 0.5 still
            // switches off.
            target.setter = [safe](const juce::var& value) {
                if (auto* live = safe.getComponent())
                    live->setAdaptiveInput(static_cast<double>(value) > 0.5);
            };
        }
        else
        {
            target.trigger = clickOfSlot(*this, i);
        }
        registry.registerTarget(slot.id, std::move(target));
    }
    // Each index picks the id and the card alike: 8 gives "toggle.nav.crossfeedPower" on slots[8].
    // A missing card loses just its own target.
    for (const auto i : navPowerOrder)
    {
        if (slots[i] == nullptr)
            continue;
        registerGetSet(
            registry, navigationSlots[i].powerId, slots[i],
            [safe, i]() -> juce::var {
                auto* live = safe.getComponent();
                return live != nullptr && live->slots[i] != nullptr && live->slots[i]->getPowerState();
            },
            [safe, i](const juce::var& value) {
                // Here the value is read as a bool, so 0.3 switches the power on, whereas the
                // adaptive-input setter would take it as off.
                if (auto* live = safe.getComponent(); live != nullptr && live->slots[i] != nullptr)
                    live->slots[i]->setPowerToggleState(static_cast<bool>(value));
            },
            {}, "toggle");
    }
}
