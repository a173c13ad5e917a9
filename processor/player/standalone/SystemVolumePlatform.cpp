/*
 * Implements the default mixer platform on ALSA, used when no sound server connection is made.
 * Device ids are plain numbers mapped to ALSA control names, and a volume or mute call opens the
 * mixer afresh, locates the control and channel for the element, acts and closes it again. The
 * caller's search for a settable element relies on locate offering a control either as main
 * element 0 or as numbered channels, not both.
 */
#include "processor/player/standalone/SystemVolumePlatform.h"

#include "processor/player/standalone/linux/PulseVolumePlatform.h"

#include <alsa/asoundlib.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <string>

// alsa/error.h declares this one outside its extern "C" block; it is reached by its C symbol.
extern "C" snd_local_error_handler_t
alsaSetLocalErrorHandler(snd_local_error_handler_t handler) __asm__("snd_lib_error_set_local");

namespace
{
using DeviceId = SystemVolumePlatform::DeviceId;
using Control = SystemVolumePlatform::Control;

constexpr DeviceId defaultDevice = 1; // ALSA's "default" control device
// Id 0 stays free for "no device" and 1 is the default, so card 0 becomes 2.
constexpr DeviceId firstCard = 2;     // card n is device n + 2

/** Keeps ALSA's messages about missing cards and devices off standard error on this thread. */
class QuietAlsa
{
public:
    // The replaced handler is put back on destruction, so nested use works. The methods below
    // declare this object before their Mixer, so it is destroyed after it and covers the closing
    // as well.
    QuietAlsa() : previous(alsaSetLocalErrorHandler(&silent)) {}
    ~QuietAlsa() { alsaSetLocalErrorHandler(previous); }

private:
    static void silent(const char*, int, const char*, int, const char*, va_list) {}
    snd_local_error_handler_t previous;
};

/** The mixer of one control device, open for the life of the object. */
class Mixer
{
public:
    explicit Mixer(DeviceId device)
    {
        if (device == 0)
            return;
        // Device 3 is card 1 and opens as "hw:1".
        const std::string name =
            device == defaultDevice ? std::string("default") : "hw:" + std::to_string(device - firstCard);
        if (snd_mixer_open(&handle, 0) < 0)
        {
            handle = nullptr;
            return;
        }
        // The order matters: the simple-element class needs an attached mixer, and there are no
        // elements to walk until the load. On failure the handle is closed here and nulled, so the
        // destructor does not close it a second time.
        if (snd_mixer_attach(handle, name.c_str()) < 0 || snd_mixer_selem_register(handle, nullptr, nullptr) < 0
            || snd_mixer_load(handle) < 0)
        {
            snd_mixer_close(handle);
            handle = nullptr;
        }
    }

    ~Mixer()
    {
        if (handle != nullptr)
            snd_mixer_close(handle);
    }

    // A copy would close the same handle twice.
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    bool isOpen() const { return handle != nullptr; }

    /** The preferred playback control with a volume or a switch. */
    snd_mixer_elem_t* findControl(Control control) const
    {
        if (handle == nullptr)
            return nullptr;
        static const char* const preferred[] = {"Master", "PCM", "Speaker", "Headphone", "Front"};
        constexpr int unranked = (int) std::size(preferred);
        snd_mixer_elem_t* best = nullptr;
        // One past the rank of an unlisted control, so that such a control can still be chosen.
        // With five names, unlisted ranks 5 and the start is 6: meeting "Line", "PCM", "Master" in
        // turn gives 5, then 1, then 0, and "Master" is returned. The strict comparison below
        // keeps the earliest among equals.
        int bestRank = unranked + 1;
        for (auto* e = snd_mixer_first_elem(handle); e != nullptr; e = snd_mixer_elem_next(e))
        {
            if (!snd_mixer_selem_is_active(e))
                continue;
            const bool has = control == Control::volume ? snd_mixer_selem_has_playback_volume(e) != 0
                                                        : snd_mixer_selem_has_playback_switch(e) != 0;
            if (!has)
                continue;
            int rank = unranked;
            const juce::String name(snd_mixer_selem_get_name(e));
            for (int i = 0; i < unranked; ++i)
                if (name == preferred[i])
                    rank = i;
            if (rank < bestRank)
            {
                best = e;
                bestRank = rank;
            }
        }
        return best;
    }

private:
    snd_mixer_t* handle = nullptr;
};

/** Where an element of a control lives: the control and its channel; all channels for the main
    element. */
struct Place
{
    // Owned by the mixer that found it; valid only while that Mixer lives.
    snd_mixer_elem_t* control = nullptr;
    snd_mixer_selem_channel_id_t channel = SND_MIXER_SCHN_MONO;
    bool main = false;
};

// Maps an element number to a control and channel, or to nothing when the control does not have
// that element; isSettable is simply whether this succeeds.
std::optional<Place> locate(const Mixer& mixer, Control control, int element)
{
    auto* e = mixer.findControl(control);
    if (e == nullptr || element < 0)
        return std::nullopt;
    // Mono or joined: one value governs all channels, which is what makes a control count as
    // having a main element.
    const bool single = snd_mixer_selem_is_playback_mono(e) != 0
                        || (control == Control::volume ? snd_mixer_selem_has_playback_volume_joined(e) != 0
                                                       : snd_mixer_selem_has_playback_switch_joined(e) != 0);
    if (element == 0)
    {
        // A control with separate channels has no main element, which sends the caller on to
        // elements 1 and 2.
        if (!single)
            return std::nullopt;
        return Place{e, SND_MIXER_SCHN_MONO, true};
    }
    // Elements count from 1 and ALSA channels from 0: element 1 is front left, element 2 front
    // right.
    const auto channel = (snd_mixer_selem_channel_id_t) (element - 1);
    if (single || channel > SND_MIXER_SCHN_LAST || !snd_mixer_selem_has_playback_channel(e, channel))
        return std::nullopt;
    return Place{e, channel, false};
}

class AlsaVolumePlatform : public SystemVolumePlatform
{
public:
    bool listOutputDevices(std::vector<DeviceId>& devices) override
    {
        const QuietAlsa quiet;
        devices.clear();
        int card = -1, answer = 0;
        // Starting from -1 asks for the first card, and ALSA sets -1 again after the last. No
        // cards therefore gives an empty list and true, while an error gives false and leaves the
        // cards found so far in the list.
        while ((answer = snd_card_next(&card)) >= 0 && card >= 0)
            devices.push_back((DeviceId) card + firstCard);
        return answer >= 0;
    }

