/*
 * Lets a test play the host's side of VST3 from loading to unloading. Module opens the library and
 * picks its audio class, Instance builds the component and controller from that factory, and
 * process() then drives blocks while ParameterChanges carries values each way. Handler and Frame
 * answer the plug-in's calls and write them to a CallLog they hold by reference, so the log must
 * outlive both. The host objects ignore reference counts, so they must also outlive any pointer
 * the plug-in keeps to them. An Instance must be destroyed before its Module, which unloads the
 * code the instance still calls.
 */
#pragma once
// A small VST3 host of the tests' own, written against the VST3 interfaces alone: the host's
// objects (component handler, state stream, parameter changes, the editor's frame with the UI
// thread's run loop, the application context) and the built bundle loaded as a component with
// its controller, connected, stereo, set up for processing. Every call the plug-in makes into the
// host is logged with its thread, and the last value each parameter was edited to is kept, as a
// host's own view of the parameters.

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessaly::test::vst3
{
using namespace Steinberg;

inline bool sameIid(const TUID a, const TUID b)
{
    // Array parameters decay to pointers, so the size is taken from the type: sizeof(a) would
    // compare only a pointer's worth of the 16 bytes.
    return std::memcmp(a, b, sizeof(TUID)) == 0;
}

/** The reference counting of the host's objects, which live on the test's stack. */
#define TESSALY_TEST_STACK_REFS                                                                                        \
    uint32 PLUGIN_API addRef() override                                                                                \
    {                                                                                                                  \
        return 1;                                                                                                      \
    }                                                                                                                  \
    uint32 PLUGIN_API release() override                                                                               \
    {                                                                                                                  \
        return 1;                                                                                                      \
    }

/** Every call the plug-in makes into the host, with the thread it came on. */
class CallLog
{
public:
    // May be called from several threads at once; the order of the entries is the order in which
    // the threads got the lock.
    void note(const std::string& what)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        calls.push_back({what, std::this_thread::get_id()});
    }

    struct Call
    {
        std::string what;
        std::thread::id thread;
    };

    // Returns a copy made under the lock, so a test can walk it while the plug-in goes on logging.
    std::vector<Call> all() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

private:
    mutable std::mutex mutex;
    std::vector<Call> calls;
};

// Takes the controller's edits and requests. Calls may arrive off the main thread, so the edits
// have a mutex, the flags are atomic and the log locks itself.
class Handler final : public Vst::IComponentHandler, public Vst::IComponentHandler2
{
public:
    explicit Handler(CallLog& logIn) : log(logIn) {}

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        // Both bases derive from FUnknown, so a plain cast to it would be ambiguous; FUnknown is
        // answered through IComponentHandler. The two interfaces sit at different addresses in the
        // object, which is why each answer casts to its own type before the pointer becomes void.
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, Vst::IComponentHandler_iid))
            *object = static_cast<Vst::IComponentHandler*>(this);
        else if (sameIid(iid, Vst::IComponentHandler2_iid))
            *object = static_cast<Vst::IComponentHandler2*>(this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    TESSALY_TEST_STACK_REFS

    tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return noted("beginEdit " + std::to_string(id)); }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        {
            // The inner scope drops this lock before noted() takes the log's, so the two mutexes
            // are not held together. A later edit of the same parameter replaces the earlier one.
            const std::lock_guard<std::mutex> lock(editsMutex);
            edits[id] = value;
        }
        return noted("performEdit " + std::to_string(id));
    }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override { return noted("endEdit " + std::to_string(id)); }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        // Flags pile up over calls: restarts with 2 and then 8 leave 10. The class does not clear
        // them, so a test that wants only new flags resets the field itself.
        restartFlags.fetch_or(flags);
        return noted("restartComponent " + std::to_string(flags));
    }
    tresult PLUGIN_API setDirty(TBool) override { return noted("setDirty"); }
    tresult PLUGIN_API requestOpenEditor(FIDString) override { return noted("requestOpenEditor"); }
    tresult PLUGIN_API startGroupEdit() override { return noted("startGroupEdit"); }
    tresult PLUGIN_API finishGroupEdit() override { return noted("finishGroupEdit"); }

    /** The values the plug-in has edited its parameters to since the last call, by identifier. */
    std::map<Vst::ParamID, double> takeEdits()
    {
        const std::lock_guard<std::mutex> lock(editsMutex);
        // Reading and emptying happen under one lock, so an edit from another thread lands either
        // in this result or in the next one, and is not lost between them.
        return std::exchange(edits, {});
    }

    std::atomic<int32> restartFlags{0};

