#pragma once
// Whether the audio thread the application drives runs with real-time scheduling, for the views
// that tell the listener (the performance page, the standalone's Options menu). Only the
// standalone application asks for it (for the audio device's callback thread) and sets this; in
// the plug-in the host owns the audio thread and the state stays notAsked.

namespace RealtimeAudioState
{
enum class State
{
    notAsked,
    asking,
    granted,
    refused
};

State current() noexcept;
void set(State state) noexcept;
} // namespace RealtimeAudioState
