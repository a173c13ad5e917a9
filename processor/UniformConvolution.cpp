#include "processor/UniformConvolution.h"

#include "engine/FirSpectra.h"
#include "processor/AudioShadow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace
{
// The spectra alive in the process, by a hash of their contents. Used where convolutions are
// built (design workers), never on the audio thread; an entry whose spectra are gone is dropped
// at the next look-up.
struct SpectraTable
{
    std::mutex lock;
    std::vector<std::pair<uint64_t, std::weak_ptr<const std::vector<float>>>> entries;
};

SpectraTable& spectraTable()
{
    static SpectraTable table;
    return table;
}

uint64_t contentHash(const std::vector<float>& values)
{
    uint64_t h = 0xcbf29ce484222325ULL ^ static_cast<uint64_t>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        if ((i & 16383) == 16383)
            AudioShadow::pausePoint(); // a worker cutting in slices may stop here
        uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        h = (h ^ bits) * 0x100000001b3ULL;
    }
    return h;
}

// The spectra alive with the same contents as cut, or cut itself, now shared.
std::shared_ptr<const std::vector<float>> shareSpectra(std::vector<float>&& cut)
{
    const uint64_t hash = contentHash(cut);
    auto& table = spectraTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto& entries = table.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return e.second.expired(); }),
                  entries.end());
    for (const auto& [entryHash, weak] : entries)
        if (entryHash == hash)
            if (auto alive = weak.lock(); alive != nullptr && alive->size() == cut.size()
                                          && std::memcmp(alive->data(), cut.data(), sizeof(float) * cut.size()) == 0)
                return alive;
    auto shared = std::make_shared<const std::vector<float>>(std::move(cut));
    entries.emplace_back(hash, shared);
    return shared;
}

// A zeroed object made in steps: an engine is over a megabyte, whose zeroing (its pages touched
// for the first time) would otherwise keep a design from pausing for a millisecond or more. A
// pause point may abandon the design (AudioShadow::Cancelled): the memory is held until the
// object stands in it, and given back when the design is abandoned before.
template <typename T>
std::unique_ptr<T> madeInSteps()
{
    struct Memory
    {
        void* block = ::operator new(sizeof(T));
        ~Memory() { ::operator delete(block); }
    } memory;
    auto* bytes = static_cast<unsigned char*>(memory.block);
    constexpr size_t step = 64 * 1024;
    for (size_t done = 0; done < sizeof(T); done += step)
    {
        std::memset(bytes + done, 0, std::min(step, sizeof(T) - done));
        AudioShadow::pausePoint();
    }
    std::unique_ptr<T> made(new (memory.block) T); // default-initialised on zeroes: as value-initialised
    memory.block = nullptr;
    return made;
}

// The spectra of one level: `length` taps cut for hop and transformed, shared with any alive
// with the same contents; null (and no segments) for nothing to cut.
std::shared_ptr<const std::vector<float>> cutLevel(const float* taps, int length, int hop, onyr::RealFFT& fft,
                                                   int& segments)
{
    segments = 0;
    const int size = onyr::UniformEngine::fftSizeForHop(hop);
    if (length < 1 || size > onyr::RealFFT::maxSize)
        return nullptr;
    const int count = onyr::FirSpectra::segmentCountFor(length, hop, size);
    std::vector<float> cut(static_cast<size_t>(count) * 2 * static_cast<size_t>(size / 2 + 1), 0.0f);
    onyr::FirSpectra::segmentize(taps, length, hop, size, cut.data(), segments, fft);
    return segments > 0 ? shareSpectra(std::move(cut)) : nullptr;
}
} // namespace

UniformConvolution::UniformConvolution(const std::vector<float>& response, int maxBlock)
{
    cut(response, maxBlock);
}

void UniformConvolution::cut(const std::vector<float>& response, int maxBlock)
{
    // Engines and transforms are large (an engine's delay line is over a megabyte): made (and
    // their memory first touched) once, and taken again by a convolution that is cut anew.
    if (fft == nullptr)
        fft = madeInSteps<onyr::RealFFT>();
    if (engine == nullptr)
        engine = madeInSteps<onyr::UniformEngine>();
    const int taps = static_cast<int>(response.size());
    const int hop = std::clamp(maxBlock, 1, onyr::UniformEngine::maxHop);
    // The hop the engine will use, to cut the response for its transform size.
    int rounded = 1;
    while (rounded < hop)
        rounded *= 2;
    const int later = onyr::UniformEngine::laterLevelHopFor(rounded, taps);
    int segments = 0;
    spectra = cutLevel(response.data(), later > 0 ? later : taps, rounded, *fft, segments);
    engine->configure(hop, segments, spectra != nullptr ? spectra->data() : nullptr);
    fft->setSize(engine->fftSize);
    AudioShadow::pausePoint();
    laterSpectra.reset();
    if (later > 0 && segments > 0)
    {
        if (laterFft == nullptr)
            laterFft = madeInSteps<onyr::RealFFT>();
        int laterSegments = 0;
        laterSpectra = cutLevel(response.data() + later, taps - later, later, *laterFft, laterSegments);
        if (laterSpectra != nullptr)
        {
            if (laterEngine == nullptr)
                laterEngine = madeInSteps<onyr::UniformEngine>();
            laterEngine->configure(later, laterSegments, laterSpectra->data());
            laterFft->setSize(laterEngine->fftSize);
            laterOutput.assign(static_cast<size_t>(onyr::UniformEngine::maxHop), 0.0f);
            return;
        }
    }
    // One level: a later level of an earlier response goes (process reaches none).
    laterEngine.reset();
}

