// The built VST3 bundle in a small host of the test's own, written against the VST3 interfaces
// alone: from load to unload, through a session of host parameter changes, a state restore, a
// latency change and the editor opened, resized and closed, every call the plug-in makes into
// the host (its component handler and its editor's frame) arrives on the host's UI thread, the
// test's main thread. That thread runs the run loop the host offers, as Linux hosts may, with its
// application context and in the editor's frame.

#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XErrorHandling.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Steinberg;

constexpr double rate = 48000.0;
constexpr int block = 512;

bool sameIid(const TUID a, const TUID b)
{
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

    std::vector<Call> all() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

private:
    mutable std::mutex mutex;
    std::vector<Call> calls;
};

class Handler final : public Vst::IComponentHandler, public Vst::IComponentHandler2
{
public:
    explicit Handler(CallLog& logIn) : log(logIn) {}

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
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
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue) override
    {
        return noted("performEdit " + std::to_string(id));
    }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override { return noted("endEdit " + std::to_string(id)); }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        restartFlags.fetch_or(flags);
        return noted("restartComponent " + std::to_string(flags));
    }
    tresult PLUGIN_API setDirty(TBool) override { return noted("setDirty"); }
    tresult PLUGIN_API requestOpenEditor(FIDString) override { return noted("requestOpenEditor"); }
    tresult PLUGIN_API startGroupEdit() override { return noted("startGroupEdit"); }
    tresult PLUGIN_API finishGroupEdit() override { return noted("finishGroupEdit"); }

    std::atomic<int32> restartFlags{0};

private:
    tresult noted(const std::string& what)
    {
        log.note(what);
        return kResultOk;
    }
    CallLog& log;
};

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
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64>(bytes.size());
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

/** One block's parameter changes: one point per parameter at the block's start. */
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
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID&, int32&) override { return nullptr; }

    void add(Vst::ParamID id, double value) { queues.push_back({id, value}); }
    void clear() { queues.clear(); }

private:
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
        int32 PLUGIN_API getPointCount() override { return 1; }
        tresult PLUGIN_API getPoint(int32 index, int32& offset, Vst::ParamValue& v) override
        {
            if (index != 0)
                return kInvalidArgument;
            offset = 0;
            v = value;
            return kResultOk;
        }
        tresult PLUGIN_API addPoint(int32, Vst::ParamValue, int32&) override { return kResultFalse; }
        Vst::ParamID id;
        double value;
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
        log.note("resizeView");
        if (view == nullptr || size == nullptr)
            return kInvalidArgument;
        return view->onSize(size);
    }

    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        log.note("registerEventHandler");
        handlers.push_back({handler, fd});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        log.note("unregisterEventHandler");
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [&](auto& h) { return h.first == handler; }),
                       handlers.end());
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        log.note("registerTimer");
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
        const auto ready = handlers;
        for (const auto& [handler, fd] : ready)
        {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0)
                handler->onFDIsSet(fd);
        }
        const auto now = std::chrono::steady_clock::now();
        for (auto& t : timers)
            if (now - t.last >= std::chrono::milliseconds(t.interval))
            {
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
        const char* text = "Thread-checking host";
        for (int i = 0; i < 128; ++i)
            if ((name[i] = static_cast<Vst::TChar>(text[i])) == 0)
                break;
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kResultFalse;
    }

private:
    Linux::IRunLoop& runLoop;
};

template <typename T>
T* queried(FUnknown* from, const TUID iid)
{
    void* object = nullptr;
    if (from == nullptr || from->queryInterface(iid, &object) != kResultOk)
        return nullptr;
    return static_cast<T*>(object);
}

