/*
 * Turns a JSON value into a DemoScript, tolerating odd details and rejecting only a few
 * document-level faults. parse copies the root fields and hands each entry of "steps" to
 * parseStep, which builds the actions, conditions and branches. Fields go straight into the
 * caller's record, so a failed parse can leave it partly filled. The reason for a failure travels
 * through the shared lastError, not through the return value.
 */
#include "ui/demo/DemoScriptParser.h"

juce::String DemoScriptParser::lastError;

namespace
{
// A key that is present with a null value counts as present, so "durationMs": null gives 0 and not
// the default 2000.
bool has(const juce::var& object, const char* key)
{
    const auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr && dynamic->hasProperty(key);
}

// A missing key gives an empty string, and a number gives its text, so an identifier written as 12
// is read as "12".
juce::String text(const juce::var& object, const char* key)
{
    return object.getProperty(key, {}).toString();
}

DemoCondition::Operator operatorFor(const juce::String& name)
{
    // The position in this table is the enum's code, so both must keep the same order: ">=" is
    // found at 4, which is GreaterOrEqual. The comparison is case-sensitive, and unknown names end
    // as Equal.
    static const char* const names[] = {"==", "!=", ">", "<", ">=", "<=", "contains"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i])
            return (DemoCondition::Operator) i;
    return DemoCondition::Operator::Equal;
}

DemoAction parseAction(const juce::var& json)
{
    DemoAction action;
    if (!json.isObject())
        return action;
    action.type = text(json, "type");
    action.targetId = text(json, "targetId");
    action.value = json.getProperty("value", {});
    action.props = json.getProperty("props", {});
    return action;
}

DemoScriptI18nBlock parseI18nBlock(const juce::var& json)
{
    DemoScriptI18nBlock block;
    block.title = text(json, "title");
    block.description = text(json, "description");
    // An entry is either the label itself or an object with a "label". An empty label adds nothing
    // of use in either form, since chooseText passes over empty block text.
    if (auto* steps = json.getProperty("steps", {}).getDynamicObject())
        for (const auto& entry : steps->getProperties())
        {
            const auto stepId = entry.name.toString();
            if (stepId.isEmpty())
                continue;
            if (entry.value.isString())
                block.stepLabels[stepId] = entry.value.toString();
            else if (entry.value.getDynamicObject() != nullptr)
            {
                const auto label = text(entry.value, "label");
                if (label.isNotEmpty())
                    block.stepLabels[stepId] = label;
            }
        }
    return block;
}
} // namespace

DemoCondition DemoScriptParser::parseCondition(const juce::var& json)
{
    DemoCondition condition;
    if (!json.isObject())
        return condition;
    condition.targetId = text(json, "targetId");
    condition.op = operatorFor(text(json, "operator"));
    condition.value = json.getProperty("value", {});
    return condition;
}

DemoStep DemoScriptParser::parseStep(const juce::var& json)
{
    DemoStep step;
    if (!json.isObject())
        return step;

    step.stepId = text(json, "stepId");
    step.description = text(json, "description");
    step.label = text(json, "label");
    step.labelKey = text(json, "labelKey");

    if (has(json, "spotlight"))
        if (const auto* ids = json["spotlight"].getArray())
            for (const auto& id : *ids)
                step.spotlight.add(id.toString());
    if (has(json, "actions"))
        if (const auto* actions = json["actions"].getArray())
            for (const auto& action : *actions)
                step.actions.push_back(parseAction(action));
    // The has test keeps the record's initial value when the key is absent; reading without it
    // would turn a missing duration into 0.
    if (has(json, "durationMs"))
        step.durationMs = (int) json["durationMs"];
    if (has(json, "waitForUser"))
        step.waitForUser = (bool) json["waitForUser"];
    if (has(json, "waitUntil"))
        step.waitUntil = parseCondition(json["waitUntil"]);
    if (has(json, "waitTimeoutMs"))
        step.waitTimeoutMs = (int) json["waitTimeoutMs"];
    if (has(json, "onTimeout"))
        step.onTimeout = text(json, "onTimeout");
    if (has(json, "nextStep"))
        step.nextStep = text(json, "nextStep");
    if (has(json, "branches"))
        if (const auto* branches = json["branches"].getArray())
            for (const auto& branch : *branches)
            {
                ConditionalJump jump;
                if (branch.isObject())
                {
                    if (has(branch, "condition"))
                        jump.condition = parseCondition(branch["condition"]);
                    jump.jumpTo = text(branch, "jumpTo");
                }
                // A branch that is not an object is still added, with an empty condition and an
                // empty jumpTo, so the list keeps the document's order and count.
                step.branches.push_back(std::move(jump));
            }
    if (has(json, "speechPosition"))
        step.speechPosition = text(json, "speechPosition");
    if (has(json, "props"))
        step.props = json["props"];
    return step;
}

bool DemoScriptParser::parse(const juce::var& json, DemoScript& script)
{
    lastError.clear();
    // Stores the reason and gives false, so every failing exit is a single return.
    const auto fail = [](const juce::String& message) {
        lastError = message;
        return false;
    };

    if (!json.isObject())
        return fail("JSON root is not an object");
    // A var can hold an object of another class than DynamicObject, which has no properties to
    // read, so isObject alone is not enough.
    if (json.getDynamicObject() == nullptr)
        return fail("JSON root has no dynamic object");

    script.scriptId = text(json, "scriptId");
    script.title = text(json, "title");
    script.titleKey = text(json, "titleKey");
    script.description = text(json, "description");
    script.descriptionKey = text(json, "descriptionKey");

    if (has(json, "apiVersion"))
    {
        script.apiVersion = (int) json["apiVersion"];
        // Only the upper bound is checked: 1 passes and 2 is refused. The text fields above are
        // already overwritten by then.
        if (script.apiVersion >= 2)
            return fail("Unsupported apiVersion: " + juce::String(script.apiVersion));
    }
    if (has(json, "autoRestore"))
        script.autoRestore = (bool) json["autoRestore"];
    if (has(json, "requiredViews"))
        if (const auto* views = json["requiredViews"].getArray())
            for (const auto& view : *views)
                script.requiredViews.add(view.toString());
    if (has(json, "settings"))
        script.settings = json["settings"];

    script.i18n.clear();
    if (has(json, "i18n"))
        if (auto* languages = json["i18n"].getDynamicObject())
            for (const auto& entry : languages->getProperties())
                if (entry.name.toString().isNotEmpty())
                    script.i18n[entry.name.toString()] = parseI18nBlock(entry.value);

    // An absent key, a value that is not an array and an empty array all end in the same failure.
    const auto* steps = json["steps"].getArray();
    if (steps == nullptr || steps->isEmpty())
        return fail("Script has no steps");
    script.steps.clear();
    // Each element gives one step, even one that is not an object, so step indices match positions
    // in the document.
    for (const auto& step : *steps)
        script.steps.push_back(parseStep(step));

    // This is checked last, so a document without steps and without an identifier reports the
    // missing steps.
    if (script.scriptId.isEmpty())
        return fail("Script has no scriptId");
    return true;
}
