#include "processor/UniformConvolution.h"

#include "engine/FirSpectra.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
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
    for (float v : values)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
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
} // namespace

UniformConvolution::UniformConvolution(const std::vector<float>& response, int maxBlock)
    : fft(std::make_unique<onyr::RealFFT>()), engine(std::make_unique<onyr::UniformEngine>())
{
    const int taps = static_cast<int>(response.size());
    const int hop = std::clamp(maxBlock, 1, onyr::UniformEngine::maxHop);
    // The hop the engine will use, to cut the response for its transform size.
    int rounded = 1;
    while (rounded < hop)
        rounded *= 2;
    const int size = onyr::UniformEngine::fftSizeForHop(rounded);
    int segments = 0;
    if (taps > 0 && size <= onyr::RealFFT::maxSize)
    {
        const int count = onyr::FirSpectra::segmentCountFor(taps, rounded, size);
        std::vector<float> cut(static_cast<size_t>(count) * 2 * static_cast<size_t>(size / 2 + 1), 0.0f);
        onyr::FirSpectra::segmentize(response.data(), taps, rounded, size, cut.data(), segments, *fft);
        if (segments > 0)
            spectra = shareSpectra(std::move(cut));
    }
    engine->configure(hop, segments, spectra != nullptr ? spectra->data() : nullptr);
    fft->setSize(engine->fftSize);
}

void UniformConvolution::process(const float* in, float* out, int n, const UniformConvolution* twin) noexcept
{
    const onyr::UniformEngine* other = twin != nullptr && twin != this ? twin->engine.get() : nullptr;
    engine->processSamples(in, out, n, *fft, other);
}

void UniformConvolution::reset() noexcept
{
    engine->clear();
}

bool UniformConvolution::sharesSpectraWith(const UniformConvolution& other) const noexcept
{
    return spectra != nullptr && spectra == other.spectra;
}

int UniformConvolution::historySharedWith(const UniformConvolution& twin) const noexcept
{
    const auto& a = *engine;
    const auto& b = *twin.engine;
    if (a.delayLength != b.delayLength || a.delayLength > onyr::UniformEngine::taggedEntries || a.delayLength < 1)
        return 0;
    int shared = 0;
    for (int age = 1; age <= a.delayLength; ++age)
    {
        const uint64_t tag = a.entryTags[(a.delayIndex + age) % a.delayLength];
        if (tag == 0 || tag != b.entryTags[(b.delayIndex + age) % b.delayLength])
            break;
        ++shared;
    }
    return shared;
}
