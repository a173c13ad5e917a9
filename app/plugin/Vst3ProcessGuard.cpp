// The VST3 bundle's entry point. It hands out JUCE's factory behind a thin proxy whose audio
// component guards two promises a host may not keep or may ask about early:
//  - a block longer than the host announced in setupProcessing is passed to JUCE's wrapper in
//    pieces of the announced size (the wrapper copies each block into buffers of that size);
//  - the latency a host reads right after setupProcessing, before it activates the component,
//    is already the one for the new rate.
// Everything else goes to JUCE's objects unchanged. JUCE's own entry point is compiled under
// another name (see app/CMakeLists.txt).

#undef GetPluginFactory

#include "app/plugin/MessageThreadSlack.h"
#include "processor/HostTransitions.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <atomic>
#include <cstring>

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
    tresult PLUGIN_API setActive(TBool state) override { return component->setActive(state); }
    tresult PLUGIN_API setState(IBStream* state) override { return component->setState(state); }
    tresult PLUGIN_API getState(IBStream* state) override { return component->getState(state); }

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
        const tresult result = inner->createInstance(cid, FUnknown_iid, reinterpret_cast<void**>(&created));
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
            // Not the audio component (the edit controller): handed over as JUCE made it.
            if (component != nullptr)
                component->release();
            if (audio != nullptr)
                audio->release();
            const tresult asked = created->queryInterface(iid, object);
            created->release();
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
