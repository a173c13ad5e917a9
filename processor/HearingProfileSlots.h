#pragma once
// The two hearing-profile slots of the hearing correction as one typed model over the
// hearing-correction tree and its processor: what each slot holds (a name, the library path of a
// profile file, the web-service reference of an average, the stored points), the choice of a
// profile into a slot, its reload from the tree, its hand-over to the design thread and the
// notices that a slot changed (Watch). It is the only reader and writer of the slots: the views,
// the preset code, the migrations and the correction's parameter manager all go through it, in the
// tree and in preset elements (the EQ_PARAMS element of a preset file carries a slot's four
// attributes under the same names).
//
// The slots live as the tree's state properties "htProfile<n>Name", "htProfile<n>Path",
// "htProfile<n>Ref" and "profile<n>_blob" (n = 0 or 1), which the state blob and the preset files
// carry as they are; key() is the one place these names are built, and no code outside the
// processor names them. A model is a view of the tree, cheap to make. Message thread.

#include "common/ParameterModel.h"
#include "processor/HearingProfileSlotData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class ConvolutionProcessor;

class HearingProfileSlots
{
public:
    static constexpr int numSlots = 2;

    /** What a slot keeps in the tree. */
    enum class Field
    {
        name, // "htProfile<n>Name": the profile's name as the views show it
        path, // "htProfile<n>Path": the library path of a profile file, empty for an average
        ref,  // "htProfile<n>Ref": the web-service reference of an average, empty for a file
        blob  // "profile<n>_blob": the points of a profile file, empty for an average
    };

    /** The tree property of a slot's field; a slot other than 0 counts as slot 1. */
    static juce::Identifier key(Field field, int slot);
    /** True for any of the eight slot properties. */
    static bool isSlotProperty(const juce::Identifier& property);
    /** True for the name of either slot, the property a caption follows. */
    static bool isNameProperty(const juce::Identifier& property);
    /** The eight slot properties in the order preset elements carry them: both paths, both names,
     *  both references, both blobs. */
    static const std::array<juce::Identifier, 8>& presetOrder();
    /** The tree property that tells how the latest fetch of an average went ("success:<name>",
     *  "error:<text>", empty). */
    static const juce::Identifier& fetchStatusKey();

    /** What a slot keeps, as the tree and a preset element hold it (missing reads as empty). */
    struct Stored
    {
        juce::String name;
        juce::String path;
        juce::String reference;
        juce::String blob;
        bool hasBlob = false; // the blob is there (it may be empty)
    };

    // ---- preset elements ----------------------------------------------------------------------
    /** A slot as an element holds it. */
    static Stored storedIn(const juce::XmlElement& element, int slot);
    /** True when the element holds the blob of either slot. */
    static bool holdsAnyBlob(const juce::XmlElement& element);
    /** A profile file's slot written into an element: its blob, name, path and an empty
     *  reference, in that order. */
    static void writeLocal(juce::XmlElement& element, int slot, const ONYR_HC::HearingProfileSlotData& profile);
    /** Replaces the blob of a slot in an element. */
    static void replaceBlob(juce::XmlElement& element, int slot, const juce::String& blob);
    /** The slot whose path an attribute of that name holds; none for any other name. */
    static std::optional<int> pathSlotOf(const juce::String& attributeName);

    // ---- the tree -----------------------------------------------------------------------------
    /** The slots of the tree; correction is its processor, null where there is none (a preview),
     *  when the tree alone is written. Both must outlive the model. */
    HearingProfileSlots(juce::AudioProcessorValueTreeState& tree, ConvolutionProcessor* correction);
    /** Over the model's hearing-correction tree (a model without one fails: ParameterModel::Fault). */
    HearingProfileSlots(const ParameterModel& parameters, ConvolutionProcessor* correction);

    juce::String name(int slot) const;
    juce::String path(int slot) const;
    juce::String reference(int slot) const;
    juce::String blob(int slot) const;
    bool hasBlob(int slot) const;

