/*
 * Publishes the parts of the audio settings panel to a demo target registry under the ids it is
 * given. registerDemoTargets stores the registry and the ids, registers the fixed controls, then
 * leaves the device choosers to refreshDynamicTargets. Those are combo boxes somewhere inside the
 * device selector, found by the label beside them through findComboBoxForLabel. scheduleRefresh
 * repeats that search later from the message loop. Both refresh methods do nothing until a
 * registry has been stored.
 */
#include "onboarding/AudioSettingsTargets.h"

#include "common/MobileDemoTargetIds.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <cstdlib>
#include <limits>

namespace
{
// Brings labels and search words to one form: "Sample Rate:" becomes "samplerate". Lower-casing
// comes first, since capitals would be dropped. Letters outside a to z vanish too, so a label
// without any Latin letters or digits ends up empty and matches no word.
juce::String lettersAndDigits(const juce::String& text)
{
    juce::String out;
    for (auto c : text.toLowerCase())
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += juce::String::charToString(c);
    return out;
}
} // namespace

AudioSettingsTargets::Ids AudioSettingsTargets::simpleIds()
{
    namespace M = MobileDemoTargetIds;
    // The values go in by position, so their order must follow that of Ids.
    return {M::Panel::audioSettingsPanel,         M::Button::audioSettingsClose,
            M::Panel::audioSettingsViewport,      M::Panel::audioSettingsDeviceSelector,
            M::Control::audioSettingsMuteInput,   M::Control::audioSettingsOutputDevice,
            M::Control::audioSettingsInputDevice, M::Control::audioSettingsSampleRate,
            M::Control::audioSettingsBufferSize};
}

AudioSettingsTargets::AudioSettingsTargets(Controls c) : controls(std::move(c)) {}

AudioSettingsTargets::~AudioSettingsTargets() = default;

// Depth first, each child ahead of its own children; root itself is left out, and out is added to
// without being cleared. This order decides which box wins when several match.
void AudioSettingsTargets::collectDescendants(juce::Component* root, juce::Array<juce::Component*>& out)
{
    if (root == nullptr)
        return;
    for (auto* child : root->getChildren())
    {
        out.add(child);
        collectDescendants(child, out);
    }
}

// Returns the first box whose nearest label contains one of the words, or null. The label is
// chosen by position alone and its text is checked afterwards, so a box never matches through a
// label farther away.
juce::ComboBox* AudioSettingsTargets::findComboBoxForLabel(juce::Component* root,
                                                           std::initializer_list<const char*> words)
{
    if (root == nullptr)
        return nullptr;
    juce::Array<juce::Component*> all;
    collectDescendants(root, all);
    for (auto* component : all)
    {
        auto* box = dynamic_cast<juce::ComboBox*>(component);
        if (box == nullptr)
            continue;
        // Bounds are relative to a component's own parent; in root's coordinates, boxes and labels
        // from different levels can be compared.
        const auto b = root->getLocalArea(box->getParentComponent(), box->getBounds());
        const int centre = b.getY() + b.getHeight() / 2;
        // A box at x 150, y 40 and 24 px high has its centre at 52 and a tolerance of 24. A label
        // ending at 146 with its centre at 52 scores 0 + 4 = 4; one a row lower, centred at 84, is
        // 32 off and is passed over.
        const int tolerance = std::max(20, b.getHeight());
        const juce::Label* nearest = nullptr;
        int best = std::numeric_limits<int>::max();
        for (auto* other : all)
        {
            auto* label = dynamic_cast<juce::Label*>(other);
            if (label == nullptr || label->getText().isEmpty())
                continue;
            const auto l = root->getLocalArea(label->getParentComponent(), label->getBounds());
            const int right = l.getRight();
            // A label may reach at most 24 px into the box. This also passes over the text label
            // that JUCE keeps inside a combo box, when that one reaches further.
            if (right > b.getX() + 24)
                continue;
            const int vertical = std::abs(l.getY() + l.getHeight() / 2 - centre);
            if (vertical > tolerance)
                continue;
            const int score = vertical + std::abs(right - b.getX());
            if (score < best)
            {
                best = score;
                nearest = label;
            }
        }
        if (nearest == nullptr)
            continue;
        const auto text = lettersAndDigits(nearest->getText());
        for (const char* word : words)
            if (text.contains(lettersAndDigits(word)))
                return box;
    }
    return nullptr;
}

