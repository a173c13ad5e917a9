// The VST3 bundle's entry point. It hands out JUCE's factory behind a thin proxy whose audio
// component guards two promises a host may not keep or may ask about early:
//  - a block longer than the host announced in setupProcessing is passed to JUCE's wrapper in
//    pieces of the announced size (the wrapper copies each block into buffers of that size);
//  - the latency a host reads right after setupProcessing, before it activates the component,
//    is already the one for the new rate.
// Its edit controller hands the host's component handler to JUCE behind a courier: JUCE's wrapper
// runs its messages on a thread of its own until an editor is attached to a host's run loop, and
// from there it would notify the host (a latency change, a parameter the plug-in moved) off the
// host's UI thread, which the host may not allow. Where the host offers its run loop with its
// application context, the courier passes on at once what arrives on the UI thread and keeps the
// rest for the UI thread: for the run loop's timer or the UI thread's next call into the plug-in,
// whichever comes first. A host that offers no run loop there gives the plug-in no way onto its UI
// thread before an editor is open; the courier then passes everything on as JUCE sends it.
// Everything else goes to JUCE's objects unchanged. JUCE's own entry point is compiled under
// another name (see app/CMakeLists.txt).

#undef GetPluginFactory

#include "app/plugin/MessageThreadSlack.h"
#include "app/plugin/NoFallbackDisplay.h"
#include "app/plugin/QueuedWindowEvents.h"
#include "processor/HostTransitions.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" Steinberg::IPluginFactory* PLUGIN_API JuceGetPluginFactory();

namespace tessaly::plugin
{
/** Set by createPluginFilter for the processor it just made on this thread. */
ONYRLimiterAudioProcessor*& lastCreatedProcessor();
} // namespace tessaly::plugin

namespace
{
using namespace Steinberg;

bool sameIid(const TUID a, const TUID b)
{
    return std::memcmp(a, b, sizeof(TUID)) == 0;
}

/** The host's component handler as JUCE's edit controller sees it: a call on the host's UI thread
    goes to the host at once, after whatever was kept; a call from another thread is kept for the
    UI thread while the courier holds (the host's run loop calls its timer), else passed on at once.
    Kept parameter values for one parameter collapse to the last, restart flags to one restart.
    Only the UI thread changes the host's handler. */
class Courier final : public Vst::IComponentHandler, public Vst::IComponentHandler2, public Linux::ITimerHandler
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (object == nullptr)
            return kInvalidArgument;
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, Vst::IComponentHandler_iid))
            *object = static_cast<Vst::IComponentHandler*>(this);
        else if (sameIid(iid, Vst::IComponentHandler2_iid) && host2 != nullptr)
            *object = static_cast<Vst::IComponentHandler2*>(this);
        else if (sameIid(iid, Linux::ITimerHandler_iid))
            *object = static_cast<Linux::ITimerHandler*>(this);
        else if (host != nullptr)
            return host->queryInterface(iid, object); // the host's other handler interfaces
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        const uint32 left = --references;
        if (left == 0)
        {
            setHost(nullptr);
            delete this;
        }
        return left;
    }

    /** The calling thread is the host's UI thread from now on. */
    void takeUiThread() { uiThread.store(std::this_thread::get_id()); }
    /** Whether calls from other threads wait for the UI thread (while the run loop calls onTimer). */
    void holdForUiThread(bool hold) { holding.store(hold); }
    bool onUiThread() const { return std::this_thread::get_id() == uiThread.load(); }

    /** On the UI thread: the host's handler (null drops what was kept for the one before). */
    void setHost(Vst::IComponentHandler* handler)
    {
        if (handler != nullptr)
            handler->addRef();
        if (host2 != nullptr)
            host2->release();
        if (host != nullptr)
            host->release();
        host = handler;
        host2 = nullptr;
        if (host != nullptr)
            host->queryInterface(Vst::IComponentHandler2_iid, reinterpret_cast<void**>(&host2));
        const std::lock_guard<std::mutex> lock(mutex);
        kept.clear();
        keptRestart = 0;
    }

    /** On the UI thread: passes on what was kept. */
    void deliver()
    {
        if (!onUiThread())
            return;
        std::vector<Call> calls;
        int32 restart = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (kept.empty() && keptRestart == 0)
                return;
            calls.swap(kept);
            restart = keptRestart;
            keptRestart = 0;
        }
        if (host == nullptr)
            return;
        for (const auto& call : calls)
            send(call);
        if (restart != 0)
            host->restartComponent(restart);
    }

    tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return pass({Kind::begin, id}); }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        return pass({Kind::perform, id, value});
    }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override { return pass({Kind::end, id}); }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        if (onUiThread() || !holding.load())
        {
            deliver();
            return host != nullptr ? host->restartComponent(flags) : kResultFalse;
        }
        const std::lock_guard<std::mutex> lock(mutex);
        keptRestart |= flags;
        return kResultOk;
    }
    tresult PLUGIN_API setDirty(TBool state) override { return pass({Kind::dirty, 0, state ? 1.0 : 0.0}); }
    tresult PLUGIN_API requestOpenEditor(FIDString name) override
    {
        Call call{Kind::openEditor};
        call.name = name != nullptr ? name : Vst::ViewType::kEditor;
        return pass(call);
    }
    tresult PLUGIN_API startGroupEdit() override { return pass({Kind::startGroup}); }
    tresult PLUGIN_API finishGroupEdit() override { return pass({Kind::finishGroup}); }

    void PLUGIN_API onTimer() override { deliver(); }