private:
    // Accepts whatever was asked: the call is logged and reported as done, but nothing is carried
    // out.
    tresult noted(const std::string& what)
    {
        log.note(what);
        return kResultOk;
    }
    CallLog& log;
    std::mutex editsMutex;
    std::map<Vst::ParamID, double> edits;
};

// A growable byte buffer with one position shared by reading and writing. After writing, the
// position stands at the end of what was written, so call rewind() before reading it back. read(),
// write() and seek() keep the position between 0 and the buffer's size.
class MemoryStream final : public IBStream
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, IBStream_iid))
        {
            *object = static_cast<IBStream*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    TESSALY_TEST_STACK_REFS
    tresult PLUGIN_API read(void* buffer, int32 count, int32* done) override
    {
        // A read past the end is shortened, not refused: with 10 bytes, position 8 and count 5,
        // two bytes are copied and done is 2. At the end done is 0 and the result is still
        // kResultOk, so a reader has to look at done to notice the end.
        const auto n = std::min<int64>(count, static_cast<int64>(bytes.size()) - position);
        if (n > 0)
            std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
        position += std::max<int64>(n, 0);
        if (done != nullptr)
            *done = static_cast<int32>(std::max<int64>(n, 0));
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 count, int32* done) override
    {
        // Grows only by what reaches past the end: with 10 bytes and position 8, writing 5 makes
        // the size 13. A write that fits inside overwrites in place and leaves the bytes after it.
        if (position + count > static_cast<int64>(bytes.size()))
            bytes.resize(static_cast<size_t>(position + count));
        std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(count));
        position += count;
        if (done != nullptr)
            *done = count;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        // The offset counts from the start, the current position or, for the remaining mode, the
        // end. With 10 bytes and position 4, +3 from the current position gives 7 and -2 from the
        // end gives 8.
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64>(bytes.size());
        // Clamping keeps a seek from going past the data, so a following write leaves no gap;
        // seeking to 20 in 10 bytes lands on 10. The caller learns the real position through
        // result.
        position = std::clamp<int64>(base + pos, 0, static_cast<int64>(bytes.size()));
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        *pos = position;
        return kResultOk;
    }
    void rewind() { position = 0; }

    std::vector<char> bytes;

private:
    int64 position = 0;
};

/** Parameter changes in one direction of one block: one point per parameter at the block's
    start, as a host sends them; the plug-in's own changes arrive through addParameterData. */
class ParameterChanges final : public Vst::IParameterChanges
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, Vst::IParameterChanges_iid))
        {
            *object = static_cast<Vst::IParameterChanges*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    TESSALY_TEST_STACK_REFS
    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(queues.size()); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<size_t>(index)] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id, int32& index) override
    {
        // A list the test fills as input refuses additions; process() sets the flag on its output
        // list.
        if (!acceptsAdditions)
            return nullptr;
        // One queue per parameter: asking again for an identifier gives back the queue it already
        // has.
        for (size_t q = 0; q < queues.size(); ++q)
            if (queues[q].id == id)
            {
                index = static_cast<int32>(q);
                return &queues[q];
            }
        queues.push_back({id, 0.0});
        // The constructor counts one point, but here none has been set yet. With 0, a queue the
        // plug-in asked for and left without addPoint() is skipped by lastValues() instead of
        // being reported as 0.0.
        queues.back().points = 0;
        index = static_cast<int32>(queues.size() - 1);
        return &queues.back();
    }

    // Does not look for an existing queue: adding the same identifier twice gives two queues, and
    // lastValues() then reports the later one.
    void add(Vst::ParamID id, double value) { queues.push_back({id, value}); }
    void clear() { queues.clear(); }

    /** The last point of every queue, by identifier. */
    std::map<Vst::ParamID, double> lastValues() const
    {
        std::map<Vst::ParamID, double> out;
        for (const auto& queue : queues)
            if (queue.points > 0)
                out[queue.id] = queue.value;
        return out;
    }

    /** An output list: the plug-in adds its own changes to it. */
    bool acceptsAdditions = false;

