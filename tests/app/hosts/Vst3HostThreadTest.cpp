// The built VST3 bundle in a small host of the test's own, written against the VST3 interfaces
// alone: from load to unload, through a session of host parameter changes, a state restore, a
// latency change and the editor opened, resized and closed, every call the plug-in makes into
// the host (its component handler and its editor's frame) arrives on the host's UI thread, the
// test's main thread. That thread runs the run loop the host offers, as Linux hosts may, with its
// application context and in the editor's frame.

#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ThreadTable.h"
#include "tests/support/XErrorHandling.h"

#include "tests/app/hosts/Vst3TestHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{
using namespace tessaly::test::vst3;

constexpr double rate = 48000.0;
constexpr int block = 512;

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
    std::set<long> hostsThreads;
    for (const auto& thread : tessaly::test::processThreads())
        hostsThreads.insert(thread.tid);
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
    std::atomic<long> audioTid{0};
    std::thread audioThread([&] {
        audioTid = static_cast<long>(syscall(SYS_gettid));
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

    // With the editor open and the audio running, every thread the plug-in started runs below the
    // host's audio thread, in the ordinary class: its kind's nice value above the process's (JUCE's
    // timer thread excepted, which keeps it).
    const int base = tessaly::test::processNice();
    std::set<std::string> started;
    for (const auto& thread : tessaly::test::processThreads())
    {
        if (hostsThreads.count(thread.tid) != 0 || thread.tid == audioTid.load())
            continue;
        started.insert(thread.name);
        RecordProperty("thread_" + std::to_string(thread.tid), thread.name + " nice " + std::to_string(thread.nice)
                                                                   + " " + ThreadPriority::policyName(thread.policy));
        SCOPED_TRACE(thread.name);
        EXPECT_TRUE(tessaly::test::inItsClass(thread.name, thread.policy)) << ThreadPriority::policyName(thread.policy);
        if (thread.name == "JUCE Timer")
        {
            EXPECT_EQ(thread.nice, base);
            continue;
        }
        if (tessaly::test::isGLibsOwnThread(thread.name))
            continue;
        const auto kind = tessaly::test::loweredThreadKinds().find(thread.name);
        ASSERT_NE(kind, tessaly::test::loweredThreadKinds().end()) << "a thread of no known kind: it must lower itself";
        EXPECT_EQ(thread.nice, std::min(19, base + ThreadPriority::niceOffset(kind->second)));
    }
    EXPECT_EQ(started.count("ConvolutionProc"), 1u);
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