private:
    enum class Kind
    {
        begin,
        perform,
        end,
        dirty,
        openEditor,
        startGroup,
        finishGroup
    };
    struct Call
    {
        Kind kind;
        Vst::ParamID id = 0;
        Vst::ParamValue value = 0.0;
        std::string name;
    };

    /** A parameter the plug-in keeps moving while the UI thread is away: at most this many kept
        calls before they collapse to each parameter's last value. */
    static constexpr size_t keptLimit = 4096;

    tresult pass(const Call& call)
    {
        if (onUiThread() || !holding.load())
        {
            deliver();
            return host != nullptr ? send(call) : kResultFalse;
        }
        const std::lock_guard<std::mutex> lock(mutex);
        if (call.kind == Kind::perform)
            for (auto k = kept.rbegin(); k != kept.rend(); ++k)
                if (k->id == call.id && (k->kind == Kind::perform || k->kind == Kind::begin || k->kind == Kind::end))
                {
                    if (k->kind == Kind::perform)
                    {
                        k->value = call.value;
                        return kResultOk;
                    }
                    break;
                }
        kept.push_back(call);
        if (kept.size() > keptLimit)
            collapse();
        return kResultOk;
    }

    /** Keeps each parameter's last value and the last dirty state, without their gestures. */
    void collapse()
    {
        std::vector<Call> last;
        for (auto k = kept.rbegin(); k != kept.rend(); ++k)
        {
            if (k->kind != Kind::perform && k->kind != Kind::dirty)
                continue;
            const bool seen = std::any_of(last.begin(), last.end(),
                                          [&](const Call& c) { return c.kind == k->kind && c.id == k->id; });
            if (!seen)
                last.push_back(*k);
        }
        std::reverse(last.begin(), last.end());
        kept.swap(last);
    }

    tresult send(const Call& call)
    {
        switch (call.kind)
        {
            case Kind::begin: return host->beginEdit(call.id);
            case Kind::perform: return host->performEdit(call.id, call.value);
            case Kind::end: return host->endEdit(call.id);
            case Kind::dirty: return host2 != nullptr ? host2->setDirty(call.value > 0.5) : kNotImplemented;
            case Kind::openEditor:
                return host2 != nullptr ? host2->requestOpenEditor(call.name.c_str()) : kNotImplemented;
            case Kind::startGroup: return host2 != nullptr ? host2->startGroupEdit() : kNotImplemented;
            case Kind::finishGroup: return host2 != nullptr ? host2->finishGroupEdit() : kNotImplemented;
        }
        return kResultFalse;
    }

    std::atomic<uint32> references{1};
    std::atomic<std::thread::id> uiThread{std::this_thread::get_id()};
    std::atomic<bool> holding{false};
    Vst::IComponentHandler* host = nullptr;
    Vst::IComponentHandler2* host2 = nullptr;
    std::mutex mutex;
    std::vector<Call> kept;
    int32 keptRestart = 0;
};

