#pragma once
// What the audio processor gets from the libraries above it. The processor core knows nothing of
// the web service, the stored-data migrations, the inbox, the hearing-profile drive stores or the
// editors; the product installs these hooks once at start-up, from the registration objects in
// app/registration that both deliverables (and the tests that need them) link. Without them a
// processor runs its audio on its own: it holds no task pools, runs no migrations, starts no inbox,
// leaves a reloaded profile's drive alone and has no editor to offer.
//
// Every hook is called on the thread of the processor call that reaches it: construction,
// destruction, state loading and the stage callbacks. None is called on the audio thread.

#include <functional>

namespace juce
{
class AudioProcessorEditor;
}
namespace Migration
{
struct Context;
}
class ONYRLimiterAudioProcessor;

struct ProcessorServices
{
    /** An audio processor of the product (the main one and each shadow lane) begins and ends its
        life: it holds one reference on the process's task pools meanwhile. */
    std::function<void()> retain;
    std::function<void()> release;

    /** The end of the main processor's construction: the stored-data migrations are registered on
        its migration registry and the automatic ones run, then the inbox starts on that registry
        and is handed to the processor (ONYRLimiterAudioProcessor::adoptInboxRegistry). */
    std::function<void(ONYRLimiterAudioProcessor&)> start;

    /** After a state was loaded, posted to the message thread: the automatic migrations run again
        and the inbox refreshes. */
    std::function<void(ONYRLimiterAudioProcessor&)> refresh;

    /** Fills the hooks through which the stored-data migrations reach the processor. */
    std::function<void(ONYRLimiterAudioProcessor&, Migration::Context&)> fillMigrationContext;

    /** A correction slot's profiles were reloaded: the slot's drive is taken from the drive stores. */
    std::function<void(ONYRLimiterAudioProcessor&, int slot)> applyProfileDrive;

    /** The processor's editor (the top-level editor of the product). */
    std::function<juce::AudioProcessorEditor*(ONYRLimiterAudioProcessor&)> createEditor;

    /** The process's hooks; registration objects fill them during static initialisation. */
    static ProcessorServices& installed();
};
