#pragma once
// One hearing-correction design from a snapshot: a pair of FIR impulse responses or a pair of
// cascades of 31 second-order sections, with the target response and, for sections, the
// designed magnitude response. Runs on a design worker (needs a large stack); the generated
// design code it calls is serialised by one process-wide mutex per design type.

#include "processor/ConvolutionParameterSnapshot.h"
#include "processor/HearingParamBuilder.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

struct HearingCorrectionFilterResult
{
    int mode = 0; // 1 sections, 0 FIR
    std::vector<float> targetFreq, targetLeft, targetRight;
    std::vector<float> filterFreqLeft, filterLeft, filterFreqRight, filterRight;
    std::vector<float> irLeft, irRight;
    float irSampleRate = 0.0f;
    int latency = 0;
    std::array<double, 93> sosLeftB{}, sosLeftA{}, sosRightB{}, sosRightA{};
};

struct HearingCorrectionDesign
{
    enum class Status
    {
        ok,
        badProfile,
        badSettings,
        outOfMemory
    };

    /** What a design thread keeps from one design to the next: its work areas, and the profile
     *  conditioning and band-family curves of the last design, each made again only when its
     *  inputs changed. A design made with it equals, bit for bit, one made without. One per
     *  design thread; it allocates once. */
    class Memory
    {
    public:
        Memory();
        ~Memory();
        Memory(const Memory&) = delete;
        Memory& operator=(const Memory&) = delete;

        struct State;
        std::unique_ptr<State> state;
    };

    /** Designs from the snapshot's profile slots, sub-profiles and `useSOSFilters`, with the
     *  settings record built from the same snapshot, keeping what it can in memory (null: a
     *  memory of its own for this design). A sketchLength below the FIR length designs a sketch
     *  of the settings at that length, cheaper by about the ratio of the two: a FIR pair of
     *  sketchLength taps placed in a response of the full length where the full design has its
     *  energy (so that the latency and the run-time cost stay), or sections whose level is
     *  measured at that length, without their magnitude response (for the graphs). 0: the
     *  design itself. */
    static Status design(const ConvolutionParameterSnapshot& snapshot, const ONYR_HC::HearingCorrectionParams& params,
                         double sampleRate, HearingCorrectionFilterResult& result, Memory* memory = nullptr,
                         int sketchLength = 0);

    /** The process-wide lock held around every call of the FIR design kernel, which is not
     *  re-entrant; every caller of generate_hearing_correction_v2 takes this one. */
    static std::mutex& firKernelMutex();

    /** The rate the sections are designed for and run at. */
    static double sosDesignRate(double sampleRate, int sosOversample);

    /** Magnitude (dB) of a 31-section cascade at 2048 log-spaced points from 20 Hz to 20 kHz. */
    static void computeSosFreqz(const std::array<double, 93>& b, const std::array<double, 93>& a, double rate,
                                std::vector<float>& frequencies, std::vector<float>& magnitudeDb);

    /** Latency of the section converters: 35 at 44.1/48 kHz, 13 at 88.2/96 kHz with oversampling
     *  on, else 0. */
    static int sosSrcLatencySamples(int sosOversample, double sampleRate);

    /** While it lives, the design kernels on this thread keep their transform tables and windows
        in the thread's own table cache (made on its first use), from one design to the next.
        Design threads only. */
    class TableCacheScope
    {
    public:
        TableCacheScope();
        ~TableCacheScope();
        TableCacheScope(const TableCacheScope&) = delete;
        TableCacheScope& operator=(const TableCacheScope&) = delete;

    private:
        struct genfir_table_cache* previous;
    };
};