/** The couriers of the controllers alive, so that a call of the host's on the audio component
    (on the UI thread) also passes on what was kept. */
std::mutex& courierMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::vector<Courier*>& couriers()
{
    static std::vector<Courier*> list;
    return list;
}

void deliverKeptCalls()
{
    std::vector<Courier*> due;
    {
        const std::lock_guard<std::mutex> lock(courierMutex());
        for (auto* courier : couriers())
            if (courier->onUiThread())
            {
                courier->addRef();
                due.push_back(courier);
            }
    }
    for (auto* courier : due)
    {
        courier->deliver();
        courier->release();
    }
}

/** JUCE's edit controller, whose component handler is the courier. Every call of the host's on
    the UI thread first passes on what the courier kept. */
class GuardedController final : public Vst::IEditController
{
public:
    explicit GuardedController(Vst::IEditController* innerIn) : inner(innerIn)
    {
        const std::lock_guard<std::mutex> lock(courierMutex());
        couriers().push_back(courier);
    }
    ~GuardedController()
    {
        {
            const std::lock_guard<std::mutex> lock(courierMutex());
            auto& list = couriers();
            list.erase(std::remove(list.begin(), list.end(), courier), list.end());
        }
        stopTimer();
        courier->release();
        inner->release();
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (object == nullptr)
            return kInvalidArgument;
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, IPluginBase_iid) || sameIid(iid, Vst::IEditController_iid))
        {
            addRef();
            *object = static_cast<Vst::IEditController*>(this);
            return kResultOk;
        }
        return inner->queryInterface(iid, object);
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        const uint32 left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        courier->takeUiThread();
        const tresult result = inner->initialize(context);
        if (result == kResultOk && context != nullptr && runLoop == nullptr
            && context->queryInterface(Linux::IRunLoop_iid, reinterpret_cast<void**>(&runLoop)) == kResultOk
            && runLoop != nullptr)
            courier->holdForUiThread(runLoop->registerTimer(courier, 30) == kResultOk);
        return result;
    }
    tresult PLUGIN_API terminate() override
    {
        courier->deliver();
        const tresult result = inner->terminate();
        stopTimer();
        courier->setHost(nullptr);
        return result;
    }
    tresult PLUGIN_API setComponentState(IBStream* state) override
    {
        courier->deliver();
        return inner->setComponentState(state);
    }
    tresult PLUGIN_API setState(IBStream* state) override
    {
        courier->deliver();
        return inner->setState(state);
    }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        courier->deliver();
        return inner->getState(state);
    }
    int32 PLUGIN_API getParameterCount() override
    {
        courier->deliver();
        return inner->getParameterCount();
    }
    tresult PLUGIN_API getParameterInfo(int32 index, Vst::ParameterInfo& info) override
    {
        courier->deliver();
        return inner->getParameterInfo(index, info);
    }
    tresult PLUGIN_API getParamStringByValue(Vst::ParamID id, Vst::ParamValue value, Vst::String128 text) override
    {
        courier->deliver();
        return inner->getParamStringByValue(id, value, text);
    }
    tresult PLUGIN_API getParamValueByString(Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& value) override
    {
        courier->deliver();
        return inner->getParamValueByString(id, text, value);
    }
    Vst::ParamValue PLUGIN_API normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue value) override
    {
        courier->deliver();
        return inner->normalizedParamToPlain(id, value);
    }
    Vst::ParamValue PLUGIN_API plainParamToNormalized(Vst::ParamID id, Vst::ParamValue value) override
    {
        courier->deliver();
        return inner->plainParamToNormalized(id, value);
    }
    Vst::ParamValue PLUGIN_API getParamNormalized(Vst::ParamID id) override
    {
        courier->deliver();
        return inner->getParamNormalized(id);
    }
    tresult PLUGIN_API setParamNormalized(Vst::ParamID id, Vst::ParamValue value) override
    {
        courier->deliver();
        return inner->setParamNormalized(id, value);
    }
    tresult PLUGIN_API setComponentHandler(Vst::IComponentHandler* handler) override
    {
        courier->takeUiThread();
        courier->deliver();
        courier->setHost(handler);
        return inner->setComponentHandler(handler != nullptr ? courier : nullptr);
    }
    IPlugView* PLUGIN_API createView(FIDString name) override
    {
        courier->deliver();
        // An editor's clicks are dispatched even where the host's run loop does not see them.
        tessaly::plugin::serveQueuedWindowEvents();
        return inner->createView(name);
    }