private:
    // The single value of one parameter, with points as either 0 or 1.
    struct Queue final : Vst::IParamValueQueue
    {
        Queue(Vst::ParamID idIn, double valueIn) : id(idIn), value(valueIn) {}
        tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
        {
            if (sameIid(iid, FUnknown_iid) || sameIid(iid, Vst::IParamValueQueue_iid))
            {
                *object = static_cast<Vst::IParamValueQueue*>(this);
                return kResultOk;
            }
            *object = nullptr;
            return kNoInterface;
        }
        TESSALY_TEST_STACK_REFS
        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return points; }
        tresult PLUGIN_API getPoint(int32 index, int32& offset, Vst::ParamValue& v) override
        {
            if (index < 0 || index >= points)
                return kInvalidArgument;
            // The value holds from the block's first frame, whatever offset a point was added
            // with.
            offset = 0;
            v = value;
            return kResultOk;
        }
        tresult PLUGIN_API addPoint(int32, Vst::ParamValue v, int32& index) override
        {
            // Each new point replaces the one before and its sample offset is dropped, so after
            // points 0.2 and 0.7 only 0.7 is left, at index 0.
            value = v;
            points = 1;
            index = 0;
            return kResultOk;
        }
        Vst::ParamID id;
        double value;
        int32 points = 1;
    };
    std::vector<Queue> queues;
};

/** The editor's frame, with the UI thread's run loop: the plug-in's file descriptors and timers
    are served by serve() on the test's main thread. */
class Frame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    explicit Frame(CallLog& logIn) : log(logIn) {}

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, IPlugFrame_iid))
            *object = static_cast<IPlugFrame*>(this);
        else if (sameIid(iid, Linux::IRunLoop_iid))
            *object = static_cast<Linux::IRunLoop*>(this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    TESSALY_TEST_STACK_REFS

    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override
    {
        // Logged before the arguments are checked, so a refused call shows up as well.
        log.note("resizeView");
        if (view == nullptr || size == nullptr)
            return kInvalidArgument;
        // Any size is granted at once: the view gets onSize() from inside its own resizeView()
        // call, and its answer becomes the result.
        return view->onSize(size);
    }

    // The handler and timer lists have no lock, so the plug-in must register and unregister on the
    // thread that runs serve(). The same pair registered twice is kept twice and called twice a
    // round.
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        log.note("registerEventHandler");
        handlers.push_back({handler, fd});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        log.note("unregisterEventHandler");
        // Drops every entry of this handler, whatever its descriptor; an unknown handler changes
        // nothing and still gets kResultOk.
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [&](auto& h) { return h.first == handler; }),
                       handlers.end());
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        log.note("registerTimer");
        // Counting starts at registration, so the first tick comes after a full interval and not
        // in the next round.
        timers.push_back({handler, ms, std::chrono::steady_clock::now()});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        log.note("unregisterTimer");
        timers.erase(std::remove_if(timers.begin(), timers.end(), [&](auto& t) { return t.handler == handler; }),
                     timers.end());
        return kResultOk;
    }

    /** One round of the run loop. */
    void serve()
    {
        // Iterates over a copy, because onFDIsSet() may register or unregister handlers, which
        // would invalidate iterators into the live list.
        const auto ready = handlers;
        for (const auto& [handler, fd] : ready)
        {
            pollfd p{fd, POLLIN, 0};
            // A timeout of 0 keeps the round from blocking, so a test has to call serve()
            // repeatedly. poll() also reports errors and hang-ups it was not asked for, and the
            // handler is called for those too.
            if (::poll(&p, 1, 0) > 0)
                handler->onFDIsSet(fd);
        }
        const auto now = std::chrono::steady_clock::now();
        for (auto& t : timers)
            if (now - t.last >= std::chrono::milliseconds(t.interval))
            {
                // Missed ticks are not made up: a 16 ms timer served after 50 ms fires once, and
                // its next interval counts from this round. The time is set before the callback,
                // so time spent in onTimer() counts towards that interval.
                t.last = now;
                t.handler->onTimer();
            }
    }

