/*
 * Carries settings, macro routing and filter designs from the plug-in's parameter trees into one
 * DSP engine state. Parameter changes, commands and router records enter the engine's event queue
 * under spinLock; while the engine is not live they are noted as a pending resync or refused, and
 * a full queue sets overflowed, which stops audio blocks until the engine is initialised again or
 * released. Filter designs travel apart from that queue, through three-slot boxes stamped with a
 * rising sequence number, and are put into the engine by the caller, by the install thread or by
 * an audio-side commit. Each stage counts as settled when its installed number equals its posted
 * one. After a rebuild of the engine, the kept designs and current parameter values are loaded
 * again.
 */
#include "processor/host/OnyrDspBridge.h"

#include "common/JoinThread.h"
#include "common/ThreadPriority.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

// ---------------------------------------------------------------------------------------------
// PiMutex

OnyrDspBridge::PiMutex::PiMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so a thread that already holds the mutex may lock it again, and its tryLock
    // succeeds too. Each successful lock or tryLock needs its own unlock.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    // With priority inheritance, a low-priority holder such as the install thread is raised while
    // a more urgent thread waits in lock(), so threads of middle priority cannot keep the waiter
    // out.
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

OnyrDspBridge::PiMutex::~PiMutex()
{
    pthread_mutex_destroy(&mutex);
}

void OnyrDspBridge::PiMutex::lock()
{
    pthread_mutex_lock(&mutex);
}

bool OnyrDspBridge::PiMutex::tryLock()
{
    return pthread_mutex_trylock(&mutex) == 0;
}

void OnyrDspBridge::PiMutex::unlock()
{
    pthread_mutex_unlock(&mutex);
}

// ---------------------------------------------------------------------------------------------
// AudioScope, LatestBox

OnyrDspBridge::AudioScope::~AudioScope()
{
    // Gives back the audioMutex that a successful beginAudioBlock left locked; a scope that did
    // not get the block has nothing to release.
    if (held && bridge != nullptr)
        bridge->audioMutex.unlock();
}

template <typename T>
OnyrDspBridge::LatestBox<T>::LatestBox() : slots(new T[3])
{
    // A reader slot can be looked at before anything was published, so each slot starts as zeros,
    // sequence number 0 included.
    std::memset(static_cast<void*>(slots.get()), 0, sizeof(T) * 3);
}

// The low two bits of shared name a slot and bit 4 marks it as fresh. The writer swaps its filled
// slot for the one lying in shared, so neither side waits. With writer 0 and shared 1, publishing
// leaves shared at 4 (slot 0, fresh) and writer at 1. An untaken older value is simply overwritten
// later: the reader gets the latest, not every one.
template <typename T>
void OnyrDspBridge::LatestBox<T>::publish()
{
    writer = shared.exchange(writer | 4) & 3;
}

// Returns false and keeps the reader's present slot when nothing fresh is there. Otherwise the
// reader's slot goes back without the fresh mark: with reader 2 and shared 4, shared becomes 2 and
// reader 0. A pointer into the former reader slot must not be used after a successful take, since
// the writer may fill that slot next.
template <typename T>
bool OnyrDspBridge::LatestBox<T>::take()
{
    if ((shared.load(std::memory_order_acquire) & 4) == 0)
        return false;
    reader = shared.exchange(reader) & 3;
    return true;
}

// The member templates are defined in this source file, so the two job types are instantiated here
// for code that includes just the header.
template struct OnyrDspBridge::LatestBox<OnyrDspBridge::SosJob>;
template struct OnyrDspBridge::LatestBox<OnyrDspBridge::FirJob>;

// ---------------------------------------------------------------------------------------------
// InstallThread

OnyrDspBridge::InstallThread::InstallThread(OnyrDspBridge& owner) : juce::Thread("ONYR port install"), bridge(owner)
{
    // As its own listener the thread hears exitSignalSent, which wakes installWake. Without that a
    // stop request could sit out the rest of the 250 ms wait below.
    addListener(this);
}

OnyrDspBridge::InstallThread::~InstallThread()
{
    removeListener(this);
}

void OnyrDspBridge::InstallThread::exitSignalSent()
{
    bridge.installWake.notify();
}

void OnyrDspBridge::InstallThread::run()
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::install, getThreadName().toStdString());
    // True while either stage has a posted design that is not yet marked as installed; no lock is
    // needed because both numbers are atomic.
    auto lagging = [this] {
        for (auto& stage : bridge.installs)
            if (stage.installed.load(std::memory_order_acquire) != stage.posted.load(std::memory_order_acquire))
                return true;
        return false;
    };
    // The cutting runs in the audio thread's shadow, unless an offline render waits for it.
    const AudioShadow shadow(
        &bridge.audioClock, [this] { return bridge.offlineRender.load(std::memory_order_acquire); }, nullptr);
    while (!threadShouldExit())
    {
        if (lagging())
        {
            // The pause comes before installMutex is taken, so stepping aside here does not hold
            // up a thread that wants the mutex.
            AudioShadow::pausePoint();
            bridge.installMutex.lock();
            bridge.drainInstallsLocked();
            bridge.installMutex.unlock();
        }
        if (threadShouldExit())
            break;
        // A response still waiting for a free engine slot is tried again soon; otherwise the
        // thread sleeps until a design is posted (or a stop is asked for).
        const ThreadPriority::WakeWithoutPreempting aside; // woken from inside an audio block
        // A FIR response refused for want of a slot stays lagging, and the 2 ms wait paces the
        // retries. With no live engine the drain marks designs as installed without needing a
        // slot, so the long wait will do.
        if (lagging() && bridge.live.load(std::memory_order_acquire))
            wait(2);
        else
            bridge.installWake.wait(250);
    }
}