private:
    void stopTimer()
    {
        if (runLoop != nullptr)
        {
            courier->holdForUiThread(false);
            runLoop->unregisterTimer(courier);
            runLoop->release();
            runLoop = nullptr;
        }
    }

    Vst::IEditController* inner;
    Courier* courier = new Courier;
    Linux::IRunLoop* runLoop = nullptr;
    std::atomic<uint32> references{1};
};

/** JUCE's audio component (its IComponent and IAudioProcessor) behind the two guards. */
class GuardedComponent final : public Vst::IComponent, public Vst::IAudioProcessor
{
public:
    GuardedComponent(Vst::IComponent* componentIn, Vst::IAudioProcessor* processorIn,
                     ONYRLimiterAudioProcessor* ownerIn)
        : component(componentIn), audio(processorIn), owner(ownerIn)
    {
    }

    // FUnknown: the two guarded interfaces are this object, every other one is JUCE's.
    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (object == nullptr)
            return kInvalidArgument;
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, IPluginBase_iid) || sameIid(iid, Vst::IComponent_iid))
        {
            addRef();
            *object = static_cast<Vst::IComponent*>(this);
            return kResultOk;
        }
        if (sameIid(iid, Vst::IAudioProcessor_iid))
        {
            addRef();
            *object = static_cast<Vst::IAudioProcessor*>(this);
            return kResultOk;
        }
        return component->queryInterface(iid, object);
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        const uint32 left = --references;
        if (left == 0)
        {
            audio->release();
            component->release();
            delete this;
        }
        return left;
    }

    // IPluginBase and IComponent.
    tresult PLUGIN_API initialize(FUnknown* context) override { return component->initialize(context); }
    tresult PLUGIN_API terminate() override { return component->terminate(); }
    tresult PLUGIN_API getControllerClassId(TUID classId) override { return component->getControllerClassId(classId); }
    tresult PLUGIN_API setIoMode(Vst::IoMode mode) override { return component->setIoMode(mode); }
    int32 PLUGIN_API getBusCount(Vst::MediaType type, Vst::BusDirection dir) override
    {
        return component->getBusCount(type, dir);
    }
    tresult PLUGIN_API getBusInfo(Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus) override
    {
        return component->getBusInfo(type, dir, index, bus);
    }
    tresult PLUGIN_API getRoutingInfo(Vst::RoutingInfo& in, Vst::RoutingInfo& out) override
    {
        return component->getRoutingInfo(in, out);
    }
    tresult PLUGIN_API activateBus(Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state) override
    {
        return component->activateBus(type, dir, index, state);
    }
    tresult PLUGIN_API setActive(TBool state) override
    {
        deliverKeptCalls();
        return component->setActive(state);
    }
    tresult PLUGIN_API setState(IBStream* state) override
    {
        deliverKeptCalls();
        return component->setState(state);
    }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        deliverKeptCalls();
        return component->getState(state);
    }

    // IAudioProcessor.
    tresult PLUGIN_API setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                          Vst::SpeakerArrangement* outputs, int32 numOuts) override
    {
        return audio->setBusArrangements(inputs, numIns, outputs, numOuts);
    }
    tresult PLUGIN_API getBusArrangement(Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arr) override
    {
        return audio->getBusArrangement(dir, index, arr);
    }
    tresult PLUGIN_API canProcessSampleSize(int32 size) override { return audio->canProcessSampleSize(size); }
    uint32 PLUGIN_API getLatencySamples() override { return audio->getLatencySamples(); }
    tresult PLUGIN_API setupProcessing(Vst::ProcessSetup& setup) override
    {
        const tresult result = audio->setupProcessing(setup);
        if (result == kResultOk)
        {
            maxBlock = std::max<int32>(setup.maxSamplesPerBlock, 0);
            if (owner != nullptr)
                owner->getHostTransitions()->announceLatency(setup.sampleRate);
        }
        return result;
    }
    tresult PLUGIN_API setProcessing(TBool state) override { return audio->setProcessing(state); }
    uint32 PLUGIN_API getTailSamples() override { return audio->getTailSamples(); }

    tresult PLUGIN_API process(Vst::ProcessData& data) override
    {
        if (maxBlock <= 0 || data.numSamples <= maxBlock || data.numInputs > kMaxBuses || data.numOutputs > kMaxBuses)
            return audio->process(data);
        for (int32 bus = 0; bus < data.numInputs; ++bus)
            if (data.inputs[bus].numChannels > kMaxChannels)
                return audio->process(data);
        for (int32 bus = 0; bus < data.numOutputs; ++bus)
            if (data.outputs[bus].numChannels > kMaxChannels)
                return audio->process(data);

        // Pieces of the announced size; the parameter changes and events of the block go with the
        // first piece (they are applied at its start), the context advances with the pieces.
        const bool wide = data.symbolicSampleSize == Vst::kSample64;
        Vst::ProcessContext context{};
        tresult result = kResultOk;
        for (int32 offset = 0; offset < data.numSamples; offset += maxBlock)
        {
            Vst::ProcessData piece = data;
            piece.numSamples = std::min(maxBlock, data.numSamples - offset);
            piece.inputs = offsetBuses(data.inputs, data.numInputs, inputs, inputPointers, offset, wide);
            piece.outputs = offsetBuses(data.outputs, data.numOutputs, outputs, outputPointers, offset, wide);
            if (offset > 0)
            {
                piece.inputParameterChanges = nullptr;
                piece.inputEvents = nullptr;
            }
            if (data.processContext != nullptr)
            {
                context = *data.processContext;
                context.projectTimeSamples += offset;
                context.continousTimeSamples += offset;
                piece.processContext = &context;
            }
            result = audio->process(piece);
            if (result != kResultOk)
                break;
        }
        return result;
    }

