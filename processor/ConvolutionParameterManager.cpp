/*
 * Turns tree values, profile data and server replies into fields of the atomic snapshot from which
 * designs are made. Band values go in through updateRow and profile points through
 * setProfileSlotData. Both count their writes only after storing them, which tells copiers of the
 * snapshot to take the design inputs again. The thread in run() does the deferred work: it
 * recomputes the curves flagged in requestedCurves, then turns a set dirty flag into one
 * onSnapshotChanged call. The owner sets audioClock and starts the thread after construction, and
 * calls initializeFromVTS to replace the constructor's profiles with those stored in the tree.
 */
#include "processor/ConvolutionParameterManager.h"

#include "params/ParamFamilies.h"

#include "common/JoinThread.h"
#include "processor/AudioShadow.h"
#include "processor/HearingCorrectionParameters.h"
#include "processor/HearingProfileSlots.h"
#include "processor/ProfileBlobUtils.h"
#include "processor/ServerProfileService.h"
#include "common/ThreadPriority.h"

#include <cmath>
#include <cstring>

namespace
{
// Entry i of every level table below belongs to frequency i here, so a change of length or order
// must be made in all of them. The 37 points fit the snapshot's limit of 64 per slot.
constexpr float kGrid37[37] = {125,   250,   500,   750,   1000,  1400,  2000,  2500,  3000,  3525,
                               3800,  4000,  4200,  4800,  5000,  5550,  6000,  6200,  7000,  7750,
                               8000,  8500,  9000,  10000, 10800, 11200, 12000, 12500, 13400, 14000,
                               14500, 15000, 16000, 17000, 18000, 19000, 20000};
constexpr float kDefault1Left[37] = {31, 20, 14, 9,  14, 15, 17, 13, 13, 13, 13, 17, 12, 11, 12, 14, 18, 11, 17,
                                     18, 33, 22, 30, 22, 18, 25, 18, 25, 23, 42, 31, 41, 59, 68, 79, 76, 73};
constexpr float kDefault1Right[37] = {33, 20, 14, 9,  14, 11, 17, 13, 13, 13, 13, 17, 12, 14, 15, 14, 18, 14, 17,
                                      15, 21, 22, 22, 28, 18, 31, 18, 28, 23, 36, 38, 38, 48, 60, 71, 76, 67};
constexpr float kDefault2Left[37] = {34.204933f, 31.787146f, 27.36641f,  23.451786f, 20.609192f, 23.289505f, 23.556412f,
                                     21.82292f,  19.94884f,  21.634247f, 23.364223f, 24.653753f, 24.948952f, 26.888992f,
                                     27.682575f, 31.55807f,  36.74615f,  39.18951f,  48.111877f, 51.73314f,  52.6518f,
                                     53.87679f,  53.491856f, 52.826374f, 51.716503f, 51.377087f, 51.864586f, 53,
                                     58.820446f, 61.70876f,  63.948524f, 66.5f,      67,         68.5f,      68.5f,
                                     67.5f,      64.5f};
constexpr float kDefault2Right[37] = {
    34.318356f, 31.840036f, 27.286083f, 23.222494f, 20.206272f, 21.878244f, 22.068855f, 20.793156f,
    19.467068f, 20.489826f, 21.603275f, 22.49714f,  22.945833f, 24.992296f, 25.850124f, 29.532276f,
    34.61027f,  37.252533f, 47.301403f, 51.574574f, 52.6518f,   53.87679f,  53.491856f, 52.826374f,
    51.716503f, 51.377087f, 51.864586f, 53,         58.820446f, 61.70876f,  63.948524f, 66.5f,
    67,         68.5f,      68.5f,      67.5f,      64.5f};
constexpr float kBuiltIn1[37] = {34.817997f, 31.964815f, 26.60868f,  21.675734f, 17.701374f, 17.375954f, 18.03085f,
                                 18.577469f, 18.99798f,  19.691076f, 20.372458f, 21.000942f, 21.750591f, 23.917534f,
                                 24.531868f, 25.96902f,  27.975962f, 29.537586f, 36.873302f, 43.361916f, 45.31316f,
                                 46.63627f,  47.40741f,  47.369232f, 47.550304f, 47.9915f,   49.375813f, 50.005f,
                                 54.84339f,  58.4538f,   61.42972f,  64.527f,    67,         68.5f,      68.5f,
                                 67.5f,      64.5f};

// Builds three parallel arrays of 37 points; name and path keep the values of a fresh
// HearingProfileSlotData.
ONYR_HC::HearingProfileSlotData makeProfile(const float* left, const float* right)
{
    ONYR_HC::HearingProfileSlotData p;
    for (int i = 0; i < 37; ++i)
    {
        p.frequencies.add(kGrid37[i]);
        p.leftEarDb.add(left[i]);
        p.rightEarDb.add(right[i]);
    }
    return p;
}

// Yields exactly n values: a longer array is cut and a shorter one filled with zeros, so three
// calls with the same n give the encoder equal lengths.
std::vector<float> toVector(const juce::Array<float>& a, int n)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i < a.size() ? a[i] : 0.0f);
    return v;
}

