/*
 * Builds small parameter trees and the models that home-page tests hand to a page. A test keeps
 * the trees from the make functions, passes raw pointers to them into HomeModels and gives the
 * page the addresses of its two models. A later set on a tree then reaches whatever listens to
 * that parameter. Nothing here shares ownership, so the trees must outlive the models, and both
 * must outlive the page.
 */
#pragma once
// Parameter trees with the identifiers the home pages read, each on a processor of its own, with
// plain ranges so that a raw value can be set directly, and the models over them in their places.

#include "common/ParameterTreeAccess.h"
#include "common/StateModel.h"
#include "tests/support/BareAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace tessaly::test
{
struct HomeParameter
{
    const char* id;
    // In plain units, with value as the default: drive runs from 0 to 10 and starts at 1.
    float low, high, value;
};

class HomeTree
{
public:
    HomeTree(const char* type, std::initializer_list<HomeParameter> parameters)
        : tree(processor, nullptr, type, layout(parameters))
    {
    }

    // Takes a plain value and passes it on normalised: 0.2 on the 0 to 10 drive range becomes
    // 0.02. Listeners are called on the calling thread, which lets a test send changes from a
    // worker. The id must belong to this tree, since an unknown one yields a null parameter.
    void set(const char* id, float value)
    {
        auto* p = tree.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    // Declared before the tree, which is constructed on it and must be destroyed first.
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree;

private:
    // Static because it runs in the constructor's initialiser list, before the tree exists.
    static juce::AudioProcessorValueTreeState::ParameterLayout layout(std::initializer_list<HomeParameter> parameters)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        for (const auto& p : parameters)
            l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID(p.id, 1), p.id,
                                                              juce::NormalisableRange<float>(p.low, p.high), p.value));
        return l;
    }
};

// Without drive the tree lacks the parameter altogether, which is different from having it at 0.
inline std::unique_ptr<HomeTree> makeHomeMainTree(bool withDrive = true)
{
    if (withDrive)
        return std::make_unique<HomeTree>(
            "Main", std::initializer_list<HomeParameter>{
                        {"limiter_bypass", 0, 1, 0}, {"inputLevelingEnabled", 0, 1, 0}, {"drive", 0, 10, 1}});
    return std::make_unique<HomeTree>(
        "Main", std::initializer_list<HomeParameter>{{"limiter_bypass", 0, 1, 0}, {"inputLevelingEnabled", 0, 1, 0}});
}

inline std::unique_ptr<HomeTree> makeHomeCorrectionTree()
{
    // With the rows the embedded response graph reads.
    return std::make_unique<HomeTree>("ConvolutionState",
                                      std::initializer_list<HomeParameter>{{"hearingCorrectionEnabled", 0, 1, 1},
                                                                           {"htMode", 0, 1, 0},
                                                                           {"htSubProfile0", 0, 4, 0}});
}

inline std::unique_ptr<HomeTree> makeHomeCrossfeedTree(bool withTargetRate = true)
{
    // Both lists are named locals, so their arrays live until the function returns. Choosing
    // between them below copies just a handle, and HomeTree reads the entries while it is being
    // constructed.
    std::initializer_list<HomeParameter> all{{"cf_enabled", 0, 1, 1},          {"cf_cutoff", 1, 2000, 700},
                                             {"cf_highshelf", 20, 20000, 950}, {"cf_feedback_param_db", 0, 20, 6},
                                             {"cf_boost_db", 0, 10, 2},        {"cf_enable_fc", 0, 1, 1},
                                             {"cf_approach", 0, 1, 1},         {"cf_legacyWarping", 0, 1, 0},
                                             {"cf_targetSampleRate", 0, 2, 0}};
    std::initializer_list<HomeParameter> noRate{{"cf_enabled", 0, 1, 1},          {"cf_cutoff", 1, 2000, 700},
                                                {"cf_highshelf", 20, 20000, 950}, {"cf_feedback_param_db", 0, 20, 6},
                                                {"cf_boost_db", 0, 10, 2},        {"cf_enable_fc", 0, 1, 1},
                                                {"cf_approach", 0, 1, 1},         {"cf_legacyWarping", 0, 1, 0}};
    return std::make_unique<HomeTree>("CrossfeedState", withTargetRate ? all : noRate);
}

inline std::unique_ptr<HomeTree> makeHomePostDSPTree()
{
    return std::make_unique<HomeTree>("PostDSPEQState",
                                      std::initializer_list<HomeParameter>{{"postdsp_enabled", 0, 1, 0}});
}

/** The parameter and state models over home trees, each in its place (any may be absent). */
struct HomeModels
{
    // A null tree becomes a null place, so the position of each argument matters: to leave out the
    // correction tree, pass nullptr and keep the crossfeed tree third.
    explicit HomeModels(HomeTree* main, HomeTree* correction = nullptr, HomeTree* crossfeed = nullptr,
                        HomeTree* postDsp = nullptr)
        : parameters(ParameterTrees{
            main != nullptr ? &main->tree : nullptr, correction != nullptr ? &correction->tree : nullptr,
            crossfeed != nullptr ? &crossfeed->tree : nullptr, postDsp != nullptr ? &postDsp->tree : nullptr}),
          state(ParameterTreeAccess::of(parameters))
    {
    }
    // Must stay above state, which is initialised from it.
    ParameterModel parameters;
    StateModel state;
};
} // namespace tessaly::test