    /** The name a slot shows: a fetched average's, or a picture's. */
    void setName(int slot, const juce::String& name);
    /** How the latest fetch of an average went ("success:<name>", "error:<text>"; empty clears it). */
    void setFetchStatus(const juce::String& status);

    /** A profile file's points persisted into the slot: no reference, then its blob, name and path,
     *  each written once. The design thread is not told (see chooseFile). */
    void storeLocal(int slot, const juce::String& blob, const juce::String& name, const juce::String& path);
    /** The slot becomes the web-service average of the reference: reference, then empty path and
     *  blob. */
    void makeAverage(int slot, const juce::String& reference);
    /** The properties a fresh tree lacks, with the defaults of the two factory profiles; an average's
     *  blob emptied; the fetch status cleared. defaultBlob gives the blob of factory profile 1 or 2. */
    void completeDefaults(const std::function<juce::String(int which)>& defaultBlob);

    /** A profile read from a file: the slot keeps its points, name and path and no reference, the
     *  design thread receives both slots and a redesign is asked for. */
    void chooseFile(int slot, const ONYR_HC::HearingProfileSlotData& profile);

    /** An average of the web service: the slot names it by its reference and name, with no path
     *  and no stored points (a load fetches them again). */
    void nameAverage(int slot, const juce::String& reference, const juce::String& averageName);

    /** The fetched points of the average a slot names, handed to the design thread with a
     *  redesign. */
    void installAverage(int slot, const ONYR_HC::HearingProfileSlotData& fetched);

    /** Both slots read again from the tree and handed to the design thread (with a redesign when
     *  asked for); then the processor's owner hears of it. Nothing without a processor. */
    void reload(bool redesign);

    /** Takes over the slot properties a preset element carries: the fetch status is cleared, a slot
     *  whose stored blob is present but cannot be read is left as it is, an average named without
     *  points is fetched, and both slots are reloaded without a redesign. */
    void restore(const juce::XmlElement& element);
    /** restore, with the slot taking the profile as it is given in place of what the element holds
     *  for it (a preset this machine made from that profile): its points, name and path and no
     *  reference, written once, and its points handed to the design thread as they are. */
    void restore(const juce::XmlElement& element, int slot, const ONYR_HC::HearingProfileSlotData& profile);

    /** While one lives, every write of a value a slot keeps, through any slots model on this
     *  thread, is told to it in order, whether the value changed or not (a Watch hears only
     *  changes): what shows that a value is written once. */
    class WriteLog
    {
    public:
        WriteLog();
        ~WriteLog();
        WriteLog(const WriteLog&) = delete;
        WriteLog& operator=(const WriteLog&) = delete;

        /** Every (slot, value) written since the log began or was last cleared. */
        const std::vector<std::pair<int, Field>>& writes() const noexcept { return written; }
        void clear() noexcept { written.clear(); }

    private:
        friend class HearingProfileSlots;
        std::vector<std::pair<int, Field>> written;
        WriteLog* outer;
    };

    /** Tells its owner when a value a slot keeps changes, on the thread that changed it (the
     *  message thread). */
    class Watch : private juce::ValueTree::Listener
    {
    public:
        /** slot: 0 or 1; field: the value that changed. */
        using Changed = std::function<void(int slot, Field field)>;
        Watch(juce::AudioProcessorValueTreeState& tree, Changed changed);
        Watch(const ParameterModel& parameters, Changed changed);
        ~Watch() override;
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property) override;

        juce::ValueTree& state;
        Changed changed;
    };

private:
    /** The one write of a slot's value into the tree (told to the write log that lives). */
    static void write(juce::ValueTree& state, Field field, int slot, const juce::String& value);

    struct Given
    {
        int slot = 0;
        const ONYR_HC::HearingProfileSlotData& profile;
    };
    void restoreFrom(const juce::XmlElement& element, const Given* given);

    juce::AudioProcessorValueTreeState& tree;
    ConvolutionProcessor* correction;
};
