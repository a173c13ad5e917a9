#pragma once
// What the AI calls share in reading the service's answers: texts and lists of numbers read
// leniently, and the texts for the statuses by which the AI service refuses a request.

#include <juce_core/juce_core.h>

#include <vector>

namespace AiAnswers
{
/** The value under key as text by the JSON value's own conversion (a number becomes its
        decimal text); fallback when the value is not an object or lacks the key. */
juce::String textOf(const juce::var& object, const juce::Identifier& key, const juce::var& fallback = {});

/** For 403: the restriction text when detail contains "abuse" in any letter case, otherwise
        the access-denied text; for 429 and 503 their fixed texts; empty for any other status. */
juce::String refusalText(int status, const juce::String& detail);

/** A failed POST's text: the verb's error text, or "Request failed (HTTP <status>)" when it
        gave none. */
juce::String failureText(const juce::String& error, int status);

/** refusalText for the status and the answer body when it has one, otherwise failureText. */
juce::String refusalOrFailureText(int status, const juce::String& body, const juce::String& error);

/** The array under key as numbers, in order: each element by the JSON value's numeric
        conversion (a numeric text is read, true is 1, anything else not a number is 0). Empty
        when the value is not an object, or the key is missing or holds no array. */
std::vector<double> numberList(const juce::var& object, const juce::Identifier& key);
}
