#pragma once
// The records of a parsed walkthrough script: plain value types, copied whole. DemoScriptParser
// fills them from JSON; DemoScriptRunner plays them.

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

/** One comparison of a target's current value with a value of the script. */
struct DemoCondition
{
    /** The operators in their stored order (codes 0 to 6). */
    enum class Operator
    {
        Equal = 0,
        NotEqual = 1,
        Greater = 2,
        Less = 3,
        GreaterOrEqual = 4,
        LessOrEqual = 5,
        Contains = 6
    };

    juce::String targetId;
    Operator op = Operator::Equal;
    juce::var value;
};

/** A jump taken after a step when its condition holds. */
struct ConditionalJump
{
    DemoCondition condition;
    juce::String jumpTo;
};

/** One thing a step does to a target; its options live in props (an object, or void). */
struct DemoAction
{
    juce::String type;
    juce::String targetId;
    juce::var value;
    juce::var props;
};

struct DemoStep
{
    juce::String stepId;
    juce::String description;
    juce::StringArray spotlight;
    juce::String label;
    juce::String labelKey;
    std::vector<DemoAction> actions;
    int durationMs = 2000;
    bool waitForUser = false;
    std::optional<DemoCondition> waitUntil;
    int waitTimeoutMs = 5000;
    juce::String onTimeout;
    juce::String nextStep;
    std::vector<ConditionalJump> branches;
    juce::String speechPosition;
    juce::var props;
};

/** The texts of one language. */
struct DemoScriptI18nBlock
{
    juce::String title;
    juce::String description;
    std::map<juce::String, juce::String> stepLabels; // step identifier -> narration
};

struct DemoScript
{
    juce::String scriptId;
    juce::String title, titleKey, description, descriptionKey;
    int apiVersion = 1;
    bool autoRestore = true;
    juce::StringArray requiredViews;
    juce::var settings;
    std::map<juce::String, DemoScriptI18nBlock> i18n; // language code -> texts
    std::vector<DemoStep> steps;

    /** Index of the first step with exactly this identifier, or -1. */
    int findStepIndex(const juce::String& stepId) const;

    /** The block of the language, else the "en" block (only when the language has none), else
        null. */
    const DemoScriptI18nBlock* findI18nBlock(const juce::String& language) const;

    /** What the listener reads for a step in the language: the block's label for the step when
        not empty, else the table text of labelKey when it has one, else label. */
    juce::String localisedStepLabel(const DemoStep& step, const juce::String& language) const;
    /** The block's title when not empty, else the table text of titleKey, else title. */
    juce::String localisedTitle(const juce::String& language) const;
    /** The block's description when not empty, else the table text of descriptionKey, else
        description. */
    juce::String localisedDescription(const juce::String& language) const;

    /** The localisation tables' text for a key, or empty when they have none: an empty key, an
        empty text, the key itself and the bracketed "[key]" the tables answer for a missing key
        all count as no text. */
    static juce::String textForKey(const juce::String& key);
};