// ---------------------------------------------------------------------------------------------
// Construction

OnyrDspBridge::OnyrDspBridge(juce::AudioProcessorValueTreeState* mainTree,
                             juce::AudioProcessorValueTreeState* hearingCorrectionTree,
                             juce::AudioProcessorValueTreeState* crossfeedTree,
                             juce::AudioProcessorValueTreeState* postDspTree)
    : trees{mainTree, hearingCorrectionTree, crossfeedTree, postDspTree}
{
    // Links each engine row to the parameter of the same identifier in the row's own tree. Rows
    // whose tree is null or lacks the parameter get no binding and keep the engine's own value.
    for (int32_t row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        const auto& info = onyr_param_table[row];
        auto* tree = trees[static_cast<size_t>(info.tree)];
        if (tree == nullptr)
            continue;
        const juce::String identifier(info.identifier);
        auto* parameter = tree->getParameter(identifier);
        if (parameter == nullptr)
            continue;
        rowParameters[static_cast<size_t>(row)] = parameter;
        bindings.push_back(Binding{tree, identifier, row, tree->getRawParameterValue(identifier),
                                   dynamic_cast<juce::AudioParameterFloat*>(parameter)});
    }
    // The thread is created here but started at the end of initialiseLocked. Listening begins
    // after the bindings are complete, because a change may arrive as soon as a listener is
    // registered.
    installThread = std::make_unique<InstallThread>(*this);
    for (const auto& binding : bindings)
        listening.add(*binding.tree, binding.identifier, *this);
}

OnyrDspBridge::~OnyrDspBridge()
{
    // The router must drop this listener and the install thread must have ended before the members
    // they use are destroyed.
    setRouter(nullptr);
    if (installThread != nullptr)
        joinThread(*installThread);
    listening.reset();
}

int32_t OnyrDspBridge::findRow(const juce::String& identifier)
{
    return onyr_param_find(identifier.toRawUTF8());
}

// ---------------------------------------------------------------------------------------------
// Producers

bool OnyrDspBridge::enterProducer(Entry entry)
{
    bool wait = entry == Entry::alwaysWait;
    if (!wait)
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        wait = manager != nullptr && manager->isThisTheMessageThread();
    }
    if (wait)
    {
        spinLock.enter();
        return true;
    }
    if (spinLock.tryEnter())
        return true;
    resyncRequested.store(true);
    return false;
}

// The engine table's range comes first, then the bound parameter's own range, and a row with
// neither passes unchanged. With a range of -12 to 12, a value of 20 becomes 12.
double OnyrDspBridge::clampForRow(int32_t row, double value) const
{
    const auto& info = onyr_param_table[row];
    if (info.min != ONYR_PARAM_NONE && info.max != ONYR_PARAM_NONE)
        return std::clamp(value, info.min, info.max);
    if (const auto* parameter = rowParameters[static_cast<size_t>(row)])
    {
        const auto& range = parameter->getNormalisableRange();
        return std::clamp(value, static_cast<double>(range.start), static_cast<double>(range.end));
    }
    return value;
}

// Needs spinLock. False means that the event queue refused the value; a missing engine or an index
// out of range returns true, because there is nothing to recover from.
bool OnyrDspBridge::sendLocked(int32_t index, double value)
{
    if (state == nullptr || index < 0 || index >= ONYR_PARAM_COUNT || !onyr::isReady(state))
        return true;
    // Remembers what the engine was last sent, which initialiseLocked compares with the current
    // values when it rebuilds the state.
    state->inputValues[index].store(value, std::memory_order_relaxed);
    return onyr::pushEvent(state, ONYR_EVENT_PARAM, index, value);
}

// Must be entered with spinLock held and releases it, so the caller returns without another exit.
// The lock goes before the callback runs, because a callback that came back into a producer would
// otherwise wait on itself. The exchange lets just the first overflow call back, until overflowed
// is cleared by an initialisation or a release.
void OnyrDspBridge::overflowFromWriter()
{
    spinLock.exit();
    if (!overflowed.exchange(true) && overflowCallback)
        overflowCallback();
}

// Sends the current value of each binding and stops at the first one the queue refuses. The values
// already queued stay there; the caller must then mark the overflow.
bool OnyrDspBridge::sendAllLocked()
{
    for (const auto& binding : bindings)
    {
        if (binding.rawValue == nullptr)
            continue;
        const float raw = binding.value();
        if (!std::isfinite(raw))
            continue;
        if (!sendLocked(binding.index, clampForRow(binding.index, raw)))
            return false;
    }
    return true;
}

void OnyrDspBridge::parameterChanged(const juce::String& parameterID, float newValue)
{
    parameterChangedAt(findRow(parameterID), newValue);
}