private:
    struct Timer
    {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval interval;
        std::chrono::steady_clock::time_point last;
    };
    CallLog& log;
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
    std::vector<Timer> timers;
};

/** The application context, which offers the UI thread's run loop as Linux hosts may. */
class HostApplication final : public Vst::IHostApplication
{
public:
    explicit HostApplication(Linux::IRunLoop& loop) : runLoop(loop) {}

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, Vst::IHostApplication_iid))
        {
            *object = static_cast<Vst::IHostApplication*>(this);
            return kResultOk;
        }
        // The run loop is a separate object, reached from here without the editor's frame. The
        // reference must stay valid as long as the plug-in may use the context.
        if (sameIid(iid, Linux::IRunLoop_iid))
        {
            *object = &runLoop;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    TESSALY_TEST_STACK_REFS
    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        const char* text = "Tessaly test host";
        // The terminator is copied before the loop stops: the 17 characters go to indices 0 to 16
        // and the zero to 17. The rest of the array is left as it was.
        for (int i = 0; i < 128; ++i)
            if ((name[i] = static_cast<Vst::TChar>(text[i])) == 0)
                break;
        return kResultOk;
    }
    // Creates nothing, so a plug-in that asks the host for a message object gets a null pointer
    // and has to manage without it.
    tresult PLUGIN_API createInstance(TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kResultFalse;
    }

private:
    Linux::IRunLoop& runLoop;
};

// Gives null when from is null or does not offer the interface. The cast from void is unchecked,
// so T must be the interface that iid names. A pointer from the plug-in carries a reference the
// caller has to release.
template <typename T>
T* queried(FUnknown* from, const TUID iid)
{
    void* object = nullptr;
    if (from == nullptr || from->queryInterface(iid, &object) != kResultOk)
        return nullptr;
    return static_cast<T*>(object);
}

/** The bundle's module, loaded for the life of the object; factory() is null when it did not load. */
class Module
{
public:
    Module(const char* library, FUnknown* hostContext)
    {
        // RTLD_NOW makes a missing symbol fail here, where error can report it, and not at some
        // later call. RTLD_LOCAL keeps the plug-in's symbols from resolving those of libraries
        // loaded afterwards.
        handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            error = dlerror();
            return;
        }
        using Entry = bool (*)(void*);
        using GetFactory = IPluginFactory* (*) ();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, "ModuleEntry"));
        exit = reinterpret_cast<Exit>(dlsym(handle, "ModuleExit"));
        auto getFactory = reinterpret_cast<GetFactory>(dlsym(handle, "GetPluginFactory"));
        // ModuleEntry is optional, but where it exists it must succeed before the factory is asked
        // for.
        if (getFactory == nullptr || (entry != nullptr && !entry(handle)))
        {
            error = "no factory";
            return;
        }
        pluginFactory = getFactory();
        if (pluginFactory == nullptr)
            return;
        // Older factories lack this interface and are used without a context. The context is
        // handed over before any class is created, and the reference from the query is given back
        // at once.
        if (auto* factory3 = queried<IPluginFactory3>(pluginFactory, IPluginFactory3_iid))
        {
            factory3->setHostContext(hostContext);
            factory3->release();
        }
        PClassInfo info{};
        // The first class in the audio effect category is taken; a factory also lists others, such
        // as the controller, whose identifier Instance gets from the component.
        for (int32 i = 0; i < pluginFactory->countClasses(); ++i)
            if (pluginFactory->getClassInfo(i, &info) == kResultOk
                && std::strcmp(info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy(audioClass, info.cid, sizeof(TUID));
                hasAudioClass = true;
                break;
            }
    }

    ~Module()
    {
        // The order matters: the factory's code lives in the library, so it is released before
        // ModuleExit runs, and the library is closed last.
        if (pluginFactory != nullptr)
            pluginFactory->release();
        if (exit != nullptr)
            exit();
        if (handle != nullptr)
            dlclose(handle);
    }

    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Null as well when the module loaded but held no audio effect class. The reference stays with
    // the Module, so callers must not release it.
    IPluginFactory* factory() const { return hasAudioClass ? pluginFactory : nullptr; }

    void* handle = nullptr;
    IPluginFactory* pluginFactory = nullptr;
    TUID audioClass{};
    bool hasAudioClass = false;
    std::string error;

