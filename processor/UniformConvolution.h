#pragma once
// A long FIR response run on one channel of the in-processor chain, with no added latency: the
// engine's uniformly partitioned convolver (engine/UniformEngine) with its own transform and the
// response cut into partitions of one hop (the block size, rounded up to a power of two); a long
// response is cut in two levels as the engine's hearing correction is (its later taps in longer
// partitions, run one of their hops late: UniformEngine::laterLevelHopFor), so that the work per
// sample follows the taps rather than the block size. It is built whole on a design worker and
// then only processed on the audio thread, which neither allocates nor waits.
//
// Convolutions whose cut responses come out the same, bit for bit, share one set of spectra: a
// convolution built while another with the same spectra is alive takes that one's spectra and
// drops its own. Two chains that run the same design then run the very same response, and the
// one that runs second in a block can take over from the first whatever the first already
// computed on the same input (see process()).

#include "engine/RealFFT.h"
#include "engine/UniformEngine.h"

#include <memory>
#include <vector>

class UniformConvolution
{
public:
    /** Worker thread: cuts the response (nothing for an empty one) for blocks of up to
        maxBlock samples and clears the history. Allocates, and may lock to share the spectra. */
    UniformConvolution(const std::vector<float>& response, int maxBlock);

    /** Worker thread, on a convolution no audio thread uses any more: cuts another response as
        the constructor does, taking the engines and transforms it has (no large allocation), and
        clears the history. */
    void cut(const std::vector<float>& response, int maxBlock);

    /** Convolves n samples of one channel; in and out may be the same buffer. A twin, when given,
        is a convolution that ran its block on the same thread just before this call: each whole
        hop that it ran with the same spectra over the same input takes the twin's transform of
        it, and the twin's whole output frame when the older hops' spectra are the twin's too.
        The output is the same bit for bit with or without a twin. A donor, when given, is a
        convolution of any response cut for the same block that ran the same input before this
        call: a hop of the later level it ended on the same input gives this one its spectrum.
        Twin and donor must stay alive for the call only. */
    void process(const float* in, float* out, int n, const UniformConvolution* twin = nullptr,
                 const UniformConvolution* donor = nullptr) noexcept;

    /** Clears the history (the response stays). */
    void reset() noexcept;

    /** Audio thread, in the call that switches from `from` to this convolution (cut for the same
        block, the one it replaces on the same channel): this one goes on from the input `from`
        ran, as if its response had run over it all along, where their levels are cut alike (a
        level cut otherwise starts from silence). False when nothing could be taken. Allocates
        nothing, waits for nothing. */
    bool continueFrom(const UniformConvolution& from) noexcept;

    /** True when taking `from` over (as continueFrom would) costs more at once than a block of
        maxBlock frames may spend on it: where the later level's hop spans blocks and the history
        is long. It then takes over a share each block (beginTakeOver, continueTakeOver) before
        it fades in. */
    bool takesOverInSteps(const UniformConvolution& from, int maxBlock) const noexcept;

    /** Audio thread, between two blocks of `from` (each of at most longestBlock frames): begins
        to take `from` over a share at a time; false, with nothing begun, where their later
        levels are not cut alike. Allocates nothing. */
    bool beginTakeOver(const UniformConvolution& from, int longestBlock) noexcept;

    /** Audio thread, after each block of n frames that `from` ran: a share of the take-over;
        true once this convolution stands where `from` stands (its first level is then carried
        over at once), as if its response had run over the whole input; from then on it runs
        every block `from` runs. Allocates nothing, waits for nothing. */
    bool continueTakeOver(const UniformConvolution& from, int n, int longestBlock) noexcept;

    /** True while a take-over is under way: not to be run. */
    bool takingOver() const noexcept { return laterEngine != nullptr && laterEngine->takingOver; }

    /** True when both run one shared set of spectra (for each level). */
    bool sharesSpectraWith(const UniformConvolution& other) const noexcept;

    /** Partitions of the response's first level (0 without one). */
    int segmentCount() const noexcept { return engine->segments; }

    /** Finished hops the history holds: one a partition, or three where partitions span three hops. */
    int historyLength() const noexcept { return engine->readHops(); }

    /** How many of the newest finished hops, counted back from the last, hold spectra that the
        twin holds at the same ages (the history taken over from it); 0 for a cleared history. */
    int historySharedWith(const UniformConvolution& twin) const noexcept;

    /** The hop of the later level (0: one level). */
    int laterLevelHop() const noexcept { return laterEngine != nullptr ? laterEngine->hop : 0; }

private:
    std::shared_ptr<const std::vector<float>> spectra;
    std::unique_ptr<onyr::RealFFT> fft;
    std::unique_ptr<onyr::UniformEngine> engine;
    // The later level, where the response is cut in two: its spectra, transform, convolver and
    // the output of a call's part of it.
    std::shared_ptr<const std::vector<float>> laterSpectra;
    std::unique_ptr<onyr::RealFFT> laterFft;
    std::unique_ptr<onyr::UniformEngine> laterEngine;
    std::vector<float> laterOutput;
};