void AudioSettingsTargets::registerDemoTargets(TargetRegistry& target, const Ids& newIds)
{
    // Kept by address for the later refreshes, so the registry must outlive them.
    registry = &target;
    ids = newIds;
    // The callbacks below may run after these components are gone. The pointers then read null:
    // the getter gives an empty var, and the click and the setter do nothing.
    const juce::Component::SafePointer<juce::Component> panel(controls.panel);
    const juce::Component::SafePointer<juce::Button> close(controls.closeButton);
    const juce::Component::SafePointer<juce::ToggleButton> mute(controls.muteToggle);

    if (ids.panel.isNotEmpty())
        MobileDemoRegistration::registerPanel(
            target, ids.panel, controls.panel,
            "Adjust the standalone audio input, output, sample rate, and buffer size in the audio settings panel.");
    if (ids.closeButton.isNotEmpty())
        MobileDemoRegistration::registerButton(
            target, ids.closeButton, controls.closeButton,
            [panel, close] {
                if (panel != nullptr && close != nullptr)
                    close->triggerClick();
            },
            "Close the audio settings panel.");
    if (ids.muteInput.isNotEmpty())
        MobileDemoRegistration::registerGetSet(
            target, ids.muteInput, controls.muteToggle,
            [panel, mute]() -> juce::var {
                if (panel == nullptr || mute == nullptr)
                    return {};
                return mute->getToggleState();
            },
            [panel, mute, window = controls.muteThroughWindow](const juce::var& value) {
                if (panel == nullptr || mute == nullptr)
                    return;
                const bool muted = static_cast<bool>(value);
                // Set without notification, so the toggle's own listeners stay quiet; the muting
                // itself goes through the window callback, if there is one.
                mute->setToggleState(muted, juce::dontSendNotification);
                if (window)
                    window(muted);
            },
            "Mute or unmute the live audio input while configuring standalone audio devices.", "toggle");
    if (ids.viewport.isNotEmpty())
        MobileDemoRegistration::registerPanel(target, ids.viewport, controls.viewport,
                                              "Scroll through the available standalone audio device settings when the "
                                              "compact panel content exceeds the visible area.");
    if (ids.deviceSelector.isNotEmpty())
        MobileDemoRegistration::registerPanel(
            target, ids.deviceSelector, controls.deviceSelector,
            "Choose the active audio input, output, sample rate, and buffer size for the standalone app.");
    // One pass now for the boxes that already exist, and one from the message loop for those added
    // or moved in the meantime.
    refreshDynamicTargets();
    scheduleRefresh();
}

void AudioSettingsTargets::refreshDynamicTargets()
{
    if (registry == nullptr)
        return;
    // Good for this call only: id refers to a member of ids, and the word lists last as long as
    // the choosers array.
    struct Chooser
    {
        const juce::String& id;
        std::initializer_list<const char*> words;
        const char* description;
    };
    const Chooser choosers[] = {
        {ids.outputDevice,
         {"output"}, // not a parameter: a word the search for the chooser matches
         "The output device chooser lives inside this audio settings panel. Open the panel and use it to pick where "
         "standalone audio is sent."},
        {ids.inputDevice,
         {"input"}, // not a parameter: a word the search for the chooser matches
         "The input device chooser lives inside this audio settings panel. Open the panel and use it to pick which "
         "live input feeds the standalone app."},
        {ids.sampleRate,
         {"samplerate", "sample rate"},
         "The sample-rate chooser lives inside this audio settings panel. Open the panel to adjust the standalone "
         "audio engine sample rate."},
        {ids.bufferSize,
         {"audiobuffersize", "buffer size"},
         "The buffer-size chooser lives inside this audio settings panel. Open the panel to adjust latency and "
         "stability."},
    };
    for (const auto& chooser : choosers)
    {
        juce::Component* component = findComboBoxForLabel(controls.deviceSelector, chooser.words);
        // Without a match the id goes to the whole device selector, or to the panel when there is
        // no selector, so it still leads to the place that holds the chooser.
        if (component == nullptr)
            component = controls.deviceSelector != nullptr ? static_cast<juce::Component*>(controls.deviceSelector)
                                                           : controls.panel;
        if (chooser.id.isNotEmpty())
            MobileDemoRegistration::registerSemantic(*registry, chooser.id, component, chooser.description);
    }
}

void AudioSettingsTargets::scheduleRefresh()
{
    if (registry == nullptr || refreshPending)
        return;
    // Requests made before the message loop gets to the posted pass are merged into it.
    refreshPending = true;
    juce::MessageManager::callAsync([weak = juce::WeakReference<AudioSettingsTargets>(this)] {
        if (auto* targets = weak.get())
        {
            // Cleared before the pass, so a request made during it posts a new one. The weak
            // reference skips all this when the object was destroyed first.
            targets->refreshPending = false;
            targets->refreshDynamicTargets();
        }
    });
}