// Handed to completeDefaults in initializeFromVTS as the source of blob text for the default
// profiles.
juce::String defaultBlob(int which)
{
    const auto p = ConvolutionParameterManager::defaultProfile(which);
    return ProfileBlobUtils::encode(toVector(p.frequencies, 37), toVector(p.leftEarDb, 37), toVector(p.rightEarDb, 37));
}
} // namespace

ONYR_HC::HearingProfileSlotData ConvolutionParameterManager::defaultProfile(int which)
{
    // Only 2 selects the second pair of tables; any other number gives the first.
    return which == 2 ? makeProfile(kDefault2Left, kDefault2Right) : makeProfile(kDefault1Left, kDefault1Right);
}

ONYR_HC::HearingProfileSlotData ConvolutionParameterManager::builtInSlot1()
{
    // One table serves both ears, so this profile is the same left and right.
    return makeProfile(kBuiltIn1, kBuiltIn1);
}

ConvolutionParameterManager::ConvolutionParameterManager() : juce::Thread("ConvolutionParameterManager")
{
    // Both slots hold usable points before any tree is read. The thread is not started here, so
    // its owner can still set audioClock first.
    setProfileSlotData(0, defaultProfile(1));
    setProfileSlotData(1, builtInSlot1());
}

ConvolutionParameterManager::~ConvolutionParameterManager()
{
    // The flag goes up before the wake-up: a thread woken first could find it still down and wait
    // another round. The join comes before any member is destroyed, since run() uses the snapshot,
    // the curve service and the callbacks.
    stopRequested.store(true);
    notify();
    joinThread(*this);
    // From here a server reply still on its way gets null from its weak reference and returns
    // without touching the manager or the tree.
    masterReference.clear();
}

void ConvolutionParameterManager::run()
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::design, getThreadName().toStdString());
    // A change notifies the thread, which answers it at once; without one the thread only looks
    // now and then, rather than waking a hundred times a second with nothing to do.
    constexpr int quietRoundMs = 500;
    while (!stopRequested.load() && !threadShouldExit())
    {
        {
            const ThreadPriority::WakeWithoutPreempting aside; // a change may come from an audio block
            wait(quietRoundMs);
        }
        // Checked again after the wait, so that a stop request starts no further curve work or
        // callback.
        if (stopRequested.load())
            break;
        {
            // A curve is a few hundred microseconds of work, kept off the audio thread's core
            // while a block runs there.
            const AudioShadow shadow(audioClock, nullptr, nullptr);
            recomputeRequestedFamilyCurves();
        }
        // The flag is taken before the callback runs, so a change asked for during the callback
        // gets a callback of its own.
        if (dirty.exchange(false) && onSnapshotChanged)
        {
            // An exception from the callback is dropped here, so the loop goes on serving later
            // changes.
            try
            {
                onSnapshotChanged();
            }
            catch (...)
            {
            }
        }
    }
}

void ConvolutionParameterManager::requestSnapshotChangedCallback()
{
    // Set before the notify: in the other order the thread could wake, see no change and wait out
    // the quiet round.
    dirty.store(true);
    notify();
}

int ConvolutionParameterManager::familyOfRow(int32_t row)
{
    // Each family covers rowsPerBandFamily rows from its first one, the end excluded. The global
    // settings lie in no such range and give -1.
    for (int f = 0; f < ConvolutionParameterSnapshot::numFamilies; ++f)
        if (row >= ParamFamilies::bandFamilies[f]
            && row < ParamFamilies::bandFamilies[f] + ParamFamilies::rowsPerBandFamily)
            return f;
    return -1;
}

int ConvolutionParameterManager::familyOfIdentifier(const juce::String& id)
{
    return familyOfRow(onyr_param_find(id.toRawUTF8()));
}

bool ConvolutionParameterManager::updateConvolutionParameters(const juce::String& id, float value)
{
    return updateRow(onyr_param_find(id.toRawUTF8()), value);
}

