/*
 * Reads values out of service answers and picks the message to show for a failed call, where a
 * text tied to the HTTP status goes before the caller's error.
 */
#include "services/cloud/AiAnswers.h"

#include "services/cloud/CloudCall.h"

namespace AiAnswers
{
juce::String textOf(const juce::var& object, const juce::Identifier& key, const juce::var& fallback)
{
    return CloudCall::member(object, key, fallback).toString();
}

juce::String refusalText(int status, const juce::String& detail)
{
    switch (status)
    {
        case 403:
            return detail.containsIgnoreCase("abuse")
                       ? "Your account has been temporarily restricted. Please contact support."
                       : "Access denied. Please contact support.";
        case 429: return "Please wait for previous AI requests to complete before starting a new one.";
        case 503: return "AI service is temporarily unavailable. Please try again later.";
        default: return {};
    }
}

juce::String failureText(const juce::String& error, int status)
{
    return error.isNotEmpty() ? error : "Request failed (HTTP " + juce::String(status) + ")";
}

juce::String refusalOrFailureText(int status, const juce::String& body, const juce::String& error)
{
    // The body serves as the detail searched for "abuse" on 403. A 429 gives the waiting text even
    // when error is set; a 500 with an empty error gives "Request failed (HTTP 500)".
    const auto refusal = refusalText(status, body);
    return refusal.isNotEmpty() ? refusal : failureText(error, status);
}

std::vector<double> numberList(const juce::var& object, const juce::Identifier& key)
{
    std::vector<double> values;
    // Held by value while it is walked: the array lives as long as this copy.
    const auto list = CloudCall::member(object, key);
    // getArray gives null for a missing or non-array member, which leaves the result empty.
    if (const auto* elements = list.getArray())
    {
        values.reserve(static_cast<size_t>(elements->size()));
        for (const auto& element : *elements)
            values.push_back(static_cast<double>(element));
    }
    return values;
}
}
