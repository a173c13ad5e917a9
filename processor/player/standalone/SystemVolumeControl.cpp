/*
 * Turns volume and mute calls into element reads and writes on a replaceable mixer platform. A
 * call first resolves the stored target name to a device, then picks the element to use, and only
 * then reads or writes. Nothing but the name and the platform is kept between calls, so a device
 * that appears, vanishes or changes its controls is noticed on the next call.
 */
#include "processor/player/standalone/SystemVolumeControl.h"

#include <cmath>
#include <optional>

namespace
{
using DeviceId = SystemVolumePlatform::DeviceId;
using Control = SystemVolumePlatform::Control;

juce::String s_targetDeviceName;

std::shared_ptr<SystemVolumePlatform>& platformSlot()
{
    static std::shared_ptr<SystemVolumePlatform> slot;
    return slot;
}

SystemVolumePlatform& platform()
{
    auto& slot = platformSlot();
    // Built on first use, so a platform set beforehand keeps the default from being created, and a
    // slot reset to null is filled again on the next call.
    if (slot == nullptr)
        slot = SystemVolumePlatform::createDefault();
    return *slot;
}

bool nameMatches(const juce::String& deviceName, const juce::String& target)
{
    // Target "Card A, Analog" matches device "Card A". The ", " in the prefix keeps "Card" from
    // matching it too, and the empty check keeps a nameless device from matching a target that
    // starts with ", ".
    return deviceName == target || (deviceName.isNotEmpty() && target.startsWith(deviceName + ", "));
}

/** The device every call works on; 0 when there is none. */
DeviceId getTargetOutputDevice(SystemVolumePlatform& p)
{
    const auto target = s_targetDeviceName;
    if (target.isNotEmpty())
    {
        std::vector<DeviceId> devices;
        if (p.listOutputDevices(devices))
            for (const auto device : devices)
            {
                const auto name = p.getDeviceName(device);
                // The first match in list order wins, so of two cards with the same name the
                // earlier is used.
                if (device != 0 && name && nameMatches(*name, target))
                    return device;
            }
    }
    return p.getDefaultOutputDevice();
}

/** The main element when it can be set, else the first channel; none when neither can. */
std::optional<int> settableElement(SystemVolumePlatform& p, DeviceId device, Control control)
{
    if (p.isSettable(device, control, 0))
        return 0;
    if (p.isSettable(device, control, 1))
        return 1;
    return std::nullopt;
}

/** Writes the target's control through its main element when that can be set, else through its
    first two channels when the first can be; nothing otherwise. */
template <typename Write>
void writeSettable(SystemVolumePlatform& p, Control control, Write write)
{
    const auto device = getTargetOutputDevice(p);
    if (device == 0)
        return;
    // Tested for presence, not for value: element 0 is a valid result, the main element.
    const auto element = settableElement(p, device, control);
    if (!element)
        return;
    if (*element == 0)
    {
        write(p, device, 0);
        return;
    }
    // A device without a main control: its left and right channels.
    write(p, device, 1);
    write(p, device, 2);
}

bool mutedOn(SystemVolumePlatform& p, DeviceId device)
{
    const auto element = settableElement(p, device, Control::mute);
    return element && p.readMute(device, *element).value_or(false);
}
} // namespace

float SystemVolumeControl::getVolume()
{
    auto& p = platform();
    const auto device = getTargetOutputDevice(p);
    if (device == 0)
        return 0.0f;
    const auto element = settableElement(p, device, Control::volume);
    return element ? p.readVolume(device, *element).value_or(0.0f) : 0.0f;
}

void SystemVolumeControl::setVolume(float volume)
{
    // Clamping would let NaN through, since its comparisons are false. Infinity is ignored here
    // too rather than becoming full volume.
    if (!std::isfinite(volume))
        return;
    const float value = juce::jlimit(0.0f, 1.0f, volume);
    writeSettable(platform(), Control::volume, [value](SystemVolumePlatform& p, DeviceId device, int element) {
        p.writeVolume(device, element, value);
    });
}

bool SystemVolumeControl::isMuted()
{
    auto& p = platform();
    const auto device = getTargetOutputDevice(p);
    return device != 0 && mutedOn(p, device);
}

void SystemVolumeControl::setMuted(bool muted)
{
    writeSettable(platform(), Control::mute, [muted](SystemVolumePlatform& p, DeviceId device, int element) {
        p.writeMute(device, element, muted);
    });
}

SystemVolumeControl::State SystemVolumeControl::queryState()
{
    State state;
    auto& p = platform();
    const auto device = getTargetOutputDevice(p);
    if (device == 0)
        return state;
    // Volume and mute find their elements separately, as a device may have a main mute but only
    // per-channel volume.
    const auto element = settableElement(p, device, Control::volume);
    state.volumeSettable = element.has_value();
    state.volume = element ? p.readVolume(device, *element).value_or(0.0f) : 0.0f;
    state.muted = mutedOn(p, device);
    return state;
}

void SystemVolumeControl::setTargetDeviceName(const juce::String& name)
{
    s_targetDeviceName = name;
}

void SystemVolumeControl::setPlatform(std::shared_ptr<SystemVolumePlatform> replacement)
{
    platformSlot() = std::move(replacement);
}
