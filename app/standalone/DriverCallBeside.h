#pragma once
// A call into an audio driver (a device's open or close) made on a thread of its own, the caller
// waiting for it only as long as the driver answers. A sound server that stopped answering (frozen,
// or hung) holds whoever calls its driver until it goes on, which may be never: JUCE's ALSA device
// closes its stream at a mute and opens one at an unmute, and the message thread would wait there.
//
// The caller's judge is asked every lookEveryMs while the call runs. Once it says that the driver
// does not answer, the caller goes on and the call is left to end by itself: the device it works on
// goes with it, and is closed (when asked: an open that ends late leaves it open) and deleted on
// that thread once the driver lets the call return. A call still waiting when the program ends is
// left to the process. The device must be stopped before its close is handed over (nothing calls
// back from it then).

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace DriverCallBeside
{
/** The driver's call on the device it is handed (empty: the call may make one there, as a driver
    makes a device by asking it what it offers): its error, empty when it worked. */
using Call = std::function<juce::String(std::unique_ptr<juce::AudioIODevice>& device)>;
/** Whether the driver still answers, waitedMs into the call (asked on the calling thread). */
using Answers = std::function<bool(double waitedMs)>;

/** How often the judge is asked. */
constexpr int lookEveryMs = 5;

/** What a call left behind answers in place of its driver. */
constexpr const char* noAnswer = "The audio device does not answer (its sound server may have stopped).";

/** Runs call(device) on a thread of its own. When it ends while answers() holds, `device` holds
    what the call left there and its result is returned. Otherwise `device` is left empty, the call
    goes on with the device (closed there once it returns, when closeWhenLeft, and deleted), and
    noAnswer is returned. */
juce::String run(std::unique_ptr<juce::AudioIODevice>& device, const Call& call, const Answers& answers,
                 bool closeWhenLeft);

/** The calls left to end by themselves so far, and those of them that have ended since. */
int leftSoFar() noexcept;
int leftEndedSoFar() noexcept;
} // namespace DriverCallBeside