void UniformConvolution::process(const float* in, float* out, int n, const UniformConvolution* twin,
                                 const UniformConvolution* donor) noexcept
{
    const UniformConvolution* other = twin != nullptr && twin != this ? twin : nullptr;
    const onyr::UniformEngine* laterDonor =
        donor != nullptr && donor != this && !donor->takingOver() ? donor->laterEngine.get() : nullptr;
    const onyr::UniformEngine* headTwin = other != nullptr ? other->engine.get() : nullptr;
    if (laterEngine == nullptr)
    {
        engine->processSamples(in, out, n, *fft, headTwin);
        return;
    }
    const onyr::UniformEngine* laterTwin = other != nullptr ? other->laterEngine.get() : nullptr;
    const int chunk = static_cast<int>(laterOutput.size());
    for (int done = 0; done < n; done += chunk)
    {
        const int m = std::min(n - done, chunk);
        // The later level first: in and out may be the same buffer. A later level new to its
        // twin starts its hops where the twin's end, so that it can take them over.
        if (laterTwin != nullptr)
            laterEngine->keepInStepWith(*laterTwin, in + done, m, nullptr, nullptr);
        laterEngine->processLate(in + done, laterOutput.data(), m, *laterFft, laterTwin, laterDonor);
        engine->processSamples(in + done, out + done, m, *fft, headTwin);
        for (int i = 0; i < m; ++i)
            out[done + i] += laterOutput[static_cast<size_t>(i)];
    }
}

void UniformConvolution::reset() noexcept
{
    engine->clear();
    if (laterEngine != nullptr)
        laterEngine->clear();
}

bool UniformConvolution::continueFrom(const UniformConvolution& from) noexcept
{
    if (&from == this || !engine->continueFrom(*from.engine, false, *fft))
        return false;
    if (laterEngine != nullptr && from.laterEngine != nullptr)
        laterEngine->continueFrom(*from.laterEngine, true, *laterFft);
    return true;
}

bool UniformConvolution::takesOverInSteps(const UniformConvolution& from, int maxBlock) const noexcept
{
    return &from != this && laterEngine != nullptr && from.laterEngine != nullptr
           && laterEngine->canTakeOver(*from.laterEngine) && engine->hop == from.engine->hop
           && engine->fftSize == from.engine->fftSize
           && from.laterEngine->takeOverWork(true) > from.laterEngine->takeOverAllowance(maxBlock);
}

bool UniformConvolution::beginTakeOver(const UniformConvolution& from, int longestBlock) noexcept
{
    if (&from == this || laterEngine == nullptr || from.laterEngine == nullptr)
        return false;
    return laterEngine->beginTakeOver(*from.laterEngine, longestBlock);
}

bool UniformConvolution::continueTakeOver(const UniformConvolution& from, int n, int longestBlock) noexcept
{
    if (!takingOver())
        return true;
    if (&from == this || from.laterEngine == nullptr)
    {
        reset();
        return true;
    }
    if (!laterEngine->continueTakeOver(*from.laterEngine, laterEngine->takeOverAllowance(n), longestBlock, *laterFft))
        return false;
    // The first level's hop is the block's: it is carried over at once.
    engine->continueFrom(*from.engine, false, *fft);
    return true;
}

bool UniformConvolution::sharesSpectraWith(const UniformConvolution& other) const noexcept
{
    return spectra != nullptr && spectra == other.spectra && laterSpectra == other.laterSpectra;
}

int UniformConvolution::historySharedWith(const UniformConvolution& twin) const noexcept
{
    const auto& a = *engine;
    const auto& b = *twin.engine;
    if (a.delayLength != b.delayLength || a.delayLength > onyr::UniformEngine::taggedEntries || a.delayLength < 1)
        return 0;
    int shared = 0;
    for (int age = 1; age <= a.readHops(); ++age)
    {
        const uint64_t tag = a.entryTags[(a.delayIndex + age) % a.delayLength];
        if (tag == 0 || tag != b.entryTags[(b.delayIndex + age) % b.delayLength])
            break;
        ++shared;
    }
    return shared;
}