bool ConvolutionParameterManager::updateRow(int32_t row, float value)
{
    using GlobalKind = ConvolutionParameterSnapshot::GlobalKind;
    for (const auto& g : ConvolutionParameterSnapshot::globalFields)
    {
        if (g.row != row)
            continue;
        // The kind decides which member pointer is used: flag and index entries carry intField,
        // level entries floatField, and the other pointer is null. A flag of exactly 0.5 is off,
        // and an index of 2.9 becomes 2.
        switch (g.kind)
        {
            case GlobalKind::flag: (snapshot.*g.intField).store(value > 0.5f ? 1 : 0); break;
            case GlobalKind::index: (snapshot.*g.intField).store((int) std::trunc(value)); break;
            case GlobalKind::level: (snapshot.*g.floatField).store(value); break;
        }
        // Globals need no count of design inputs, as copySettingsTo copies them every time.
        return true;
    }

    const int f = familyOfRow(row);
    if (f < 0)
        return false;
    // A family's rows: its band count, its crossover frequencies, then each band's parameters.
    const int place = row - ParamFamilies::bandFamilies[f];
    if (place == 0)
    {
        // Truncated, then held to 1..6: 3.8 gives 3 bands, 0.4 gives 1 and 9 gives 6.
        const int n = std::min((int) std::trunc(value), 6);
        snapshot.numBand[f].store(n <= 1 ? 1 : n);
    }
    else if (place <= ParamFamilies::crossovers)
        snapshot.cvBandFreq[f][place - 1].store(value > 20000.0f ? 20000.0f : (value < 20.0f ? 20.0f : value));
    else
        snapshot.bandParam[f][place - 1 - ParamFamilies::crossovers].store(
            value > 1.0f ? 1.0f : (value < 0.0f ? 0.0f : value));
    // Without this count copyDesignInputsTo would find the target's version unchanged and skip the
    // new band values.
    snapshot.markDesignInputsWritten();
    return true;
}

MBECurveService::BandParams ConvolutionParameterManager::buildBandParamsForFamily(int f) const
{
    MBECurveService::BandParams p;
    if (f < 0 || f >= ConvolutionParameterSnapshot::numFamilies)
        return p;
    p.numBands = snapshot.numBand[f].load();
    for (int e = 0; e < 5; ++e)
        p.edgeFreqs[(size_t) e] = snapshot.cvBandFreq[f][e].load();
    // Three values per band lie side by side: band 2 reads entries 6, 7 and 8. All six bands are
    // filled whatever numBands says.
    for (int b = 0; b < 6; ++b)
    {
        p.levels[(size_t) b] = snapshot.bandParam[f][b * 3].load();
        p.lowerShapes[(size_t) b] = snapshot.bandParam[f][b * 3 + 1].load();
        p.upperShapes[(size_t) b] = snapshot.bandParam[f][b * 3 + 2].load();
    }
    return p;
}

void ConvolutionParameterManager::recomputeAllFamilyCurves()
{
    // Computes every family whether asked for or not, and leaves the bits in requestedCurves
    // alone.
    for (int f = 0; f < ConvolutionParameterSnapshot::numFamilies; ++f)
        curveService.recomputeCurve(f, buildBandParamsForFamily(f));
}

void ConvolutionParameterManager::requestFamilyCurve(int family)
{
    if (family < 0 || family >= ConvolutionParameterSnapshot::numFamilies)
        return;
    // The caller stores the new value before this bit is set, so whoever takes the bit reads that
    // value or a newer one. No notify is sent, so on other threads the curve may wait for the rest
    // of the quiet round.
    requestedCurves.fetch_or(1u << family);
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
        recomputeRequestedFamilyCurves();
}

void ConvolutionParameterManager::recomputeRequestedFamilyCurves()
{
    // Taking all bits at once gives each request to one caller, the message thread or run(). A bit
    // set after the exchange stays for the next call. For example, 0b101 recomputes families 0 and
    // 2.
    const uint32_t families = requestedCurves.exchange(0);
    for (int f = 0; f < ConvolutionParameterSnapshot::numFamilies; ++f)
        if ((families & (1u << f)) != 0)
            curveService.recomputeCurve(f, buildBandParamsForFamily(f));
}

// Storing points does not ask for a redesign; callers do that themselves, as
// loadServerProfileToSlot does through requestSnapshotChangedCallback.
void ConvolutionParameterManager::setProfileSlotData(int slot, const ONYR_HC::HearingProfileSlotData& p)
{
    if (slot != 0 && slot != 1)
        return;
    const int n = std::min({p.frequencies.size(), p.leftEarDb.size(), p.rightEarDb.size()});
    if (n <= 0)
    {
        // A count of zero marks the slot empty while its old points stay in place. The count is
        // copied with the settings, so the design inputs need no new version.
        snapshot.profileCount[slot].store(0);
        return;
    }
    const int count = std::min(n, ConvolutionParameterSnapshot::maxProfilePoints);
    snapshot.profileCount[slot].store(count);
    // Writes all 64 places and zeroes those past the count, so a shorter profile leaves nothing of
    // a longer one behind.
    for (int i = 0; i < ConvolutionParameterSnapshot::maxProfilePoints; ++i)
    {
        const bool in = i < count;
        snapshot.profileFrequencies[slot][i].store(in ? p.frequencies[i] : 0.0f);
        snapshot.profileLeftDb[slot][i].store(in ? p.leftEarDb[i] : 0.0f);
        snapshot.profileRightDb[slot][i].store(in ? p.rightEarDb[i] : 0.0f);
    }
    snapshot.markDesignInputsWritten();
}

