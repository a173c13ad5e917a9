/*
 * Derives the hearing test's stimulus tables from one list of 37 frequencies, the name prefixes of
 * each set and the part-two groups of each choice. The first call of a public getter builds both
 * sets inside one Tables object, and each getter returns a copy of its row or matrix. The order of
 * entries is fixed by partOne and matrix, their texts by resourceNameFor and displayNameFor. Since
 * a position in a row is the FD sample number, reordering a loop or a group here renumbers
 * stimuli.
 */
#include "processor/hearingtest/Sounds.h"

#include <array>
#include <set>
#include <string>

namespace
{
// The position in the stimuli array is the stimulus number, which the pure names carry. Lookups by
// it are unchecked, so callers must stay within 1-37.
struct Stimulus
{
    int frequency;
    // Number written into pulsed names and into unpulsed enhanced ones. It equals the stimulus
    // number up to 17 and runs ahead after that: stimulus 18 has 19 here.
    int pulsedNumber;
    // When false, the two enhanced kinds fall back to the pure or pulsed recording.
    bool enhancedForm;
};

// Stimulus numbers 1-37 (index 0 unused): 1-16 part one, 17-37 part two.
constexpr std::array<Stimulus, 38> stimuli{{
    {0, 0, false},      {1000, 1, false},   {125, 2, false},    {500, 3, false},    {250, 4, false},
    {10000, 5, false},  {2000, 6, true},    {4000, 7, true},    {6000, 8, true},    {8000, 9, false},
    {9000, 10, false},  {11200, 11, false}, {12500, 12, false}, {20000, 13, false}, {14000, 14, false},
    {18000, 15, false}, {16000, 16, false}, {3525, 17, true},   {3800, 19, true},   {4200, 21, true},
    {3000, 23, true},   {4800, 26, true},   {5000, 28, true},   {2500, 29, true},   {5550, 31, true},
    {6200, 36, false},  {7000, 41, false},  {750, 42, false},   {1400, 44, true},   {7750, 45, false},
    {8500, 46, false},  {13400, 49, false}, {14500, 51, false}, {15000, 52, false}, {17000, 54, false},
    {19000, 56, false}, {10800, 58, false}, {12000, 59, false},
}};

// The frequency field of the pulsed resource names of stimulus 13 is 19958, not 20000.
int pulsedFrequencyField(int number)
{
    return number == 13 ? 19958 : stimuli[static_cast<size_t>(number)].frequency;
}

// The values index the part-one arrays and the loops cast 0-3 to them, so they must stay
// consecutive from 0. Pulsed enhanced with choice 3, for example, is matrix row 7 * 3 + 3 = 24.
enum Kind
{
    pure = 0,
    pulsed = 1,
    enhanced = 2,
    pulsedEnhanced = 3
};

struct Prefixes
{
    const char* right;
    const char* left;
    const char* pulsedRight;
    const char* pulsedLeft;
};
constexpr Prefixes tonePrefixes{"rfdsample", "lfdsample", "prf_", "plf_"};
constexpr Prefixes noisePrefixes{"rfnsample", "lfnsample", "prn_", "pln_"};

// Part-two groups of stimulus numbers per choice 0-6; each group is laid out for the right ear,
// then in the same order for the left ear.
const std::array<std::vector<std::vector<int>>, 7>& partTwoGroups()
{
    // Choice 1 has a single group of four, so its rows hold 33 + 2 * 4 = 41 entries: FD 33-36 for
    // the right ear and 37-40 for the left. Choice 0 has 18 numbers and gives 33 + 2 * 18 = 69.
    static const std::array<std::vector<std::vector<int>>, 7> groups{{
        {{17, 18, 19, 20, 21, 23, 24, 25, 26, 27}, {28, 30, 31, 33, 34, 35, 36, 37}},
        {{20, 23, 27, 28}},
        {{17, 21, 26, 30, 31, 32, 35, 36}},
        {{17, 20, 21, 23, 26, 27}, {28, 30, 31, 32, 35, 36}},
        {{18, 22, 24, 25, 29, 30}, {31, 33, 34, 35, 36, 37}},
        {{18, 20, 22, 23, 24, 25, 27, 28}, {29, 30, 31, 33, 34, 35, 36, 37}},
        {{17, 18, 19, 21, 24, 25, 26}, {30, 31, 33, 34, 35, 36, 37}},
    }};
    return groups;
}

// Right-ear tone names of stimulus 18 show the four patterns: "rfdsample18_3800_wav",
// "prf_19_3800_wav", "rfdsample19_3800_enhanced_wav" and "prf_3800_enhanced_wav". The last one
// carries no number at all.
std::string resourceNameFor(const Prefixes& prefixes, Kind kind, int number, bool right)
{
    const auto& s = stimuli[static_cast<size_t>(number)];
    const std::string plain = right ? prefixes.right : prefixes.left;
    const std::string pulse = right ? prefixes.pulsedRight : prefixes.pulsedLeft;
    const auto hz = std::to_string(s.frequency);
    const auto pureName = plain + std::to_string(number) + "_" + hz + "_wav";
    const auto pulsedName =
        pulse + std::to_string(s.pulsedNumber) + "_" + std::to_string(pulsedFrequencyField(number)) + "_wav";
    switch (kind)
    {
        case pure: return pureName;
        case pulsed: return pulsedName;
        case enhanced:
            return s.enhancedForm ? plain + std::to_string(s.pulsedNumber) + "_" + hz + "_enhanced_wav" : pureName;
        case pulsedEnhanced: return s.enhancedForm ? pulse + hz + "_enhanced_wav" : pulsedName;
    }
    return pureName;
}

// The frequency has to come first, directly before "Hz", because it is read back from this text.
// "Enhanced" is added under the same condition as in resourceNameFor, so a stimulus that falls
// back is not labelled as enhanced.
juce::String displayNameFor(Kind kind, int number, bool right, bool baseline)
{
    const auto& s = stimuli[static_cast<size_t>(number)];
    juce::String name = juce::String(s.frequency) + "Hz " + (right ? "Right" : "Left");
    if (baseline)
        name << " Baseline";
    if (kind == pulsed || kind == pulsedEnhanced)
        name << " Pulsed";
    if ((kind == enhanced || kind == pulsedEnhanced) && s.enhancedForm)
        name << " Enhanced";
    return name;
}

// Every table of both sets, built once; resource names point into the pool.
struct Tables
{
    // A set keeps its nodes in place as it grows, so the pointers that entry takes stay valid; a
    // growing vector of strings could move the characters.
    std::set<std::string> namePool;
    std::array<Sounds::Row, 4> tonePartOne;
    std::array<Sounds::Row, 4> noisePartOne;
    Sounds::Matrix toneMatrix;
    Sounds::Matrix noiseMatrix;