private:
    using Exit = bool (*)();
    Exit exit = nullptr;
};

/** One instance of the plug-in: its component and controller, connected, the controller told
    the component's state, stereo in and out, set up for blocks of `block` frames at `rate` and
    active. ok() is false when a step failed. */
class Instance
{
public:
    Instance(Module& module, FUnknown* hostContext, Vst::IComponentHandler* handler, double rate, int32 blockIn)
        : sampleRate(rate), block(blockIn)
    {
        auto* factory = module.factory();
        // The conditions run left to right and stop at the first failure, so component is set
        // before initialize() is called on it. An early return leaves the later pointers null,
        // which the destructor relies on.
        if (factory == nullptr
            || factory->createInstance(module.audioClass, Vst::IComponent_iid, reinterpret_cast<void**>(&component))
                   != kResultOk
            || component->initialize(hostContext) != kResultOk)
            return;
        TUID controllerId{};
        if (component->getControllerClassId(controllerId) != kResultOk
            || factory->createInstance(controllerId, Vst::IEditController_iid, reinterpret_cast<void**>(&controller))
                   != kResultOk
            || controller->initialize(hostContext) != kResultOk)
            return;
        componentPoint = queried<Vst::IConnectionPoint>(component, Vst::IConnectionPoint_iid);
        controllerPoint = queried<Vst::IConnectionPoint>(controller, Vst::IConnectionPoint_iid);
        if (componentPoint == nullptr || controllerPoint == nullptr)
            return;
        // Each half is told about the other, since messages may go both ways.
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
        controller->setComponentHandler(handler);
        {
            // The controller starts from the component's real values instead of its own defaults.
            // getState() leaves the position at the end, so without the rewind the controller
            // would read nothing. The stream ends with this scope.
            MemoryStream state;
            component->getState(&state);
            state.rewind();
            controller->setComponentState(&state);
        }
        audio = queried<Vst::IAudioProcessor>(component, Vst::IAudioProcessor_iid);
        if (audio == nullptr)
            return;
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
        audio->setBusArrangements(&stereo, 1, &stereo, 1);
        component->activateBus(Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
        // VST3 fixes this order: buses and setup while the component is inactive, then
        // setActive(), then setProcessing(). The block size given here is the maximum, and
        // process() sends exactly that many frames.
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, block, rate};
        if (audio->setupProcessing(setup) != kResultOk || component->setActive(true) != kResultOk)
            return;
        audio->setProcessing(true);
        left.assign(static_cast<size_t>(block), 0.0f);
        right.assign(static_cast<size_t>(block), 0.0f);
        // Set only once everything above has gone through; process(), state() and the others use
        // the pointers unchecked, so a test must see ok() first.
        ready = true;
    }

