/*
 * Decodes pictures and shares them through one process-wide cache, keyed by the address of the
 * data alone, so the bytes at an address must stay the same.
 */
#include "ui/widgets/EmbeddedImages.h"

#include <map>

namespace EmbeddedImages
{
namespace
{
struct Held
{
    juce::CriticalSection lock;
    std::map<const void*, juce::Image> images;
};

Held& held()
{
    static Held instance;
    return instance;
}
} // namespace

juce::Image fromMemory(const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    auto& cache = held();
    const juce::ScopedLock sl(cache.lock);
    // A picture only the cache still holds is dropped (its pixel data is shared by every copy).
    for (auto it = cache.images.begin(); it != cache.images.end();)
        it = it->first != data && it->second.getReferenceCount() <= 1 ? cache.images.erase(it) : std::next(it);

    // The sweep above spares the requested address, so this can hit even when only the cache holds
    // the picture.
    auto found = cache.images.find(data);
    if (found != cache.images.end())
        return found->second;
    // Decoding under the lock keeps two threads from decoding the same data twice.
    auto image = juce::ImageFileFormat::loadFrom(data, (size_t) size);
    if (image.isValid())
        cache.images.emplace(data, image);
    return image;
}

int count()
{
    auto& cache = held();
    const juce::ScopedLock sl(cache.lock);
    return (int) cache.images.size();
}
} // namespace EmbeddedImages