// While the engine is not live the change is just noted, and initialiseLocked sends the values
// again once it is. After an overflow the change is dropped here, since the next initialisation
// reads the current values from the trees.
void OnyrDspBridge::parameterChangedAt(int32_t row, float newValue)
{
    if (!enabled.load(std::memory_order_acquire))
        return;
    if (row < 0 || row >= ONYR_PARAM_COUNT)
        return;
    if (!enabled.load(std::memory_order_acquire))
        return;
    // A value that is not a number is rejected here; the engine never sees it.
    if (!std::isfinite(newValue))
        return;
    const double value = clampForRow(row, newValue);

    // When the lock is busy off the message thread, enterProducer has already asked for a resync,
    // so returning here does not lose the value.
    if (!enterProducer(Entry::waitOnMessageThread))
        return;
    if (!live.load(std::memory_order_acquire))
    {
        resyncPending.store(true);
    }
    else if (!overflowed.load(std::memory_order_acquire))
    {
        if (!sendLocked(row, value))
        {
            overflowFromWriter();
            return;
        }
    }
    spinLock.exit();
}

void OnyrDspBridge::resyncAllParameters()
{
    if (!enabled.load(std::memory_order_acquire))
        return;
    if (!enterProducer(Entry::waitOnMessageThread))
        return;
    if (!live.load(std::memory_order_acquire))
    {
        resyncPending.store(true);
    }
    else if (!overflowed.load(std::memory_order_acquire))
    {
        if (!sendAllLocked())
        {
            overflowFromWriter();
            return;
        }
    }
    spinLock.exit();
}

// Returns true just when the command was queued. Unlike a parameter value, a command is not kept
// anywhere: one refused because the lock was busy, the engine not live or the queue full is not
// repeated by a resync, so the caller must look at the result.
bool OnyrDspBridge::postCommand(int32_t index, double value)
{
    if (!enabled.load(std::memory_order_acquire))
        return false;
    if (!enterProducer(Entry::waitOnMessageThread))
        return false;
    bool posted = false;
    if (live.load(std::memory_order_acquire) && !overflowed.load(std::memory_order_acquire) && state != nullptr
        && onyr::isReady(state))
    {
        if (!onyr::pushEvent(state, ONYR_EVENT_COMMAND, index, value))
        {
            overflowFromWriter();
            return false;
        }
        posted = true;
    }
    spinLock.exit();
    return posted;
}

bool OnyrDspBridge::requestAdaptiveRestart(bool clearResult)
{
    // Waits for the lock on any thread. An initialisation or release clears live under the same
    // lock before it touches the state, so the state checked here stays valid until the return.
    const juce::SpinLock::ScopedLockType lock(spinLock);
    if (!live.load(std::memory_order_acquire) || state == nullptr || !onyr::isReady(state))
        return false;
    auto& status = state->adaptive.status;
    if (clearResult)
    {
        status.publishedDrive.store(0.0f, std::memory_order_release);
        status.liveGain.store(0.0f, std::memory_order_release);
        status.score.store(0.0f, std::memory_order_release);
        status.resultSessionId.store(0, std::memory_order_release);
    }
    // Stored last and with release order: a reader that acquires the request also sees the cleared
    // result values.
    status.restartRequest.store(true, std::memory_order_release);
    return true;
}

