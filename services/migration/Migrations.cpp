#include "services/migration/Migrations.h"

#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "net/SessionFile.h"
#include "processor/migration/MigrationFileStore.h"
#include "processor/migration/MigrationIds.h"
#include "processor/migration/MigrationPreconditions.h"
#include "services/migration/ProfileBlobReclean.h"
#include "services/migration/SoftColumnPresets.h"
#include "services/migration/VeziRozozaConsolidation.h"
#include "net/SessionKeychain.h"

#include <memory>

namespace Migration
{
namespace
{
using PresetsChanged = std::function<void()>;

/** Stale copies: the host hears of removed files (each counts as skipped); no sync. */
void wrapStaleCopies(Definition& definition, PresetsChanged presetsChanged)
{
    definition.run = [inner = std::move(definition.run), presetsChanged](Progress& progress) {
        auto result = inner(progress);
        if (result.skipped >= 1 && presetsChanged)
            presetsChanged();
        return result;
    };
}

/** Moves and consolidations: the host always hears of them, and syncs when files changed. */
void wrapPresetChange(Definition& definition, PresetsChanged presetsChanged, std::function<void()> requestSync)
{
    definition.run = [inner = std::move(definition.run), presetsChanged, requestSync](Progress& progress) {
        auto result = inner(progress);
        if (presetsChanged)
            presetsChanged();
        if (result.changed && requestSync)
            requestSync();
        return result;
    };
}

/** What the re-clean's completion step does with a result. */
struct RecleanCompletion
{
    PresetsChanged presetsChanged;
    std::function<void(std::function<void(bool)>)> runSync;
    std::function<void()> requestSync;
    std::function<void(const std::string&, int, int)> reportCompletion;

    void operator()(const Result& result) const
    {
        if (presetsChanged)
            presetsChanged();
        if (!result.changed)
            return;
        if (runSync)
        {
            // The web service hears of the run only once the changed presets have reached it.
            runSync([report = reportCompletion, migrated = result.migrated, copies = result.copies](bool synced) {
                if (synced && migrated >= 1 && report)
                    report(Ids::profileBlobReclean, migrated, copies);
            });
        }
        else if (requestSync)
        {
            requestSync();
        }
    }
};

void wrapReclean(Definition& definition, RecleanCompletion completion)
{
    definition.run = [inner = std::move(definition.run), completion](Progress& progress) {
        auto result = inner(progress);
        completion(result);
        return result;
    };
    definition.runSelected = [inner = std::move(definition.runSelected), completion](Progress& progress,
                                                                                     const Selection& selection) {
        auto result = inner(progress, selection);
        completion(result);
        return result;
    };
}
} // namespace

void registerAllMigrations(Registry& registry, const Context& context)
{
    registry.store = std::make_shared<FileStore>(context.product);

    const auto desktop = Preconditions::desktop(context.desktop);

    auto staleCopies = SoftColumnPresets::makeStaleCopiesDefinition();
    wrapStaleCopies(staleCopies, context.presetsChanged);
    registry.add(std::move(staleCopies));

    auto move = SoftColumnPresets::makeDefinition(context.isSignedIn, context.requestSignIn);
    move.preconditions.insert(move.preconditions.begin(), desktop);
    wrapPresetChange(move, context.presetsChanged, context.requestSync);
    registry.add(std::move(move));

    auto consolidation = VeziRozozaConsolidation::makeDefinition(context.isSignedIn, context.requestSignIn);
    wrapPresetChange(consolidation, context.presetsChanged, context.requestSync);
    registry.add(std::move(consolidation));

    auto reclean = ProfileBlobReclean::makeDefinition(context.isSignedIn, context.requestSignIn, context.runSync,
                                                      {context.activePresetUuid, context.reloadPresetFile});
    wrapReclean(reclean, {context.presetsChanged, context.runSync, context.requestSync, context.reportCompletion});
    registry.add(std::move(reclean));
}

namespace
{
void runAutomatic(Registry& registry, int mode);

/** Runs the migrations of the ids from next on, one after the other (each beside the message
    thread where it may not read the folders), then the automatic pass of the next mode. */
void runEach(Registry& registry, std::shared_ptr<const std::vector<std::string>> ids, size_t next, int mode)
{
    for (; next < ids->size(); ++next)
        if (const auto* definition = registry.find((*ids)[next]))
        {
            // A refused run (another one is under way) is dropped: it stays pending for the next pass.
            registry.runBeside(*definition,
                               [&registry, ids, next, mode](const Result&) { runEach(registry, ids, next + 1, mode); });
            return;
        }
    if (mode == AutoSilent)
        registry.afterDetection([&registry] { runAutomatic(registry, AutoVisible); });
}

/** Runs every unblocked pending migration of the mode, in the order of pending. */
void runAutomatic(Registry& registry, int mode)
{
    // A pass goes by a detection begun after every run before it: until the refresh a run's end
    // asked for arrives, pending may still count what that run did (a detection made meanwhile).
    if (!registry.detectedSinceLastRun())
    {
        registry.afterDetection([&registry, mode] { runAutomatic(registry, mode); });
        return;
    }
    // Every run rebuilds pending, so the ids are taken first.
    auto ids = std::make_shared<std::vector<std::string>>();
    for (const auto& item : registry.pending)
        if (item.definition->mode == mode && item.blockedBy.empty())
            ids->push_back(item.definition->id);
    runEach(registry, std::move(ids), 0, mode);
}
} // namespace

void refreshAndRunAutomatic(Registry& registry)
{
    registry.refreshDetection();
    registry.afterDetection([&registry] { runAutomatic(registry, AutoSilent); });
}

bool isSignedInFromToken()
{
    const auto session = SessionFile::read();
    const auto* object = session.getDynamicObject();
    if (object == nullptr)
        return false;

    // A session file of an earlier version may still hold the token itself; otherwise it lives
    // in the keychain.
    juce::String token;
    if (object->hasProperty("token"))
    {
        token = session["token"].toString();
    }
    else
    {
        juce::String refresh;
        SessionKeychain::readTokens(token, refresh);
    }
    const auto expiry = object->hasProperty("expirationTime") ? static_cast<juce::int64>(session["expirationTime"]) : 0;
    return token.isNotEmpty() && expiry >= 1 && juce::Time::currentTimeMillis() <= expiry;
}
} // namespace Migration
