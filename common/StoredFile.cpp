#include "common/StoredFile.h"

#include "common/BoundedParse.h"

#include <map>
#include <mutex>

namespace StoredFile
{
namespace
{
struct Registry
{
    std::mutex lock;
    std::vector<Hold> list;
    std::map<int, Listener> listeners;
    int nextListener = 1;

    static Registry& get()
    {
        static Registry instance;
        return instance;
    }

    // lock held
    const Hold* find(const juce::File& file) const
    {
        for (const auto& entry : list)
            if (entry.file == file)
                return &entry;
        return nullptr;
    }
};

bool standsUnreadable(RegularFile::Refusal why)
{
    return why != RegularFile::Refusal::none && why != RegularFile::Refusal::missing
           && why != RegularFile::Refusal::tooLarge;
}
} // namespace

juce::File besideOf(const juce::File& file)
{
    return file.getSiblingFile(file.getFileName() + ".session");
}

Hold hold(const juce::File& file, RegularFile::Refusal why, juce::int64 limit)
{
    auto& registry = Registry::get();
    Hold made;
    std::vector<Listener> toTell;
    {
        const std::lock_guard<std::mutex> guard(registry.lock);
        if (const auto* held = registry.find(file))
            return *held;
        made.file = file;
        made.why = why;
        made.limit = limit;
        // The name beside is the program's own, but what stands there is not written over either
        // when it cannot be read.
        const auto beside = besideOf(file);
        if (!standsUnreadable(RegularFile::probe(beside, -1)))
            made.beside = beside;
        registry.list.push_back(made);
        for (const auto& [id, listener] : registry.listeners)
            toTell.push_back(listener);
    }
    for (const auto& listener : toTell)
        if (listener)
            listener(made);
    return made;
}

std::optional<Hold> holdOf(const juce::File& file)
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    if (const auto* held = registry.find(file))
        return *held;
    return std::nullopt;
}

std::vector<Hold> holds()
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    return registry.list;
}

juce::File readTarget(const juce::File& file)
{
    if (auto held = holdOf(file))
        return held->beside;
    return file;
}

juce::File writeTarget(const juce::File& file)
{
    if (auto held = holdOf(file))
        return held->beside;
    return file;
}

bool standsUnreadable(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && standsUnreadable(RegularFile::probe(file, -1));
}

bool remove(const juce::File& file)
{
    const auto target = writeTarget(file);
    if (target.getFullPathName().isEmpty())
        return true; // nothing of the program's stands there
    if (standsUnreadable(target))
        return false; // left as it is
    return target.deleteFile();
}

Outcome readData(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    if (!holdOf(file).has_value())
    {
        auto why = RegularFile::Refusal::none;
        if (RegularFile::readData(file, maxBytes, data, &why))
            return Outcome::read;
        if (why == RegularFile::Refusal::missing)
            return Outcome::missing;
        hold(file, why, why == RegularFile::Refusal::tooLarge ? maxBytes : 0);
    }
    const auto beside = readTarget(file);
    auto why = RegularFile::Refusal::none;
    if (beside.getFullPathName().isNotEmpty() && RegularFile::readData(beside, maxBytes, data, &why))
        return Outcome::read;
    return why == RegularFile::Refusal::missing || beside.getFullPathName().isEmpty() ? Outcome::missing
                                                                                      : Outcome::damaged;
}

Outcome readText(const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    text = {};
    juce::MemoryBlock data;
    const auto outcome = readData(file, maxBytes, data);
    if (outcome != Outcome::read)
        return outcome;
    if (!RegularFile::holdsNoNul(data.getData(), data.getSize()))
        return Outcome::damaged;
    text = juce::String::createStringFromData(data.getData(), static_cast<int>(data.getSize()));
    return Outcome::read;
}

juce::var readJson(const juce::File& file, juce::int64 maxBytes)
{
    juce::String text;
    juce::var value;
    if (readText(file, maxBytes, text) == Outcome::read)
        (void) BoundedParse::parseJson(text, value);
    return value;
}

std::unique_ptr<juce::XmlElement> readXml(const juce::File& file, juce::int64 maxBytes)
{
    juce::String text;
    if (readText(file, maxBytes, text) != Outcome::read)
        return nullptr;
    return BoundedParse::parseXml(text);
}

int addListener(Listener listener)
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    const int id = registry.nextListener++;
    registry.listeners.emplace(id, std::move(listener));
    return id;
}

void removeListener(int id)
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    registry.listeners.erase(id);
}

void forgetHolds()
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    registry.list.clear();
}
} // namespace StoredFile