juce::String ConvolutionParameterManager::blobOf(const ONYR_HC::HearingProfileSlotData& p)
{
    const int n = std::min({p.frequencies.size(), p.leftEarDb.size(), p.rightEarDb.size()});
    return ProfileBlobUtils::encode(toVector(p.frequencies, std::max(n, 0)), toVector(p.leftEarDb, std::max(n, 0)),
                                    toVector(p.rightEarDb, std::max(n, 0)));
}

void ConvolutionParameterManager::setProfileSlotDataWithPersistence(int slot, const ONYR_HC::HearingProfileSlotData& p,
                                                                    juce::AudioProcessorValueTreeState& tree)
{
    // The snapshot keeps at most 64 points, while the blob holds every complete one: a profile of
    // 100 points is stored whole but played from its first 64.
    setProfileSlotData(slot, p);
    HearingProfileSlots(tree, nullptr).storeLocal(slot, blobOf(p), p.name, p.path);
}

void ConvolutionParameterManager::loadProfileFromVTS(int slot, juce::AudioProcessorValueTreeState& tree)
{
    const HearingProfileSlots slots(tree, nullptr);
    // With no blob, an empty one or one that fails to decode, the slot keeps the points it has.
    if (!slots.hasBlob(slot))
        return;
    const auto text = slots.blob(slot);
    std::vector<float> f, l, r;
    if (text.isEmpty() || !ProfileBlobUtils::decode(text, f, l, r))
        return;
    ONYR_HC::HearingProfileSlotData p;
    p.name = slots.name(slot);
    p.path = slots.path(slot);
    // The number of frequencies sets the length; an ear with fewer levels gets 0 for the rest.
    for (size_t i = 0; i < f.size(); ++i)
    {
        p.frequencies.add(f[i]);
        p.leftEarDb.add(i < l.size() ? l[i] : 0.0f);
        p.rightEarDb.add(i < r.size() ? r[i] : 0.0f);
    }
    setProfileSlotData(slot, p);
}

void ConvolutionParameterManager::initializeFromVTS(juce::AudioProcessorValueTreeState& tree)
{
    HearingProfileSlots slots(tree, nullptr);
    // Runs before the loads, so that they read whatever defaults it has put into the tree.
    slots.completeDefaults(defaultBlob);
    loadProfileFromVTS(0, tree);
    loadProfileFromVTS(1, tree);
    for (int s = 0; s < HearingProfileSlots::numSlots; ++s)
    {
        const auto ref = slots.reference(s);
        // A slot with a server reference but no points of its own is fetched; until the reply
        // comes it plays what the snapshot already holds.
        if (ref.isNotEmpty() && slots.blob(s).isEmpty())
            loadServerProfileToSlot(s, ref, tree);
    }
    recomputeAllFamilyCurves();
}

void ConvolutionParameterManager::loadServerProfileToSlot(int slot, const juce::String& id,
                                                          juce::AudioProcessorValueTreeState& tree)
{
    if (id.isEmpty())
        return;
    HearingProfileSlots(tree, nullptr).makeAverage(slot, id);

    juce::WeakReference<ConvolutionParameterManager> weak(this);
    juce::AudioProcessorValueTreeState* treePtr = &tree;
    // needs no guard: the tree is the processor's, which goes with the manager that is asked first
    ServerProfileService::getInstance().getProfileAsync(
        id, [weak, slot, treePtr](bool ok, const ONYR_HC::HearingProfileSlotData& p, const juce::String& error) {
            // The reply may come after the manager is gone, so this check precedes any use of
            // treePtr.
            auto* manager = weak.get();
            if (manager == nullptr)
                return;
            HearingProfileSlots slots(*treePtr, nullptr);
            if (!ok)
            {
                // A failed fetch only records its message; the slot's points stay as they were and
                // no redesign is asked for.
                slots.setFetchStatus("error:" + error);
                return;
            }
            // The points are stored before the callback is requested, so the redesign it leads to
            // reads the new profile.
            manager->setProfileSlotData(slot, p);
            slots.setName(slot, p.name);
            slots.setFetchStatus("success:" + p.name);
            manager->requestSnapshotChangedCallback();
            if (manager->onProfileLoaded)
                manager->onProfileLoaded();
        });
}
