#pragma once
// Atomic mirror of the hearing-correction tree and both hearing-profile slots. Every field is read
// and written without a lock; a copy is consistent per field only. A fresh snapshot holds the
// tree's defaults, which it takes from the engine's parameter table, where they are declared.

#include <array>
#include <atomic>
#include <cstdint>

struct ConvolutionParameterSnapshot
{
    static constexpr int numFamilies = 8; // 0 Ref, 1 Htb, 2 MsM, 3 MsS, 4 LrP, 5 LrL, 6 LrR, 7 Cr
    static constexpr int numEdges = 5;
    static constexpr int numBandParams = 18; // B0P0, B0P1, B0P2, B1P0 .. B5P2
    static constexpr int maxProfilePoints = 64;

    static constexpr const char* familyNames[numFamilies] = {"Ref", "Htb", "MsM", "MsS", "LrP", "LrL", "LrR", "Cr"};

    std::atomic<int> hearingCorrectionEnabled{};
    std::atomic<int> filterGraphData{};
    std::atomic<int> htMode{};
    std::atomic<float> htBlend{};
    std::atomic<int> htSubProfile0{};
    std::atomic<int> htSubProfile1{};
    std::atomic<int> profileCount[2] = {37, 37};
    std::atomic<float> profileFrequencies[2][maxProfilePoints] = {};
    std::atomic<float> profileLeftDb[2][maxProfilePoints] = {};
    std::atomic<float> profileRightDb[2][maxProfilePoints] = {};
    std::atomic<int> mbeSelector{};
    std::atomic<int> firSize{};
    std::atomic<int> stdHq{};
    std::atomic<int> stereoMode{};
    std::atomic<float> globCorrUp{};
    std::atomic<float> globCorrDown{};
    std::atomic<float> maxCorrDb{};
    std::atomic<float> maxStereoCorr{};
    std::atomic<float> globLrMono{};
    std::atomic<float> msBlend{};
    std::atomic<float> msAngle{};
    std::atomic<int> msMode{};
    std::atomic<float> smooth{};
    std::atomic<float> outlierThresholdDb{};
    std::atomic<int> lowFreqMode{};
    std::atomic<int> useSOSFilters{};
    std::atomic<int> sosOversample{};
    std::atomic<int> sosFreqSpacing{};
    std::atomic<int> numBand[numFamilies];
    std::atomic<float> cvBandFreq[numFamilies][numEdges];
    std::atomic<float> bandParam[numFamilies][numBandParams];
    /** Set by a producer of a snapshot ring when this snapshot asks its followers to redesign. */
    std::atomic<int> redesignRequested{0};
    /** The writes of the design inputs so far, counted by their writer after each write (see
        markDesignInputsWritten); 0 while none was counted. A copy carries the count of what it
        holds, so that copying the same inputs again can be skipped. */
    std::atomic<uint64_t> designInputsVersion{0};

    /** How a global setting of the tree is stored: a switch (on above 0.5), an index (truncated)
     *  or a level. */
    enum class GlobalKind
    {
        flag,
        index,
        level
    };

    /** A global setting: its row of the engine table (identifier and default) and its field. */
    struct GlobalField
    {
        int row;
        GlobalKind kind;
        std::atomic<int> ConvolutionParameterSnapshot::*intField;
        std::atomic<float> ConvolutionParameterSnapshot::*floatField;
    };
    static constexpr int numGlobalFields = 24; // the tree's globals but "gridWarp", which no design reads
    static const GlobalField globalFields[numGlobalFields];

    /** Defaults of the tree; profile arrays zero. */
    ConvolutionParameterSnapshot();

    ConvolutionParameterSnapshot(const ConvolutionParameterSnapshot&) = delete;
    ConvolutionParameterSnapshot& operator=(const ConvolutionParameterSnapshot&) = delete;

    /** Copies every field, one relaxed atomic load and store each; a copy handed to another thread
        is published by the hand-over's own release store. */
    void copyTo(ConvolutionParameterSnapshot& target) const;

    /** The fields a block reads (all but the design inputs below), copied as copyTo does. */
    void copySettingsTo(ConvolutionParameterSnapshot& target) const;

    /** The fields only a design reads: both profiles' points and the band families. Nothing is
        copied when the target already holds them (the same counted version). */
    void copyDesignInputsTo(ConvolutionParameterSnapshot& target) const;

    /** Counts a write of design inputs; their writer calls it after the stores. */
    void markDesignInputsWritten() noexcept { designInputsVersion.fetch_add(1, std::memory_order_release); }
};
