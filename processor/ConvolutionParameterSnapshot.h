#pragma once
// Atomic mirror of the hearing-correction tree and both hearing-profile slots. Every field is read
// and written without a lock; a copy is consistent per field only.

#include <array>
#include <atomic>

struct ConvolutionParameterSnapshot
{
    static constexpr int numFamilies = 8; // 0 Ref, 1 Htb, 2 MsM, 3 MsS, 4 LrP, 5 LrL, 6 LrR, 7 Cr
    static constexpr int numEdges = 5;
    static constexpr int numBandParams = 18; // B0P0, B0P1, B0P2, B1P0 .. B5P2
    static constexpr int maxProfilePoints = 64;

    static constexpr const char* familyNames[numFamilies] = {"Ref", "Htb", "MsM", "MsS", "LrP", "LrL", "LrR", "Cr"};

    std::atomic<int> hearingCorrectionEnabled{1};
    std::atomic<int> filterGraphData{0};
    std::atomic<int> htMode{1};
    std::atomic<float> htBlend{0.3780113f};
    std::atomic<int> htSubProfile0{1};
    std::atomic<int> htSubProfile1{1};
    std::atomic<int> profileCount[2] = {37, 37};
    std::atomic<float> profileFrequencies[2][maxProfilePoints] = {};
    std::atomic<float> profileLeftDb[2][maxProfilePoints] = {};
    std::atomic<float> profileRightDb[2][maxProfilePoints] = {};
    std::atomic<int> mbeSelector{0};
    std::atomic<int> firSize{2};
    std::atomic<int> stdHq{1};
    std::atomic<int> stereoMode{2};
    std::atomic<float> globCorrUp{0.43284407f};
    std::atomic<float> globCorrDown{0.19498134f};
    std::atomic<float> maxCorrDb{60.936726f};
    std::atomic<float> maxStereoCorr{67.57776f};
    std::atomic<float> globLrMono{0.8f};
    std::atomic<float> msBlend{0.11f};
    std::atomic<float> msAngle{1.0f};
    std::atomic<int> msMode{1};
    std::atomic<float> smooth{0.20018327f};
    std::atomic<float> outlierThresholdDb{45.05958f};
    std::atomic<int> lowFreqMode{0};
    std::atomic<int> useSOSFilters{0};
    std::atomic<int> sosOversample{1};
    std::atomic<int> sosFreqSpacing{0};
    std::atomic<int> numBand[numFamilies];
    std::atomic<float> cvBandFreq[numFamilies][numEdges];
    std::atomic<float> bandParam[numFamilies][numBandParams];
    /** Set by a producer of a snapshot ring when this snapshot asks its followers to redesign. */
    std::atomic<int> redesignRequested{0};

    /** Defaults of the tree; profile arrays zero. */
    ConvolutionParameterSnapshot();

    ConvolutionParameterSnapshot(const ConvolutionParameterSnapshot&) = delete;
    ConvolutionParameterSnapshot& operator=(const ConvolutionParameterSnapshot&) = delete;

    /** Copies every field, one relaxed atomic load and store each; a copy handed to another thread
        is published by the hand-over's own release store. */
    void copyTo(ConvolutionParameterSnapshot& target) const;

    /** The fields a block reads (all but the design inputs below), copied as copyTo does. */
    void copySettingsTo(ConvolutionParameterSnapshot& target) const;

    /** The fields only a design reads: both profiles' points and the band families. */
    void copyDesignInputsTo(ConvolutionParameterSnapshot& target) const;
};