    ~Instance()
    {
        // Undoes the constructor backwards, and every step is guarded because construction may
        // have stopped midway. Processing ends before deactivation, and the halves are
        // disconnected before either is terminated. A non-null audio implies a non-null component,
        // from which it was queried.
        if (audio != nullptr)
        {
            audio->setProcessing(false);
            component->setActive(false);
        }
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
        if (componentPoint != nullptr)
            componentPoint->release();
        if (controllerPoint != nullptr)
            controllerPoint->release();
        if (controller != nullptr)
        {
            // Takes the handler away before terminate(), so the controller no longer holds a
            // pointer into the test.
            controller->setComponentHandler(nullptr);
            controller->terminate();
        }
        if (component != nullptr)
            component->terminate();
        // The last references go after both terminate() calls, since a release may destroy the
        // object it is called on.
        if (audio != nullptr)
            audio->release();
        if (controller != nullptr)
            controller->release();
        if (component != nullptr)
            component->release();
    }

    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool ok() const { return ready; }

    /** One block of `signal` (or silence) with the given changes at its start; the plug-in's own
        changes of the block are returned. */
    std::map<Vst::ParamID, double> process(ParameterChanges& changes, const std::vector<float>* signal = nullptr)
    {
        // A mono signal goes to both channels, cut or padded to the block: with 4 frames, {0.5,
        // 0.25} becomes 0.5, 0.25, 0, 0. Refilling is needed each time, as the previous block's
        // output is still in these buffers.
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = signal != nullptr && i < signal->size() ? (*signal)[i] : 0.0f;
        // Input and output share the same memory, so the plug-in works in place and overwrites its
        // input.
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {left.data(), right.data()};
        Vst::AudioBusBuffers in{}, out{};
        in.numChannels = out.numChannels = 2;
        in.channelBuffers32 = inputs;
        out.channelBuffers32 = outputs;
        ParameterChanges fromPlugin;
        fromPlugin.acceptsAdditions = true;
        Vst::ProcessContext context{};
        context.sampleRate = sampleRate;
        // Only the playing bit is ever set; tempo, bar position and the like are not marked valid.
        context.state = playing ? Vst::ProcessContext::kPlaying : 0;
        Vst::ProcessData data{};
        data.processContext = &context;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = block;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        // The list is passed on but not emptied, so a test that reuses it calls clear() first, or
        // the same values are sent again with the next block.
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &fromPlugin;
        audio->process(data);
        return fromPlugin.lastValues();
    }

    /** The parameters the host may write: neither read-only nor the bypass. */
    std::vector<Vst::ParameterInfo> writableParameters() const
    {
        std::vector<Vst::ParameterInfo> out;
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo parameter{};
            // One of the two flags is enough to drop a parameter: an automatable one that is also
            // the bypass is left out.
            if (controller->getParameterInfo(i, parameter) == kResultOk
                && (parameter.flags & (Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsBypass)) == 0)
                out.push_back(parameter);
        }
        return out;
    }

    /** The component's state, as a host saves it into a session. */
    MemoryStream state() const
    {
        MemoryStream stream;
        component->getState(&stream);
        // Handed out at position 0, ready to be read from the start.
        stream.rewind();
        return stream;
    }

    /** A session's state restored as hosts do: the component, then the controller. */
    void restore(MemoryStream stream)
    {
        // The stream is a copy, so the caller's own keeps its position and can be restored again.
        stream.rewind();
        component->setState(&stream);
        // The component has moved the position by reading; without a second rewind the controller
        // would start where the component stopped.
        stream.rewind();
        controller->setComponentState(&stream);
    }

    // These pointers hold references that the destructor releases, so tests may call through them
    // but must not release them. Each stays null if construction stopped before reaching it.
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* audio = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    /** The host's transport runs: its blocks say so (the plug-in then takes values from the
        blocks alone, not from the controller as well). */
    bool playing = false;

private:
    double sampleRate;
    int32 block;
    bool ready = false;
    std::vector<float> left, right;
};

} // namespace tessaly::test::vst3
