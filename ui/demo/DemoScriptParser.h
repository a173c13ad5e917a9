#pragma once
// Reads a walkthrough script from a parsed JSON value. Only the shape of the document is checked:
// whether the targets a step names exist is found out when the step runs.

#include "ui/demo/DemoScript.h"

class DemoScriptParser
{
public:
    /** True when the document is a usable script. The record should hold its defaults
        (apiVersion 1, autoRestore true): text fields, steps and the i18n map are overwritten,
        apiVersion, autoRestore and settings only when the document has them, and the document's
        required views are appended. On false lastError holds the reason. */
    static bool parse(const juce::var& json, DemoScript& script);

    /** One step; a value that is not an object gives a step with its initial values. */
    static DemoStep parseStep(const juce::var& json);
    /** One condition; a value that is not an object gives an empty target, "==" and no value. */
    static DemoCondition parseCondition(const juce::var& json);

    /** The message of the most recent failed parse (cleared by every parse). One shared text:
        parses must not overlap, and a caller reads it right after the failed call. */
    static juce::String lastError;
};