class Vst3HostThreads : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    const bool xErrorsPass = tessaly::test::letXErrorsPassAsInAnApplication();
    CallLog log;
    Handler handler{log};
    Frame frame{log};
    HostApplication host{frame};
    const std::thread::id uiThread = std::this_thread::get_id();

    void SetUp() override { home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/"); }

    /** The UI thread's loop for about ms milliseconds: the test's own messages and the run loop
        the editor's frame offers. */
    void pump(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until)
        {
            for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
            {
            }
            frame.serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(Vst3HostThreads, EveryCallIntoTheHostArrivesOnItsUiThreadFromLoadToUnload)
{
    void* module = dlopen(TESSALY_VST3_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using Entry = bool (*)(void*);
    using Exit = bool (*)();
    using GetFactory = IPluginFactory* (*) ();
    auto entry = reinterpret_cast<Entry>(dlsym(module, "ModuleEntry"));
    auto exit = reinterpret_cast<Exit>(dlsym(module, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    if (entry != nullptr)
    {
        ASSERT_TRUE(entry(module));
    }

    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    if (auto* factory3 = queried<IPluginFactory3>(factory, IPluginFactory3_iid))
    {
        factory3->setHostContext(&host);
        factory3->release();
    }
    PClassInfo info{};
    int32 audioClass = -1;
    for (int32 i = 0; i < factory->countClasses(); ++i)
        if (factory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, kVstAudioEffectClass) == 0)
        {
            audioClass = i;
            break;
        }
    ASSERT_GE(audioClass, 0);

    // Load: the component and its controller, connected, the controller told the component's state.
    Vst::IComponent* component = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, Vst::IComponent_iid, reinterpret_cast<void**>(&component)), kResultOk);
    ASSERT_EQ(component->initialize(&host), kResultOk);
    TUID controllerId{};
    ASSERT_EQ(component->getControllerClassId(controllerId), kResultOk);
    Vst::IEditController* controller = nullptr;
    ASSERT_EQ(factory->createInstance(controllerId, Vst::IEditController_iid, reinterpret_cast<void**>(&controller)),
              kResultOk);
    ASSERT_EQ(controller->initialize(&host), kResultOk);
    auto* componentPoint = queried<Vst::IConnectionPoint>(component, Vst::IConnectionPoint_iid);
    auto* controllerPoint = queried<Vst::IConnectionPoint>(controller, Vst::IConnectionPoint_iid);
    ASSERT_NE(componentPoint, nullptr);
    ASSERT_NE(controllerPoint, nullptr);
    componentPoint->connect(controllerPoint);
    controllerPoint->connect(componentPoint);
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
    {
        MemoryStream state;
        ASSERT_EQ(component->getState(&state), kResultOk);
        state.rewind();
        controller->setComponentState(&state);
    }

    auto* audio = queried<Vst::IAudioProcessor>(component, Vst::IAudioProcessor_iid);
    ASSERT_NE(audio, nullptr);
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    audio->setBusArrangements(&stereo, 1, &stereo, 1);
    component->activateBus(Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, block, rate};
    ASSERT_EQ(audio->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    audio->setProcessing(true);
    const uint32 latencyAtLoad = audio->getLatencySamples();

    // The audio thread: blocks of a tone, with the host's parameter changes at the block starts.
    std::vector<std::pair<Vst::ParamID, double>> toSend;
    std::mutex sendMutex;
    std::atomic<bool> playing{true};
    std::thread audioThread([&] {
        std::vector<float> left(block), right(block);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {left.data(), right.data()};
        double phase = 0.0;
        ParameterChanges changes;
        while (playing)
        {
            for (int i = 0; i < block; ++i, phase += 0.03)
                left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
                    0.3f * static_cast<float>(std::sin(phase));
            changes.clear();
            {
                const std::lock_guard<std::mutex> lock(sendMutex);
                for (const auto& [id, value] : toSend)
                    changes.add(id, value);
                toSend.clear();
            }
            Vst::AudioBusBuffers in{}, out{};
            in.numChannels = out.numChannels = 2;
            in.channelBuffers32 = inputs;
            out.channelBuffers32 = outputs;
            Vst::ProcessData data{};
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = block;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &in;
            data.outputs = &out;
            data.inputParameterChanges = &changes;
            audio->process(data);
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(1.0e6 * block / rate / 4)));
        }
    });
    pump(400);

    // The host moves every writable parameter, the way automation and a generic editor do:
    // through the audio stream and through the controller.
    std::vector<Vst::ParamID> writable;
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo parameter{};
        if (controller->getParameterInfo(i, parameter) == kResultOk
            && (parameter.flags & (Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsBypass)) == 0)
            writable.push_back(parameter.id);
    }
    ASSERT_FALSE(writable.empty());
    MemoryStream defaults;
    ASSERT_EQ(component->getState(&defaults), kResultOk);
    auto moveAll = [&](auto valueOf) {
        for (size_t k = 0; k < writable.size(); ++k)
        {
            const double value = valueOf(k);
            controller->setParamNormalized(writable[k], value);
            const std::lock_guard<std::mutex> lock(sendMutex);
            toSend.emplace_back(writable[k], value);
        }
        pump(600);
    };
    moveAll([](size_t k) { return (k % 3) / 2.0; });
    moveAll([](size_t k) { return ((k + 1) % 3) / 2.0; });
    const uint32 latencyMoved = audio->getLatencySamples();

    // A state restore, the way a host reopens a session: the component, then the controller.
    defaults.rewind();
    ASSERT_EQ(component->setState(&defaults), kResultOk);
    defaults.rewind();
    controller->setComponentState(&defaults);
    pump(600);

    // The editor opened in a window of the host's, resized to its limits, and closed.
    IPlugView* view = controller->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    juce::Component window;
    window.setBounds(0, 0, 1400, 1100);
    window.addToDesktop(0);
    window.setVisible(true);
    pump(50);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(window.getWindowHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    pump(500);
    for (const auto wanted : {ViewRect{0, 0, 1, 1}, ViewRect{0, 0, 4000, 4000}, size})
    {
        ViewRect rect = wanted;
        if (view->canResize() == kResultTrue)
        {
            view->checkSizeConstraint(&rect);
            view->onSize(&rect);
        }
        pump(300);
    }
    moveAll([](size_t k) { return (k % 2) * 1.0; });
    view->removed();
    view->setFrame(nullptr);
    view->release();
    window.removeFromDesktop();
    moveAll([](size_t k) { return (k % 3) / 2.0; });

    // Unload.
    playing = false;
    audioThread.join();
    audio->setProcessing(false);
    component->setActive(false);
    pump(300);
    componentPoint->disconnect(controllerPoint);
    controllerPoint->disconnect(componentPoint);
    componentPoint->release();
    controllerPoint->release();
    controller->setComponentHandler(nullptr);
    controller->terminate();
    component->terminate();
    audio->release();
    controller->release();
    component->release();
    factory->release();
    if (exit != nullptr)
        exit();
    dlclose(module);

    const auto calls = log.all();
    ASSERT_FALSE(calls.empty());
    int offThread = 0;
    for (const auto& call : calls)
        if (call.thread != uiThread)
        {
            ++offThread;
            ADD_FAILURE() << call.what << " arrived off the host's UI thread";
        }
    EXPECT_EQ(offThread, 0) << "of " << calls.size() << " calls";
    // The session did reach the host: the latency the plug-in reported, and its parameter values.
    EXPECT_NE(handler.restartFlags & Vst::kLatencyChanged, 0)
        << "latency at load " << latencyAtLoad << ", after the moves " << latencyMoved;
    EXPECT_NE(handler.restartFlags & Vst::kParamValuesChanged, 0);
}
} // namespace
