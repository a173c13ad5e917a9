#pragma once
// The one door through which views, previews and the widget kit reach the parameters: a model
// over the four parameter trees that gives each row's handle (common/ParameterHandle.h) by its
// typed id (Param::drive), made once from the tree its row names. The processor builds one over
// its own trees (ProcessorModels::parameters); a preview or a test builds one over trees of its
// own. A text names no parameter here: code that has only a text asks Param::find for the id.
//
// A model fails where it is wrong, never empty in silence: a tree given in another tree's place
// (one that holds a row of another tree) fails when the model is built, and asking for a row that
// its tree does not hold fails at the asking. Both throw ParameterModel::Fault after a debug
// assertion.

#include "common/ParameterHandle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <stdexcept>
#include <vector>

/** The four parameter trees of one processor, each in the place of the tree column its rows
    name (ONYR_TREE_MAIN .. ONYR_TREE_POST_DSP). A test may give only the trees it has. */
struct ParameterTrees
{
    juce::AudioProcessorValueTreeState* main = nullptr;
    juce::AudioProcessorValueTreeState* correction = nullptr;
    juce::AudioProcessorValueTreeState* crossfeed = nullptr;
    juce::AudioProcessorValueTreeState* postEq = nullptr;

    /** The tree of a tree column; null for one not given or a column out of range. */
    juce::AudioProcessorValueTreeState* ofColumn(int32_t tree) const noexcept;
};

class ParameterModel
{
public:
    /** A tree in the wrong place, or a row asked of a model whose tree does not hold it. */
    class Fault : public std::logic_error
    {
    public:
        using std::logic_error::logic_error;
    };

    /** Over the given trees; throws Fault when a tree holds a row of another tree. */
    explicit ParameterModel(ParameterTrees trees);

    ParameterModel(const ParameterModel&) = delete;
    ParameterModel& operator=(const ParameterModel&) = delete;

    /** The handle of that parameter; throws Fault when the model's tree for its row does not
        hold it (or the model was given no such tree). */
    const ParameterHandle& handle(ParamId id) const;
    /** The model's tree for the row holds it. */
    bool holds(ParamId id) const noexcept;
    /** The model stands on a tree of that column (ONYR_TREE_MAIN .. ONYR_TREE_POST_DSP). */
    bool hasTree(int32_t treeColumn) const noexcept { return treeSet.ofColumn(treeColumn) != nullptr; }
    /** Which tree of that column the model stands on, as an identity alone (null for none): two
        models over the same tree give the same identity. It is no way to the tree. */
    const void* treeIdentity(int32_t treeColumn) const noexcept { return treeSet.ofColumn(treeColumn); }
    /** The handle of that parameter, or an empty one where the model's tree lacks it (a view over
        the partial trees of a preview or a test binds nothing there). */
    const ParameterHandle& heldHandle(ParamId id) const noexcept { return handles[(size_t) id.row()]; }

    /** Shorthands of the handle's own members. */
    juce::RangedAudioParameter* parameter(ParamId id) const { return handle(id).parameter(); }
    std::atomic<float>* raw(ParamId id) const { return handle(id).raw(); }
    float value(ParamId id) const { return handle(id).value(); }
    bool isOn(ParamId id) const { return handle(id).isOn(); }
    void set(ParamId id, float plainValue) const { handle(id).set(plainValue); }

    /** Hears every change of those parameters (on the changing thread) while the returned
        listening lives. */
    [[nodiscard]] ParameterListening listen(std::initializer_list<ParamId> ids, ParameterListener& listener) const;

    /** Every tree's whole state, each written as the tree's own binary stream, in the order of the
        tree columns (an empty block for a tree the model lacks), for what saves the listener's
        settings and puts them back as they were (a walkthrough). */
    using SavedStates = std::array<juce::MemoryBlock, 4>;
    SavedStates saveStates() const;
    /** Puts saved states back: each tree whose block is not empty and reads as a state. The main
        tree keeps the current values (or the absence) of the named state properties. */
    void restoreStates(const SavedStates& saved, const std::vector<juce::Identifier>& keptMainProperties) const;
    /** Every parameter of the processors the trees belong to (each processor once) to its
        default, telling the host, but the one named. */
    void resetToDefaults(ParamId except) const;

    /** The interface language, the main tree's "current_language" (0 English .. 6); 0 without
        it. */
    int language() const;
    /** Sets the interface language (an index outside 0 .. 6 changes nothing), telling the host. */
    void setLanguage(int index) const;

private:
    // The trees below the views: the formats of services/ and the processor's parts (common/ParameterTreeAccess.h).
    friend class ParameterTreeAccess;

    ParameterTrees treeSet;
    std::vector<ParameterHandle> handles; // one per row of the table, in row order
    juce::RangedAudioParameter* languageParameter = nullptr;
};
