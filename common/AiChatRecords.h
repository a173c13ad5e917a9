#pragma once
// The results of the AI chat calls (NetworkTaskDispatcher::aiHelpChat and aiRouteIntent) and of
// the tutorial calls (listTutorials, getTutorial, generateTutorial). Plain copyable values.

#include <juce_core/juce_core.h>

/** A help answer; success means the answer text is not empty. */
struct AIChatResponse
{
    bool success = false;
    juce::String error;
    juce::String response;
    bool safety_blocked = false;
    juce::String generation_id; // what reportAIIssue reports this answer under
};

/** The service's reading of a listener's request; success means a known intent. */
struct AIRouteResult
{
    bool success = false;
    juce::String error;
    juce::String intent; // "adjust", "help" or "tutorial"
    juce::String scope;
    juce::String prompt_version;
    juce::String feedback;
    bool dual_pass = false;
    float confidence = 0.0f;
    juce::String source;
    juce::String reason;
};

/** One stored tutorial of the account, as listed. */
struct TutorialInfo
{
    juce::String id;
    juce::String script_id;
    juce::String title;
    juce::String description;
    juce::String app_version;
    juce::String tutorial_profile;
    int step_count = 0;
    juce::String created_at; // as the service sends it
};

/** One fetched tutorial with its demonstration script. */
struct TutorialDetail
{
    juce::String id;
    juce::String script_id;
    juce::String title;
    juce::String description;
    juce::String app_version;
    juce::String tutorial_profile;
    juce::String api_version;
    int step_count = 0;
    juce::var script_data; // any JSON value, as received
    juce::String created_at;
};

/** A newly written tutorial; success means an id and an object script. */
struct TutorialGenerateResult
{
    bool success = false;
    juce::String error;
    juce::String response;
    bool safety_blocked = false;
    juce::String id;
    juce::String script_id;
    juce::String title;
    juce::String description;
    juce::String app_version;
    juce::String tutorial_profile;
    juce::var script_data;
    juce::String generation_id;
};