private:
    static constexpr int32 kMaxBuses = 8;
    static constexpr int32 kMaxChannels = 32;

    /** The buses with their channel pointers moved on by offset samples. */
    static Vst::AudioBusBuffers* offsetBuses(Vst::AudioBusBuffers* from, int32 count, Vst::AudioBusBuffers* to,
                                             void* (*pointers)[kMaxChannels], int32 offset, bool wide)
    {
        if (from == nullptr)
            return nullptr;
        for (int32 bus = 0; bus < count; ++bus)
        {
            to[bus] = from[bus];
            for (int32 c = 0; c < from[bus].numChannels; ++c)
            {
                if (wide)
                    pointers[bus][c] =
                        from[bus].channelBuffers64 != nullptr ? from[bus].channelBuffers64[c] + offset : nullptr;
                else
                    pointers[bus][c] =
                        from[bus].channelBuffers32 != nullptr ? from[bus].channelBuffers32[c] + offset : nullptr;
            }
            if (wide)
                to[bus].channelBuffers64 = reinterpret_cast<Vst::Sample64**>(pointers[bus]);
            else
                to[bus].channelBuffers32 = reinterpret_cast<Vst::Sample32**>(pointers[bus]);
        }
        return to;
    }

    Vst::IComponent* component;
    Vst::IAudioProcessor* audio;
    ONYRLimiterAudioProcessor* owner;
    std::atomic<uint32> references{1};
    int32 maxBlock = 0;
    Vst::AudioBusBuffers inputs[kMaxBuses]{};
    Vst::AudioBusBuffers outputs[kMaxBuses]{};
    void* inputPointers[kMaxBuses][kMaxChannels]{};
    void* outputPointers[kMaxBuses][kMaxChannels]{};
};

