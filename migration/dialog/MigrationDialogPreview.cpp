/*
 * Shows a MigrationDialog on a plain background, over either the caller's registry or a made-up
 * one that the component owns. The component starts on the caller's registry, and fillDemo can
 * later move it to the demo one, which is filled before a new dialog is built on it. The dialog
 * keeps a reference to its registry, so both the switch and the destructor delete the dialog
 * before the registry it may refer to.
 */
#include "migration/dialog/MigrationDialogPreview.h"

#include "common/TemplateConstantsV2.h"
#include "migration/dialog/MigrationDialog.h"
#include "processor/migration/MigrationIds.h"
#include "processor/migration/MigrationPreconditions.h"

namespace MigrationDialogPreview
{
namespace
{
// A registry handed to the constructor is only referenced, so it must outlive the dialog built on
// it; demo stays null until useDemo.
class Preview : public juce::Component
{
public:
    explicit Preview(Migration::Registry& registry) { show(registry); }

    ~Preview() override
    {
        // The dialog goes before the registry it listens to.
        dialog.reset();
        demo.reset();
    }

    void useDemo()
    {
        // On a second call the old dialog refers to the registry that the next line destroys, so
        // it has to go first.
        dialog.reset();
        demo = std::make_unique<Migration::Registry>();
        fillDemoRegistry(*demo);
        show(*demo);
    }

    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG); }

    void resized() override
    {
        if (dialog != nullptr)
            dialog->rebuild(); // sizes and centres itself in this view
    }

private:
    void show(Migration::Registry& registry)
    {
        dialog = std::make_unique<MigrationDialog>(registry);
        addAndMakeVisible(*dialog);
        // The dialog's constructor built it while it had no parent; only now, as a child, can it
        // centre itself in this view.
        dialog->rebuild();
    }

    // Declared before the dialog because members are destroyed in reverse order.
    std::unique_ptr<Migration::Registry> demo;
    std::unique_ptr<MigrationDialog> dialog;
};

// Detection reports the fixed count, and run returns an empty result at once, so pressing a demo
// button migrates nothing.
Migration::Definition demoDefinition(const char* id, const char* titleKey, const char* descriptionKey, int count)
{
    Migration::Definition definition;
    definition.id = id;
    definition.titleKey = titleKey;
    definition.descriptionKey = descriptionKey;
    definition.mode = Migration::Manual;
    definition.detect = [count] { return count; };
    definition.run = [](Migration::Progress&) { return Migration::Result{}; };
    return definition;
}

// Items start out preselected and offering a copy; callers change single fields afterwards.
Migration::Item demoItem(const char* id, const char* label, const char* group, const char* groupKey)
{
    Migration::Item item;
    item.id = id;
    item.label = label;
    item.groupLabel = group;
    item.groupKey = groupKey;
    item.preselected = true;
    item.offersCopy = true;
    return item;
}
} // namespace

std::unique_ptr<juce::Component> create(Migration::Registry& registry)
{
    return std::make_unique<Preview>(registry);
}

void fillDemo(juce::Component& preview)
{
    // Any other component gives a null cast and is left untouched.
    if (auto* own = dynamic_cast<Preview*>(&preview))
        own->useDemo();
}

void fillDemoRegistry(Migration::Registry& registry)
{
    // Ready, without a list (shown here although it normally runs unseen).
    auto stale = demoDefinition(Migration::Ids::softColumnStaleCopies, "migration_soft_column_stale_title",
                                "migration_soft_column_stale_description", 2);
    stale.mode = Migration::AutoVisible;
    registry.add(std::move(stale));

    // Blocked by a precondition without a button.
    auto move = demoDefinition(Migration::Ids::softColumnPresets, "migration_soft_column_title",
                               "migration_soft_column_description", 3);
    move.preconditions.push_back(Migration::Preconditions::desktop(false));
    registry.add(std::move(move));

    // Blocked by the sign-in, with its button and hint.
    auto consolidation = demoDefinition(Migration::Ids::pureTheoryConsolidation, "migration_vezi_rozoza_title",
                                        "migration_vezi_rozoza_description", 2);
    // The first callback answers false each time, so the card stays blocked, and the second does
    // nothing.
    consolidation.preconditions.push_back(Migration::Preconditions::signIn([] { return false; }, [] {}));
    registry.add(std::move(consolidation));

    // A list in two groups, with copies offered.
    auto reclean = demoDefinition(Migration::Ids::profileBlobReclean, "migration_reclean_title",
                                  "migration_reclean_description", 4);
    reclean.actionKey = "migration_reclean_action";
    // Items d-1 and d-2 share one group key, d-3 and d-4 the other, which makes two groups of two.
    // The total matches the 4 given to demoDefinition above; the two are not linked, so change
    // them together.
    reclean.listItems = [] {
        auto ai = demoItem("d-2", "AI Generated Evening", "Alice", "User/alice.csv");
        ai.detailKey = "migration_reclean_ai_subtitle";
        ai.copyByDefault = true;
        auto self = demoItem("d-3", "Vezi_Rozoza Ben", "Ben", "Server/synced/ben.csv");
        self.detailKey = "migration_reclean_self_clean_subtitle";
        auto blocked = demoItem("d-4", "Vezi_Rozoza Ben (car)", "Ben", "Server/synced/ben.csv");
        blocked.selectable = false;
        blocked.disabledReasonKey = "migration_reclean_sync_profiles_first";
        return std::vector<Migration::Item>{demoItem("d-1", "Warm Studio", "Alice", "User/alice.csv"), ai, self,
                                            blocked};
    };
    reclean.runSelected = [](Migration::Progress&, const Migration::Selection&) { return Migration::Result{}; };
    registry.add(std::move(reclean));

    Migration::Result earlier;
    earlier.migrated = 1;
    earlier.log = {"refreshed Morning.xml from User/alice.csv",
                   "reloaded the active preset so the convolution restarts from the new blob"};
    // Recorded by hand under the id of the list migration, so a result and a two-line log can be
    // shown without running anything.
    registry.sessions.push_back({Migration::Ids::profileBlobReclean, earlier});
    registry.refreshDetectionHere(); // made-up counts: nothing to read beside the message thread
}
} // namespace MigrationDialogPreview