// True leaves audioMutex locked for the block, and AudioScope gives it back. False leaves it
// unlocked, and the engine must not be run for this block: the mutex was busy, the engine is not
// live, or its queue has overflowed.
bool OnyrDspBridge::beginAudioBlock()
{
    if (!audioMutex.tryLock())
        return false;
    if (!live.load(std::memory_order_acquire) || overflowed.load(std::memory_order_acquire))
    {
        audioMutex.unlock();
        return false;
    }
    // If a producer holds spinLock the request stays set and the next block tries again, so the
    // audio thread does not spin here.
    if (resyncRequested.load(std::memory_order_acquire) && spinLock.tryEnter())
    {
        // Cleared before the values are sent, so a request raised during the sending survives for
        // the next block. Clearing it afterwards could wipe out a change that had not been read.
        resyncRequested.store(false);
        if (sendAllLocked())
            spinLock.exit();
        else
        {
            spinLock.exit();
            overflowed.store(true);
        }
    }
    if (overflowed.load(std::memory_order_acquire))
    {
        audioMutex.unlock();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Macro router

void OnyrDspBridge::buildRouterState(onyr_dsp_macro_router& record) const
{
    std::memset(&record, 0, sizeof(record));
    // Row 0 is a valid parameter index, so the zeros from the memset would point unused slots at a
    // real parameter; -1 marks them as unassigned. With no router the record goes out in this
    // empty form.
    for (auto& slot : record.knobSlots)
        slot.parameterIndex = -1;
    for (auto& slot : record.toggleSlots)
        slot.parameterIndex = -1;
    if (router == nullptr)
        return;
    auto flatten = [](const ParameterRouter::MacroSlot& from, onyr_dsp_macro_slot& to) {
        to.parameterIndex = from.paramID.isEmpty() ? -1 : findRow(from.paramID);
        to.enabled = from.enabled ? 1 : 0;
        // A curve longer than the engine's fixed array is cut to its first breakpoints.
        const size_t count = std::min<size_t>(from.curve.size(), ONYR_ROUTER_BREAKPOINTS);
        to.breakpointCount = static_cast<int32_t>(count);
        for (size_t i = 0; i < count; ++i)
        {
            const auto& point = from.curve[i];
            to.breakpoints[i].x = point.x;
            to.breakpoints[i].y = point.y;
            // The engine record gets shape 0 or 1; any other shape in the router's curve becomes
            // 0.
            to.breakpoints[i].shape = point.shape == 1 ? 1 : 0;
        }
    };
    // The router's two-dimensional slots are laid out flat, knob by knob. If a knob had 4 slots,
    // slot 1 of knob 2 would land at 2 * 4 + 1 = 9.
    for (int k = 0; k < ONYR_ROUTER_KNOBS; ++k)
    {
        record.bipolar[k] = router->bipolar[static_cast<size_t>(k)] ? 1 : 0;
        for (int i = 0; i < ONYR_ROUTER_SLOTS; ++i)
            flatten(router->macroSlots[static_cast<size_t>(k)][static_cast<size_t>(i)],
                    record.knobSlots[k * ONYR_ROUTER_SLOTS + i]);
    }
    for (int t = 0; t < ONYR_ROUTER_TOGGLES; ++t)
        for (int i = 0; i < ONYR_ROUTER_SLOTS; ++i)
            flatten(router->toggleSlots[static_cast<size_t>(t)][static_cast<size_t>(i)],
                    record.toggleSlots[t * ONYR_ROUTER_SLOTS + i]);
}

// Just moves the listener from the old router to the new one. The new router's content reaches the
// engine through resyncMacroRouter or the next initialisation.
void OnyrDspBridge::setRouter(ParameterRouter* newRouter)
{
    if (router == newRouter)
        return;
    if (router != nullptr)
        router->removeListener(this);
    router = newRouter;
    if (router != nullptr)
        router->addListener(this);
}

void OnyrDspBridge::installRouterLocked(const onyr_dsp_macro_router& record)
{
    if (state == nullptr || !onyr::isReady(state))
        return;
    // A result of -2 is handled as a full event queue. Both this branch and the normal end release
    // the spinLock that the caller took.
    if (onyr_dsp_set_macro_router(state, &record) == -2)
    {
        overflowFromWriter();
        return;
    }
    spinLock.exit();
}

// The record is built before the lock is taken, so spinLock is held just for the install. It waits
// for the lock on every thread, because the resync that a failed try requests carries parameter
// values and no router record.
void OnyrDspBridge::resyncMacroRouter()
{
    if (router == nullptr || !enabled.load(std::memory_order_acquire))
        return;
    onyr_dsp_macro_router record;
    buildRouterState(record);
    enterProducer(Entry::alwaysWait);
    if (!live.load(std::memory_order_acquire))
        resyncPending.store(true);
    else if (!overflowed.load(std::memory_order_acquire) && state != nullptr && onyr::isReady(state))
    {
        installRouterLocked(record);
        // installRouterLocked has already released spinLock; falling through to the exit below
        // would release it twice.
        return;
    }
    spinLock.exit();
}

void OnyrDspBridge::routerStateChanged()
{
    resyncMacroRouter();
}

// ---------------------------------------------------------------------------------------------
// Latency

bool OnyrDspBridge::latencyBreakdown(onyr_dsp_latency_breakdown& out) const
{
    if (!live.load(std::memory_order_acquire) || state == nullptr || !onyr::isReady(state))
        return false;
    // The engine's own terms, the ones its host latency sums.
    const auto parts = onyr::latencyParts(state, state->effectiveValues);
    out.limiter_lookahead = parts.lookahead;
    out.hearing_correction = parts.hearingCorrection;
    out.post_dsp = parts.postDsp;
    out.crossfeed = parts.crossfeed;
    out.engine_total = state->hostLatency;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Initialisation

void OnyrDspBridge::initialiseLocked()
{
    // Producers look at live while they hold spinLock, so once this section is over none of them
    // is still pushing into the old state. Changes from here on set resyncPending, which is
    // cleared first so that it covers just this rebuild.
    spinLock.enter();
    live.store(false);
    resyncPending.store(false);
    spinLock.exit();

    // What the engine had before, so that rebuilding it with unchanged settings changes nothing:
    // the values it was last sent and the settling transition it was in.
    const bool hadState = state != nullptr && onyr::isReady(state);
    // Copied out first because the new state is built in the same storage and overwrites the old
    // values.
    std::vector<double> previous;
    onyr::CoreRuntimeControl previousRuntime;
    if (hadState)
    {
        previous.resize(ONYR_PARAM_COUNT);
        for (int32_t row = 0; row < ONYR_PARAM_COUNT; ++row)
            previous[static_cast<size_t>(row)] = state->inputValues[row].load(std::memory_order_relaxed);
        previousRuntime = state->limiter.runtime;
    }

    // A response cut ahead belongs to the engine state it was cut in. The new epoch makes
    // stageFirResponse, commitStagedFir and the drain ignore a slot number kept from before.
    ++stateEpoch;
    if (stateStorage == nullptr)
        stateStorage.reset(new std::byte[sizeof(onyr_dsp_state) + 8]);
    {
        auto address = reinterpret_cast<std::uintptr_t>(stateStorage.get());
        // Rounds the address up to a multiple of 8, and the 8 extra bytes allocated above leave
        // room for the shift. An address ending in 3 becomes 3 + 7 = 10, and clearing the low
        // three bits gives 8.
        address = (address + 7u) & ~std::uintptr_t{7u};
        state = reinterpret_cast<onyr_dsp_state*>(address);
    }

    blockSize = std::max(std::min(maxBlockSize, static_cast<int32_t>(ONYR_DSP_MAX_BLOCK)), 1);
    scratchLeft.assign(static_cast<size_t>(blockSize), 0.0f);
    scratchRight.assign(static_cast<size_t>(blockSize), 0.0f);
    const int engineChannels = numChannels > 1 ? 2 : 1;

    // The negated comparison also turns away a rate that is not a number; 192000 itself is
    // accepted. On this way out live stays false, so producers and audio blocks leave the engine
    // alone.
    if (state == nullptr || !(sampleRate > 0.0) || sampleRate > 192000.0 || blockSize < 1
        || blockSize > ONYR_DSP_MAX_BLOCK)
    {
        state = nullptr;
        return;
    }

    onyr::initialiseState(state, sampleRate, blockSize, engineChannels);
    onyr::markReady(state);
    onyr::resetStateStages(state);
    if (hadState)
    {
        auto& runtime = state->limiter.runtime;
        runtime.maxFilterMode = previousRuntime.maxFilterMode;
        runtime.modeChangePending = previousRuntime.modeChangePending;
        runtime.settleCounter = previousRuntime.settleCounter;
        runtime.settleTarget = previousRuntime.settleTarget;
    }
    else
    {
        // With no earlier engine the comparison below is made against the fresh engine's own
        // starting values.
        previous.assign(state->currentValues, state->currentValues + ONYR_PARAM_COUNT);
    }

    // Current values of every binding, the later binding winning a shared row.
    std::vector<double> values(ONYR_PARAM_COUNT, 0.0);
    std::vector<uint8_t> marked(ONYR_PARAM_COUNT, 0);
    for (const auto& binding : bindings)
    {
        if (binding.rawValue == nullptr)
            continue;
        const float raw = binding.value();
        if (!std::isfinite(raw))
            continue;
        values[static_cast<size_t>(binding.index)] = clampForRow(binding.index, raw);
        marked[static_cast<size_t>(binding.index)] = 1;
    }
    for (int32_t row = 0; row < ONYR_PARAM_COUNT && onyr::isReady(state); ++row)
    {
        if (marked[static_cast<size_t>(row)] == 0)
            continue;
        // A value the engine already had is loaded as an initial value, not as a change.
        const double value = values[static_cast<size_t>(row)];
        // Compared as floats because the parameters are floats while the engine keeps doubles. An
        // engine value of 0.1 and a parameter of 0.1f differ as doubles, yet are equal once both
        // are floats, and so do not count as a change.
        const bool unchanged = static_cast<float>(value) == static_cast<float>(previous[static_cast<size_t>(row)]);
        state->inputValues[row].store(value, std::memory_order_relaxed);
        onyr::pushEvent(state, unchanged ? ONYR_EVENT_PARAM_INITIAL : ONYR_EVENT_PARAM, row, value);
    }

    reinstallAfterInitialisation(0);
    reinstallAfterInitialisation(1);

    if (router != nullptr && onyr::isReady(state))
    {
        onyr_dsp_macro_router record;
        buildRouterState(record);
        state->routerSlots[state->routerWriter] = record;
        // The same exchange as LatestBox::publish: the filled slot goes into shared with the fresh
        // mark 4 and the writer gets another one. The event follows, so the record is in place
        // before the engine is told of it.
        state->routerWriter = state->routerShared.exchange(state->routerWriter | 4) & 3;
        onyr::pushEvent(state, ONYR_EVENT_ROUTER, 0, 0.0);
    }

    // Both flags are cleared before live is set; clearing them afterwards could wipe out an
    // overflow or a resync request raised by a producer already using the new queue.
    overflowed.store(false);
    resyncRequested.store(false);
    spinLock.enter();
    live.store(true);
    spinLock.exit();

    // Runs after live is set, since both calls would otherwise just set resyncPending again.
    if (resyncPending.exchange(false))
    {
        resyncAllParameters();
        resyncMacroRouter();
    }
    // The fresh engine takes its settings and designs now, not in the first block: its latency
    // holds from here, and the first block already runs the designs installed above.
    onyr_dsp_settle(state);

    if (installThread != nullptr && !installThread->isThreadRunning())
        installThread->startThread();
}

void OnyrDspBridge::releaseEngineLocked()
{
    // Clearing live under spinLock waits out a producer that is inside the engine; the storage may
    // be freed just after that.
    spinLock.enter();
    live.store(false);
    spinLock.exit();
    stateStorage.reset();
    state = nullptr;
    ++stateEpoch;
    overflowed.store(false);
}

// ---------------------------------------------------------------------------------------------
// Coefficient installs

void OnyrDspBridge::raiseInstalled(std::atomic<int32_t>& installed, int32_t sequence)
{
    int32_t current = installed.load(std::memory_order_acquire);
    while (sequence - current > 0 && !installed.compare_exchange_weak(current, sequence, std::memory_order_acq_rel))
    {
    }
}

void OnyrDspBridge::installSosIntoEngine(onyr_dsp_sos_stage stage, const SosJob& job)
{
    if (state != nullptr && onyr::isReady(state))
        onyr::publishSosSet(state, stage, job.set);
}

void OnyrDspBridge::setSosCoefficients(onyr_dsp_sos_stage stage, const std::array<double, 93>& b0,
                                       const std::array<double, 93>& a0, const std::array<double, 93>& b1,
                                       const std::array<double, 93>& a1, double rate, bool installNow)
{
    if (stage != ONYR_DSP_STAGE_HEARING_CORRECTION && stage != ONYR_DSP_STAGE_POST_DSP)
        return;
    auto& stageInstalls = installs[static_cast<size_t>(stage)];
    // SOS and FIR jobs draw from one counter, so their numbers tell which of the two was designed
    // later, and that decides the install order.
    const int32_t seq = ++jobSequence;
    auto& job = stageInstalls.sos.writerSlot();
    job.sequence = seq;
    job.installedDirectly = false;
    job.set.sampleRate = rate;
    std::copy(b0.begin(), b0.end(), job.set.b0);
    std::copy(a0.begin(), a0.end(), job.set.a0);
    std::copy(b1.begin(), b1.end(), job.set.b1);
    std::copy(a1.begin(), a1.end(), job.set.a1);

    // The direct way is taken just when no earlier design of the stage is outstanding. Otherwise
    // the install thread could put an older one in after this one.
    const bool settled =
        stageInstalls.installed.load(std::memory_order_acquire) == stageInstalls.posted.load(std::memory_order_acquire);
    if (settled && audioMutex.tryLock())
    {
        if (live.load(std::memory_order_acquire))
        {
            installSosIntoEngine(stage, job);
            // Set before the job is published, so a drain that takes it does not install it a
            // second time. The job is still published, because a rebuilt engine is given the set
            // from this box.
            job.installedDirectly = true;
        }
        audioMutex.unlock();
    }
    const bool direct = job.installedDirectly;
    stageInstalls.sos.publish();
    // Posted after the publish, so whoever sees the new number also finds its job in the box. In
    // the other order a drain could miss the job and still mark its number as installed.
    stageInstalls.posted.store(seq, std::memory_order_release);
    installWake.notify();

    if (direct)
        raiseInstalled(stageInstalls.installed, seq);
    else if (installNow)
    {
        installMutex.lock();
        drainInstallsLocked();
        installMutex.unlock();
    }
}

// Fills a job from one or two channels. An empty right channel repeats the left; the shorter
// channel is padded with zeros and anything beyond ONYR_DSP_MAX_FIR_TAPS is cut off. Left with 3
// taps and right with 5 give 5 taps, the left ending in two zeros. An empty left channel returns
// false before the slot is touched.
bool OnyrDspBridge::fillResponse(onyr_dsp_fir_response& response, const std::vector<float>& left,
                                 const std::vector<float>& right, double rate, int latency, int designTagA,
                                 int designTagB)
{
    if (left.empty())
        return false;
    const std::vector<float>& rightSource = right.empty() ? left : right;
    const size_t taps = std::clamp<size_t>(std::max(left.size(), rightSource.size()), 1, ONYR_DSP_MAX_FIR_TAPS);
    auto fill = [taps](float* out, const std::vector<float>& in) {
        const size_t n = std::min(in.size(), taps);
        std::copy(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n), out);
        std::fill(out + n, out + taps, 0.0f);
    };
    fill(response.left, left);
    AudioShadow::pausePoint(); // a worker copying a long pair may step aside here
    fill(response.right, rightSource);
    response.sampleRate = rate;
    response.tapCount = static_cast<int32_t>(taps);
    response.latency = latency;
    response.designTagA = designTagA;
    response.designTagB = designTagB;
    return true;
}

void OnyrDspBridge::setFirImpulseResponse(onyr_dsp_sos_stage stage, const std::vector<float>& left,
                                          const std::vector<float>& right, double rate, int latency, int designTagA,
                                          int designTagB, bool installNow)
{
    if (stage != ONYR_DSP_STAGE_HEARING_CORRECTION && stage != ONYR_DSP_STAGE_POST_DSP)
        return;
    auto& stageInstalls = installs[static_cast<size_t>(stage)];
    auto& job = stageInstalls.fir.writerSlot();
    // An empty response leaves here before a sequence number is drawn or the slot published, so
    // the previous response stays in force.
    if (!fillResponse(job.response, left, right, rate, latency, designTagA, designTagB))
        return;

    const int32_t seq = ++jobSequence;
    job.sequence = seq;
    stageInstalls.fir.publish();
    announce(stageInstalls, seq, installNow);
}

void OnyrDspBridge::announce(StageInstalls& stageInstalls, int32_t seq, bool installNow)
{
    stageInstalls.posted.store(seq, std::memory_order_release);
    installWake.notify();

    if (installNow)
    {
        installMutex.lock();
        drainInstallsLocked();
        installMutex.unlock();
    }
}

// First half of a two-step install: the response is prepared under a tag but not put in force
// until commitStagedFir names the same tag. It therefore takes no sequence number, and its design
// tags stay at -1 until the commit supplies them.
void OnyrDspBridge::stageFirResponse(onyr_dsp_sos_stage stage, uint64_t tag, const std::vector<float>& left,
                                     const std::vector<float>& right, double rate, int latency)
{
    if (stage != ONYR_DSP_STAGE_HEARING_CORRECTION && stage != ONYR_DSP_STAGE_POST_DSP)
        return;
    auto& s = installs[static_cast<size_t>(stage)];
    auto& job = s.staged.writerSlot();
    if (!fillResponse(job.response, left, right, rate, latency, -1, -1))
        return;
    job.stageTag = tag;
    // Cut into a free engine slot here, on the worker, so that the audio thread's commit only
    // posts it; the response cut ahead before, never committed, gives its slot back. The cut
    // holds the install lock: the design's pause points may step aside there, never abandon it.
    {
        const AudioShadow::Uncancelled uncancelled;
        const std::lock_guard<PiMutex> lock(installMutex);
        const bool engineReady = live.load(std::memory_order_acquire) && state != nullptr && onyr::isReady(state);
        // The old slot is given back just when it was cut in the present engine state; a slot
        // number from an earlier epoch could name something else by now.
        if (s.cutSlot >= 0 && s.cutEpoch == stateEpoch && engineReady)
            onyr::dropCutFir(state, stage, s.cutSlot);
        s.cutSlot = engineReady ? onyr::cutFirResponse(state, stage, &job.response) : -1;
        // Kept as the low 32 bits, as in the commit word, so two tags that differ just above bit
        // 31 count as the same.
        s.cutTag = static_cast<uint32_t>(tag);
        s.cutEpoch = stateEpoch;
    }
    s.staged.publish();
}

void OnyrDspBridge::commitStagedFir(onyr_dsp_sos_stage stage, uint64_t tag, int designTagA, int designTagB,
                                    bool installNow)
{
    if (stage != ONYR_DSP_STAGE_HEARING_CORRECTION && stage != ONYR_DSP_STAGE_POST_DSP)
        return;
    auto& stageInstalls = installs[static_cast<size_t>(stage)];
    const int32_t seq = ++jobSequence;
    // Two 32-bit tags share one word, so they are read together. The inner cast to uint32_t
    // matters: a designTagB of -1 becomes 0xFFFFFFFF and does not spill ones over designTagA in
    // the upper half.
    stageInstalls.commitTags.store((static_cast<uint64_t>(static_cast<uint32_t>(designTagA)) << 32)
                                       | static_cast<uint32_t>(designTagB),
                                   std::memory_order_relaxed);
    // The sequence number sits above the tag: number 5 with tag 9 gives 0x0000000500000009. The
    // release store makes the tags stored above visible to whoever acquires this word.
    stageInstalls.commit.store((static_cast<uint64_t>(static_cast<uint32_t>(seq)) << 32) | static_cast<uint32_t>(tag),
                               std::memory_order_release);
    // Cut ahead, and nothing else of the stage on its way: in force at once, in this block. The
    // install lock is only tried (a worker cutting the next response holds it a moment): where
    // it is taken, the install thread does it as before.
    if (!installNow
        && stageInstalls.installed.load(std::memory_order_acquire)
               == stageInstalls.posted.load(std::memory_order_acquire)
        && installMutex.tryLock())
    {
        bool inForce = false;
        auto& s = stageInstalls;
        if (s.cutSlot >= 0 && s.cutEpoch == stateEpoch && s.cutTag == static_cast<uint32_t>(tag)
            && live.load(std::memory_order_acquire) && state != nullptr && onyr::isReady(state))
        {
            // Posted is raised before installed, so the stage does not look settled at a number
            // that was not yet posted. If the take below fails, announce stores the same number
            // again and wakes the install thread.
            s.posted.store(seq, std::memory_order_release);
            if (takeCommittedStaged(s))
            {
                onyr::postCutFir(state, stage, s.cutSlot);
                s.cutSlot = -1;
                raiseInstalled(s.installed, seq);
                inForce = true;
            }
        }
        installMutex.unlock();
        if (inForce)
            return;
    }
    announce(stageInstalls, seq, installNow);
}

// Moves the committed response into the reader slot and stamps it with the commit's sequence
// number and design tags. False means no new commit, or a staged response whose tag is not the
// committed one. Callers hold installMutex or are rebuilding the engine, since takenCommit and the
// retry fields are plain members.
bool OnyrDspBridge::takeCommittedStaged(StageInstalls& s)
{
    uint64_t word = s.commit.load(std::memory_order_acquire);
    uint64_t tags = s.commitTags.load(std::memory_order_relaxed);
    // The tags are stored before the commit word: a commit that came between the two loads is
    // read again, so that the tags belong to the commit taken.
    for (uint64_t again = s.commit.load(std::memory_order_acquire); again != word;
         again = s.commit.load(std::memory_order_acquire))
    {
        word = again;
        tags = s.commitTags.load(std::memory_order_relaxed);
    }
    const auto seq = static_cast<int32_t>(word >> 32);
    if (word == 0 || seq - s.takenCommit <= 0)
        return false;
    s.takenCommit = seq;
    // The slot held before the take is remembered because a successful take hands it back to the
    // writer. A retryJob that points there would soon point at other data.
    const FirJob* held = &s.staged.readerSlot();
    if (s.staged.take() && s.retryJob == held)
        s.firRetry = false; // its slot went back to the worker: the newer response supersedes it
    auto& job = s.staged.readerSlot();
    if (static_cast<uint32_t>(job.stageTag) != static_cast<uint32_t>(word))
    {
        // A newer response was staged before this commit was taken: it is in force at its own
        // commit, which follows.
        s.stagedHeld = false;
        return false;
    }
    job.sequence = seq;
    job.response.designTagA = static_cast<int32_t>(static_cast<uint32_t>(tags >> 32));
    job.response.designTagB = static_cast<int32_t>(static_cast<uint32_t>(tags));
    s.stagedHeld = true;
    return true;
}

// Brings each lagging stage up to date; installMutex must be held. Without a live engine the jobs
// are still taken and marked as installed, and reinstallAfterInitialisation loads them from the
// reader slots later.
void OnyrDspBridge::drainInstallsLocked()
{
    const bool wasLive = live.load(std::memory_order_acquire);
    for (int stage = 0; stage < 2; ++stage)
    {
        auto& s = installs[static_cast<size_t>(stage)];
        // Read once, before the boxes. A design posted during the drain has a higher number, so
        // the stage stays lagging and is drained again.
        const int32_t posted = s.posted.load(std::memory_order_acquire);
        if (s.installed.load(std::memory_order_acquire) == posted)
            continue;
        const bool sosFresh = s.sos.take();
        const FirJob* heldFir = &s.fir.readerSlot();
        const bool firFresh = s.fir.take();
        if (firFresh && s.retryJob == heldFir)
            s.firRetry = false; // a newer response supersedes the one still waiting for a slot
        const bool stagedDue = takeCommittedStaged(s);
        s.hasSos = s.hasSos || sosFresh;
        s.hasFir = s.hasFir || firFresh;

        // The FIR job of this drain: the newer of a fresh response and a committed staged one,
        // else one still waiting for a free engine slot.
        const FirJob* fir = firFresh ? &s.fir.readerSlot() : nullptr;
        if (stagedDue && (fir == nullptr || s.staged.readerSlot().sequence - fir->sequence > 0))
            fir = &s.staged.readerSlot();
        // Separates a response taken in this drain from an old one being retried, because just the
        // retried one may be given up for a newer SOS set below.
        const bool firNew = fir != nullptr;
        if (!firNew && s.firRetry)
            fir = s.retryJob;

        auto installSos = [&] {
            const auto& job = s.sos.readerSlot();
            if (wasLive && !job.installedDirectly)
                installSosIntoEngine(static_cast<onyr_dsp_sos_stage>(stage), job);
            if (s.firRetry && s.retryJob != nullptr && job.sequence - s.retryJob->sequence > 0)
                s.firRetry = false; // a newer set supersedes the FIR still waiting for a slot
            raiseInstalled(s.installed, job.sequence);
        };
        // Tries to hand the response to the engine. If no slot is free the job is kept in retryJob
        // and its number is not marked as installed, which keeps the stage lagging and makes the
        // install thread try again.
        auto installFir = [&] {
            // A staged response cut ahead is posted as it is.
            if (wasLive && fir == &s.staged.readerSlot() && s.cutSlot >= 0 && s.cutEpoch == stateEpoch
                && s.cutTag == static_cast<uint32_t>(fir->stageTag))
            {
                onyr::postCutFir(state, static_cast<onyr_dsp_sos_stage>(stage), s.cutSlot);
                s.cutSlot = -1;
                s.firRetry = false;
                s.retryJob = nullptr;
                raiseInstalled(s.installed, fir->sequence);
                return;
            }
            s.firRetry =
                wasLive && !onyr::setFirResponse(state, static_cast<onyr_dsp_sos_stage>(stage), &fir->response);
            s.retryJob = s.firRetry ? fir : nullptr;
            if (!s.firRetry)
                raiseInstalled(s.installed, fir->sequence);
        };
        // A FIR job still waiting for a free slot is installed again, unless a newer SOS set
        // supersedes it.
        if (!firNew && s.firRetry && sosFresh && s.sos.readerSlot().sequence - fir->sequence > 0)
        {
            s.firRetry = false;
            fir = nullptr;
        }
        // With both kinds waiting, the older is installed first so that the later design has the
        // last word. An SOS set numbered 7 and a response numbered 8 go in as SOS, then FIR; with
        // the numbers swapped, FIR goes first.
        if (sosFresh && fir != nullptr)
        {
            if (fir->sequence - s.sos.readerSlot().sequence > 0)
            {
                installSos();
                installFir();
            }
            else
            {
                installFir();
                installSos();
            }
        }
        else if (sosFresh)
            installSos();
        else if (fir != nullptr)
            installFir();
        else
            raiseInstalled(s.installed, posted);
        // The stage would otherwise lag for good, since no job is left that could raise its
        // number.
        if (!s.firRetry && s.installed.load(std::memory_order_acquire) != posted && !sosFresh && !firNew)
            raiseInstalled(s.installed, posted); // a commit overtaken before it was taken
    }
}

// Loads a stage's newest designs into a rebuilt engine, whether they were taken earlier or still
// lie in the boxes. The has flags remember that a reader slot holds a real job, which a failed
// take alone would not tell.
void OnyrDspBridge::reinstallAfterInitialisation(int stage)
{
    auto& s = installs[static_cast<size_t>(stage)];
    s.hasSos = s.sos.take() || s.hasSos;
    s.hasFir = s.fir.take() || s.hasFir;
    takeCommittedStaged(s);
    // The retry belonged to the old engine's slots; the newest response is installed afresh below.
    s.firRetry = false;
    const auto& sosJob = s.sos.readerSlot();
    // The newest response put in force: posted, or staged and committed.
    const FirJob* newestFir = s.hasFir ? &s.fir.readerSlot() : nullptr;
    if (s.stagedHeld && (newestFir == nullptr || s.staged.readerSlot().sequence - newestFir->sequence > 0))
        newestFir = &s.staged.readerSlot();
    const bool hasFir = newestFir != nullptr;
    const auto& firJob = hasFir ? *newestFir : s.fir.readerSlot();
    auto installSos = [&] {
        if (state != nullptr && onyr::isReady(state))
            onyr::publishSosSet(state, static_cast<onyr_dsp_sos_stage>(stage), sosJob.set);
    };
    auto installFir = [&] { onyr_dsp_set_fir(state, static_cast<onyr_dsp_sos_stage>(stage), &firJob.response); };
    if (s.hasSos && hasFir)
    {
        if (sosJob.sequence - firJob.sequence > 0)
        {
            installFir();
            installSos();
        }
        else
        {
            installSos();
            installFir();
        }
    }
    else if (s.hasSos)
        installSos();
    else if (hasFir)
        installFir();
    // Marks these designs as installed, so the install thread does not find the stage lagging and
    // put them in again.
    if (s.hasSos)
        raiseInstalled(s.installed, sosJob.sequence);
    if (hasFir)
        raiseInstalled(s.installed, firJob.sequence);
}