/** JUCE's factory; the audio components it makes come wrapped in GuardedComponent. */
class GuardedFactory final : public IPluginFactory3
{
public:
    explicit GuardedFactory(IPluginFactory* innerIn) : inner(innerIn)
    {
        inner->queryInterface(IPluginFactory2_iid, reinterpret_cast<void**>(&inner2));
        inner->queryInterface(IPluginFactory3_iid, reinterpret_cast<void**>(&inner3));
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (object == nullptr)
            return kInvalidArgument;
        const bool own = sameIid(iid, FUnknown_iid) || sameIid(iid, IPluginFactory_iid)
                         || (sameIid(iid, IPluginFactory2_iid) && inner2 != nullptr)
                         || (sameIid(iid, IPluginFactory3_iid) && inner3 != nullptr);
        if (!own)
        {
            *object = nullptr;
            return kNoInterface;
        }
        addRef();
        *object = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override;

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override { return inner->getFactoryInfo(info); }
    int32 PLUGIN_API countClasses() override { return inner->countClasses(); }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override { return inner->getClassInfo(index, info); }
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override
    {
        return inner2 != nullptr ? inner2->getClassInfo2(index, info) : kNotImplemented;
    }
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override
    {
        return inner3 != nullptr ? inner3->getClassInfoUnicode(index, info) : kNotImplemented;
    }
    tresult PLUGIN_API setHostContext(FUnknown* context) override
    {
        return inner3 != nullptr ? inner3->setHostContext(context) : kNotImplemented;
    }

    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** object) override
    {
        if (object == nullptr)
            return kInvalidArgument;
        tessaly::plugin::lastCreatedProcessor() = nullptr;
        FUnknown* created = nullptr;
        tresult result = kResultFalse;
        {
            // JUCE's message thread starts (and opens its display) in the first instance made.
            const tessaly::plugin::NoFallbackDisplay noDisplayOfItsOwn;
            result = inner->createInstance(cid, FUnknown_iid, reinterpret_cast<void**>(&created));
        }
        auto* owner = tessaly::plugin::lastCreatedProcessor();
        tessaly::plugin::lastCreatedProcessor() = nullptr;
        if (result != kResultOk || created == nullptr)
        {
            *object = nullptr;
            return result != kResultOk ? result : kResultFalse;
        }
        tessaly::plugin::restPluginMessageThread();
        Vst::IComponent* component = nullptr;
        Vst::IAudioProcessor* audio = nullptr;
        created->queryInterface(Vst::IComponent_iid, reinterpret_cast<void**>(&component));
        created->queryInterface(Vst::IAudioProcessor_iid, reinterpret_cast<void**>(&audio));
        if (component == nullptr || audio == nullptr)
        {
            if (component != nullptr)
                component->release();
            if (audio != nullptr)
                audio->release();
            Vst::IEditController* controller = nullptr;
            created->queryInterface(Vst::IEditController_iid, reinterpret_cast<void**>(&controller));
            if (controller == nullptr)
            {
                const tresult asked = created->queryInterface(iid, object);
                created->release();
                return asked;
            }
            // The edit controller, with the courier between it and the host.
            created->release();
            auto* guarded = new GuardedController(controller);
            const tresult asked = guarded->queryInterface(iid, object);
            guarded->release();
            return asked;
        }
        created->release();
        auto* guarded = new GuardedComponent(component, audio, owner);
        const tresult asked = guarded->queryInterface(iid, object);
        guarded->release();
        return asked;
    }

private:
    IPluginFactory* inner;
    IPluginFactory2* inner2 = nullptr;
    IPluginFactory3* inner3 = nullptr;
    std::atomic<uint32> references{1};
};

GuardedFactory* globalFactory = nullptr;

uint32 PLUGIN_API GuardedFactory::release()
{
    const uint32 left = --references;
    if (left == 0)
    {
        if (inner3 != nullptr)
            inner3->release();
        if (inner2 != nullptr)
            inner2->release();
        inner->release();
        if (globalFactory == this)
            globalFactory = nullptr;
        delete this;
    }
    return left;
}
} // namespace

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (globalFactory == nullptr)
    {
        auto* inner = JuceGetPluginFactory();
        if (inner == nullptr)
            return nullptr;
        globalFactory = new GuardedFactory(inner);
    }
    else
    {
        globalFactory->addRef();
    }
    return globalFactory;
}
