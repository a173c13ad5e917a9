// The merge of kept saves: an earlier save's steps and answers carried by a later save of its key,
// every answer in the order it was given, and a request that went once never merged into another.

#include "net/UnsentSavesParts.h"

#include "common/BoundedParse.h"

namespace UnsentSaves::Parts
{
namespace
{
bool replaces(const juce::String& method)
{
    return method == "PUT" || method == "PATCH" || method == "DELETE";
}

juce::String answersText(const juce::StringArray& answers)
{
    // The multi-line form the answers are sent in (HearingJsonFile::toText).
    return answers.isEmpty() ? juce::String("[]") : "[\r\n  " + answers.joinIntoString(",\r\n  ") + "\r\n]";
}

// The answers of an earlier POST, then those of the later one that the earlier did not hold as
// its beginning; none when the two bodies are not both JSON arrays. Each answer keeps its text.
std::optional<juce::String> mergedAnswers(const juce::String& earlier, const juce::String& later)
{
    const auto first = elementsOf(earlier);
    const auto second = elementsOf(later);
    if (!first.has_value() || !second.has_value())
        return std::nullopt;
    int common = 0;
    while (common < first->size() && common < second->size() && (*first)[common] == (*second)[common])
        ++common;
    if (common == first->size())
        return later; // the later holds every answer of the earlier
    auto all = *first;
    for (int i = common; i < second->size(); ++i)
        all.add((*second)[i]);
    return answersText(all);
}

// The answers of the later POST beyond those of the earlier, when the later begins with every
// answer of the earlier (a save made without a resume between); none otherwise.
std::optional<juce::StringArray> answersBeyond(const juce::String& earlier, const juce::String& later)
{
    const auto first = elementsOf(earlier);
    const auto second = elementsOf(later);
    if (!first.has_value() || !second.has_value() || second->size() < first->size())
        return std::nullopt;
    for (int i = 0; i < first->size(); ++i)
        if ((*first)[i] != (*second)[i])
            return std::nullopt;
    juce::StringArray beyond;
    for (int i = first->size(); i < second->size(); ++i)
        beyond.add((*second)[i]);
    return beyond;
}

} // namespace

// The texts of the elements of a JSON array, each as it was written (a number read and written
// again may not come back digit for digit); none when the text is no JSON array.
std::optional<juce::StringArray> elementsOf(const juce::String& text)
{
    if (!BoundedParse::parseJson(text).isArray())
        return std::nullopt;
    juce::StringArray elements;
    const auto* const begin = text.toRawUTF8();
    const auto* p = begin;
    while (*p != 0 && *p != '[')
        ++p;
    if (*p == 0)
        return std::nullopt;
    ++p;
    const char* start = p;
    int depth = 0;
    bool inString = false;
    for (; *p != 0; ++p)
    {
        const char c = *p;
        if (inString)
        {
            if (c == '\\' && p[1] != 0)
                ++p;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
        else if ((c == ',' || c == ']') && depth == 0)
        {
            const auto element = juce::String::fromUTF8(start, static_cast<int>(p - start)).trim();
            if (element.isNotEmpty())
                elements.add(element);
            if (c == ']')
                return elements;
            start = p + 1;
        }
    }
    return std::nullopt;
}

// The later save with what of the earlier was not sent yet (its steps from next on), the earlier's
// going before the later's wherever the two cannot be one request. A request that went before
// without a final answer may be held by the service already: it goes again as it went, with its
// own key, and the later one carries only what it did not.
Stored merged(const Stored& earlier, Stored later)
{
    auto& steps = later.save.steps;
    for (size_t e = static_cast<size_t>(earlier.next); e < earlier.save.steps.size(); ++e)
    {
        const auto& old = earlier.save.steps[e];
        int same = -1;
        for (size_t l = 0; l < steps.size() && same < 0; ++l)
            if (steps[l].method == old.method && steps[l].path == old.path)
                same = static_cast<int>(l);
        if (same < 0)
        {
            steps.push_back(old); // nothing of the later stands for it
            continue;
        }
        if (replaces(old.method))
            continue; // the later's request of that path says what it said, and more
        auto& mine = steps[static_cast<size_t>(same)];
        if (same < later.next)
        {
            steps.push_back(old); // the later's went without it
            continue;
        }
        if (old.tried && !mine.tried)
        {
            if (old.body == mine.body)
            {
                mine = old; // one request: the one that went
                continue;
            }
            if (const auto beyond = answersBeyond(old.body, mine.body))
            {
                if (beyond->isEmpty())
                    mine = old;
                else
                {
                    mine.body = answersText(*beyond);
                    steps.insert(steps.begin() + same, old);
                }
                continue;
            }
            steps.insert(steps.begin() + same, old);
            continue;
        }
        if (old.tried || mine.tried)
        {
            // Both went as they are, or the later went holding every answer of the earlier.
            const bool oneOfThem = old.body == mine.body && old.requestId == mine.requestId;
            if (!oneOfThem && (old.tried || !answersBeyond(old.body, mine.body).has_value()))
                steps.insert(steps.begin() + same, old); // each as it went
            continue;
        }
        if (old.body == mine.body)
            continue;
        if (const auto both = mergedAnswers(old.body, mine.body))
        {
            mine.body = *both;
            continue;
        }
        // Two bodies that cannot be one: the earlier goes first.
        steps.insert(steps.begin() + same, old);
    }
    return later;
}

int answersIn(const Stored& stored)
{
    int count = 0;
    for (size_t i = static_cast<size_t>(stored.next); i < stored.save.steps.size(); ++i)
        if (const auto& step = stored.save.steps[i]; step.method == "POST")
            if (const auto answers = elementsOf(step.body))
                count += answers->size();
    return count;
}

// The step a record update of the save sets, -1 when it has none still to send.
int recordStepOf(const Stored& stored)
{
    for (size_t i = static_cast<size_t>(stored.next); i < stored.save.steps.size(); ++i)
        if (const auto& step = stored.save.steps[i]; step.method == "PUT")
            if (const auto body = BoundedParse::parseJson(step.body); body.hasProperty("current_step"))
                return static_cast<int>(body["current_step"]);
    return -1;
}
}