    Tables()
    {
        for (int kind = 0; kind < 4; ++kind)
        {
            tonePartOne[static_cast<size_t>(kind)] = partOne(tonePrefixes, static_cast<Kind>(kind));
            noisePartOne[static_cast<size_t>(kind)] = partOne(noisePrefixes, static_cast<Kind>(kind));
        }
        // Needs the part-one rows filled above, since each matrix row starts as a copy of one of
        // them.
        toneMatrix = matrix(tonePrefixes, tonePartOne);
        noiseMatrix = matrix(noisePrefixes, noisePartOne);
    }

    BinarySampleMapping entry(const Prefixes& prefixes, Kind kind, int number, bool right, bool baseline)
    {
        BinarySampleMapping e;
        e.displayName = displayNameFor(kind, number, right, baseline);
        // For a repeated name insert returns the string already there, so the two left baselines,
        // for example, share one pointer.
        e.resourceName = namePool.insert(resourceNameFor(prefixes, kind, number, right)).first->c_str();
        return e;
    }

    Sounds::Row partOne(const Prefixes& prefixes, Kind kind)
    {
        Sounds::Row row;
        row.reserve(Sounds::partOneLength);
        // FD 0-2: the 1000 Hz baseline, left, right, left again.
        row.push_back(entry(prefixes, kind, 1, false, true));
        row.push_back(entry(prefixes, kind, 1, true, true));
        row.push_back(entry(prefixes, kind, 1, false, true));
        // Gives FD 3-9 right and 10-16 left for stimuli 2-8, then 17-24 right and 25-32 left for
        // stimuli 9-16.
        for (const auto& [first, last] : {std::pair{2, 8}, std::pair{9, 16}})
            for (const bool right : {true, false})
                for (int n = first; n <= last; ++n)
                    row.push_back(entry(prefixes, kind, n, right, false));
        jassert(row.size() == static_cast<size_t>(Sounds::partOneLength));
        return row;
    }

    Sounds::Matrix matrix(const Prefixes& prefixes, const std::array<Sounds::Row, 4>& partOnes)
    {
        Sounds::Matrix rows;
        rows.reserve(Sounds::numRows);
        for (int kind = 0; kind < 4; ++kind)
            for (const auto& groups : partTwoGroups())
            {
                auto row = partOnes[static_cast<size_t>(kind)];
                for (const auto& group : groups)
                    for (const bool right : {true, false})
                        for (const int n : group)
                            row.push_back(entry(prefixes, static_cast<Kind>(kind), n, right, false));
                rows.push_back(std::move(row));
            }
        return rows;
    }
};

const Tables& tables()
{
    // A local static is initialised once even when several threads arrive together, and afterwards
    // the tables are only read, so no lock is needed.
    static const Tables built;
    return built;
}
} // namespace

Sounds::Row Sounds::getPartOnePureMatrix()
{
    return tables().tonePartOne[pure];
}
Sounds::Row Sounds::getPulsedPartOnePure()
{
    return tables().tonePartOne[pulsed];
}
Sounds::Row Sounds::getPartOneEnhanced()
{
    return tables().tonePartOne[enhanced];
}
Sounds::Row Sounds::getPulsedPartOneEnhanced()
{
    return tables().tonePartOne[pulsedEnhanced];
}
Sounds::Row Sounds::getNoisePartOnePureMatrix()
{
    return tables().noisePartOne[pure];
}
Sounds::Row Sounds::getNoisePulsedPartOnePure()
{
    return tables().noisePartOne[pulsed];
}
Sounds::Row Sounds::getNoisePartOneEnhanced()
{
    return tables().noisePartOne[enhanced];
}
Sounds::Row Sounds::getNoisePulsedPartOneEnhanced()
{
    return tables().noisePartOne[pulsedEnhanced];
}
Sounds::Matrix Sounds::buildFDSampleDataMatrix()
{
    return tables().toneMatrix;
}
Sounds::Matrix Sounds::buildNoiseFDSampleDataMatrix()
{
    return tables().noiseMatrix;
}