    std::optional<juce::String> getDeviceName(DeviceId device) override
    {
        if (device == defaultDevice)
            return juce::String("Default ALSA Output");
        if (device < firstCard)
            return std::nullopt;
        const QuietAlsa quiet;
        char* name = nullptr;
        if (snd_card_get_name((int) (device - firstCard), &name) < 0 || name == nullptr)
            return std::nullopt;
        const auto text = juce::String::fromUTF8(name);
        // ALSA allocates the name and leaves freeing it to the caller; the text above is already a
        // copy.
        std::free(name);
        return text;
    }

    DeviceId getDefaultOutputDevice() override
    {
        const QuietAlsa quiet;
        return Mixer(defaultDevice).isOpen() ? defaultDevice : 0;
    }

    bool isSettable(DeviceId device, Control control, int element) override
    {
        const QuietAlsa quiet;
        const Mixer mixer(device);
        return locate(mixer, control, element).has_value();
    }

    std::optional<float> readVolume(DeviceId device, int element) override
    {
        const QuietAlsa quiet;
        const Mixer mixer(device);
        const auto place = locate(mixer, Control::volume, element);
        long low = 0, high = 0, raw = 0;
        // An empty range is refused, as it would make the division below divide by zero.
        if (!place || snd_mixer_selem_get_playback_volume_range(place->control, &low, &high) < 0 || high <= low
            || snd_mixer_selem_get_playback_volume(place->control, place->channel, &raw) < 0)
            return std::nullopt;
        return juce::jlimit(0.0f, 1.0f, (float) ((double) (raw - low) / (double) (high - low)));
    }

    bool writeVolume(DeviceId device, int element, float volume) override
    {
        const QuietAlsa quiet;
        const Mixer mixer(device);
        const auto place = locate(mixer, Control::volume, element);
        long low = 0, high = 0;
        if (!place || !std::isfinite(volume)
            || snd_mixer_selem_get_playback_volume_range(place->control, &low, &high) < 0 || high <= low)
            return false;
        // Scales to the control's own steps and rounds to the nearest: in a range of 0 to 87, 0.5
        // gives 43.5, so 44, which reads back as about 0.506 rather than 0.5.
        const long raw = low + std::lround((double) juce::jlimit(0.0f, 1.0f, volume) * (double) (high - low));
        return (place->main ? snd_mixer_selem_set_playback_volume_all(place->control, raw)
                            : snd_mixer_selem_set_playback_volume(place->control, place->channel, raw))
               >= 0;
    }

    std::optional<bool> readMute(DeviceId device, int element) override
    {
        const QuietAlsa quiet;
        const Mixer mixer(device);
        const auto place = locate(mixer, Control::mute, element);
        int on = 1;
        if (!place || snd_mixer_selem_get_playback_switch(place->control, place->channel, &on) < 0)
            return std::nullopt;
        // ALSA's switch is on when sound passes, the inverse of mute; writeMute inverts it the
        // same way.
        return on == 0;
    }

    bool writeMute(DeviceId device, int element, bool muted) override
    {
        const QuietAlsa quiet;
        const Mixer mixer(device);
        const auto place = locate(mixer, Control::mute, element);
        if (!place)
            return false;
        const int on = muted ? 0 : 1;
        return (place->main ? snd_mixer_selem_set_playback_switch_all(place->control, on)
                            : snd_mixer_selem_set_playback_switch(place->control, place->channel, on))
               >= 0;
    }
};
} // namespace

// The choice is made once per call, and SystemVolumeControl keeps the result, so a sound server
// that starts later is not picked up until its platform is reset.
std::shared_ptr<SystemVolumePlatform> SystemVolumePlatform::createDefault()
{
    // The desktop's sound server where one runs (its volume is the one the desktop shows), else
    // the card's own mixer.
    if (auto server = PulseVolumePlatform::connect())
        return server;
    return std::make_shared<AlsaVolumePlatform>();
}
