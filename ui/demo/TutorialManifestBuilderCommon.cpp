/*
 * Builds the manifest in two passes over one shared object. Registry targets go in first with
 * their live values and ranges, then catalogue rows either add missing targets or fill gaps in
 * those present, so live data wins over the catalogue. The caller's view inference and filter
 * decide what is admitted, and its decorator runs between the two passes' claims on a target.
 */
#include "ui/demo/TutorialManifestBuilderCommon.h"

#include "common/LegacyDemoTargetIds.h"

namespace TutorialManifestBuilderCommon
{
namespace
{
juce::DynamicObject::Ptr makeTarget(const juce::String& view, const juce::String& kind, const juce::String& desc)
{
    juce::DynamicObject::Ptr target(new juce::DynamicObject());
    target->setProperty("view", view);
    target->setProperty("type", kind);
    target->setProperty("desc", desc);
    return target;
}

void addRegistryTargets(TargetRegistry& registry, juce::DynamicObject& targets, const juce::String& profile,
                        const ViewInference& inferView, const ProfileFilter& filter, const Decorator& decorator)
{
    // The ids are a copied list, so getters run by getTargetInfo cannot disturb the loop. A target
    // that stops being usable meanwhile yields a void info and is skipped below.
    for (const auto& id : registry.getTargetIds())
    {
        const auto view = inferView(id);
        // An empty view means the family does not admit the target; the filter is then not called.
        if (view.isEmpty() || !filter(profile, id, view))
            continue;

        const auto info = registry.getTargetInfo(id);
        auto* infoObject = info.getDynamicObject();
        if (infoObject == nullptr)
            continue;

        const auto kind = kindForTargetType(infoObject->hasProperty("type") ? info["type"].toString() : "panel");
        auto desc = info["description"].toString().trim();
        if (desc.isEmpty())
            desc = id;

        auto target = makeTarget(view, kind, desc);
        if (infoObject->hasProperty("currentValue"))
            target->setProperty("currentValue", info["currentValue"]);
        // Only a target whose parameter was found has both limits. A slider over 0 to 200 gets the
        // range [0, 200]; spotlight and trigger targets get none even when bound to a parameter.
        if (kind == "setValue" && infoObject->hasProperty("min") && infoObject->hasProperty("max"))
        {
            target->setProperty("range", juce::Array<juce::var>{info["min"], info["max"]});
            target->setProperty("valueType", "float");
        }
        // Runs before the catalogue pass, so any "values" set here keep the catalogue's list out.
        if (decorator)
            decorator(*target, id, info);
        targets.setProperty(id, juce::var(target.get()));
    }
}

// Fills only what is absent or blank. A registry target without a description already carries its
// id as "desc", so the row's text does not replace that.
void mergeCatalogueRow(juce::DynamicObject& existing, const Entry& row)
{
    if (!existing.hasProperty("view"))
        existing.setProperty("view", row.view);
    if (!existing.hasProperty("type"))
        existing.setProperty("type", row.type);
    if (existing.getProperty("desc").toString().trim().isEmpty())
        existing.setProperty("desc", row.description);
    if (!existing.hasProperty("values"))
        addValues(existing, row.values);
}
} // namespace

// The comparison is exact and case-sensitive; "panel" and "semantic" fall through to "spotlight".
juce::String kindForTargetType(const juce::String& type)
{
    if (type == "button")
        return "trigger";
    if (type == "slider" || type == "toggle" || type == "comboBox")
        return "setValue";
    if (type == "state")
        return "state";
    return "spotlight";
}

void addValues(juce::DynamicObject& target, const juce::StringArray& values)
{
    // Leaving the property out, not empty, lets mergeCatalogueRow see that a later row may still
    // supply the list.
    if (values.isEmpty())
        return;
    juce::Array<juce::var> list;
    for (const auto& value : values)
        list.add(value);
    target.setProperty("values", list);
}

juce::var build(TargetRegistry* registry, const juce::String& profile, const ViewInference& inferView,
                const ProfileFilter& filter, std::initializer_list<Entry> catalogue, const Decorator& decorator)
{
    juce::DynamicObject::Ptr root(new juce::DynamicObject());
    juce::DynamicObject::Ptr targets(new juce::DynamicObject());

    if (registry != nullptr)
        addRegistryTargets(*registry, *targets, profile, inferView, filter, decorator);

    for (const auto& row : catalogue)
    {
        // Rows are filtered by the view they state; inferView is not asked.
        if (!filter(profile, row.targetId, row.view))
            continue;
        if (targets->hasProperty(row.targetId))
        {
            // The stored var shares the object, so merging into it changes the manifest without
            // setting the property again.
            if (auto* existing = targets->getProperty(row.targetId).getDynamicObject())
                mergeCatalogueRow(*existing, row);
            continue;
        }
        auto target = makeTarget(row.view, row.type, row.description);
        addValues(*target, row.values);
        targets->setProperty(row.targetId, juce::var(target.get()));
    }

    root->setProperty("targets", juce::var(targets.get()));
    return juce::var(root.get());
}

void decorateActiveView(juce::DynamicObject& target, const juce::String& targetId, const juce::var&)
{
    if (targetId == LegacyDemoTargetIds::State::activeView)
        addValues(target, {"Main", "Simple", "Onboarding", "Tessaly"});
}

juce::StringArray targetIds(const juce::var& manifest)
{
    juce::StringArray ids;
    // Indexing a var that is not an object gives void, whose object pointer is null, so the list
    // stays empty.
    if (auto* targets = manifest["targets"].getDynamicObject())
        for (const auto& property : targets->getProperties())
            ids.add(property.name.toString());
    return ids;
}
} // namespace TutorialManifestBuilderCommon
