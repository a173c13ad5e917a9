// The fitting side of the request runner: one round goes out through the back end, and its answer
// becomes candidate files and preset versions on the message thread. Candidate presets are working
// copies in a folder of the user's cache that only the user can read; a finished fitting's preset
// goes into the user full-preset folder.

#include "services/cloud/AiPresetRequestRunner.h"

#include "common/BoundedParse.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "services/presets/PresetFilenameUtils.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr juce::int64 sessionMaxAgeMs = 86400000; // 24 hours

const juce::String couldNotSave("Could not save a fitting preset");

// The work folder itself, made when missing, readable by this user only; false when it is not a
// folder of this user's own (a link, say), which is then left alone.
bool makePrivateFolder(const juce::File& folder)
{
    PathConstants::createFolder(folder.getParentDirectory());
    const auto* path = folder.getFullPathName().toRawUTF8();
    if (::mkdir(path, 0700) != 0 && errno != EEXIST)
        return false;

    struct stat status
    {};
    if (::lstat(path, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    return (status.st_mode & 0777) == 0700 || ::chmod(path, 0700) == 0;
}

bool isPrivateFolder(const juce::File& folder)
{
    struct stat status
    {};
    return ::lstat(folder.getFullPathName().toRawUTF8(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::getuid();
}

// Removes the session folders (and links) of the work folder that are older than a day or whose
// status cannot be read. Nothing is followed: a link goes, never what it points to.
void clearOldSessions(juce::int64 nowMs)
{
    const auto folder = AiPresetRequestRunner::fittingWorkFolder();
    if (!isPrivateFolder(folder))
        return;

    juce::Array<juce::File> old;
    auto listing = FolderWalk::Budget::oneFolder();
    (void) FolderWalk::walk(folder, listing, [&](const FolderWalk::Entry& entry) {
        const auto& status = entry.info;
        if (!S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode))
            return;
        const auto modifiedMs =
            static_cast<juce::int64>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        if (nowMs - modifiedMs > sessionMaxAgeMs)
            old.add(entry.file);
    });

    for (const auto& child : old)
        (void) FolderWalk::remove(child);
}

// The session's folder in the work folder (made when missing); the empty File when it cannot be.
juce::File sessionFolder(const juce::String& sessionId)
{
    const auto work = AiPresetRequestRunner::fittingWorkFolder();
    if (!makePrivateFolder(work))
        return {};

    auto name = juce::File::createLegalFileName(sessionId);
    if (!PathConstants::isSafeChildName(name))
        name = "session";
    const auto folder = work.getChildFile(name);
    return PathConstants::createFolder(folder) && isPrivateFolder(folder) ? folder : juce::File();
}

// The final preset's file in the user full-preset folder; empty when it could not be written.
juce::String saveFinalPreset(const PresetNetworkService::FittingRoundResponse& answer)
{
    if (BoundedParse::parseXml(answer.preset_xml) == nullptr)
        return {};

    const auto folder = PathConstants::getSharedQuozFullUserDirectory();
    PathConstants::createFolder(folder);
    auto name = PresetFilenameUtils::sanitizeSuggestedLeafFilenameXml(answer.suggested_filename);
    if (name.isEmpty())
        name = juce::File::createLegalFileName(answer.preset_name.isNotEmpty() ? answer.preset_name : "AI Generated")
               + ".xml";

    const auto target = PathConstants::safeChildFile(folder, name);
    if (!target.has_value() || !PresetNetworkService::writeTextWithCrLf(*target, answer.preset_xml))
        return {};
    return target->getFullPathName();
}

// A version of something the AI made for this request.
OnyrChat::PresetVersion aiVersion(const juce::String& name, const juce::String& filePath, const juce::String& parentId,
                                  const juce::String& goal)
{
    OnyrChat::PresetVersion version;
    version.name = name;
    version.filePath = filePath;
    version.source = "ai";
    version.parentId = parentId;
    version.request = goal;
    return version;
}

struct RoundContext
{
    juce::String sessionId;
    juce::String goal;
    juce::String chosenVersionId;
    OnyrChat::PresetVersionList* versions = nullptr;
    AiPresetRequestRunner::FittingDone onDone;
};

// Turns one answer into the round the fitting dialogue shows; message thread.
void takeAnswer(const PresetNetworkService::FittingRoundResponse& answer, const RoundContext& context)
{
    if (!context.onDone)
        return;
    const auto fail = [&context](const juce::String& text) { context.onDone(false, {}, {}, text); };
    auto& versions = *context.versions;

    if (!answer.success)
    {
        fail(answer.error.isNotEmpty() ? answer.error : "Request failed");
        return;
    }

    OnyrChat::FittingRound round;
    round.finalRound = answer.final_round;
    round.done = answer.done;
    round.feedbackOutcome = answer.feedback_outcome;
    round.message = answer.message;

    for (const auto& offered : answer.candidates)
    {
        OnyrChat::FittingCandidate candidate{
            offered.id, offered.label, offered.name, offered.character, offered.description, offered.carried, {}};
        if (offered.preset_xml.isNotEmpty())
        {
            const auto folder = sessionFolder(context.sessionId);
            const auto file = folder.getChildFile(juce::File::createLegalFileName(offered.id) + ".xml");
            if (folder == juce::File() || BoundedParse::parseXml(offered.preset_xml) == nullptr
                || !PresetNetworkService::writeTextWithCrLf(file, offered.preset_xml))
            {
                fail(couldNotSave);
                return;
            }

            candidate.versionId =
                versions
                    .add(aiVersion(offered.preset_name.isNotEmpty() ? offered.preset_name : offered.id,
                                   file.getFullPathName(),
                                   context.chosenVersionId.isNotEmpty() ? context.chosenVersionId : versions.currentId,
                                   context.goal))
                    .id;
        }
        else if (offered.carried)
        {
            candidate.versionId = context.chosenVersionId;
        }

        if (candidate.versionId.isEmpty())
        {
            fail("A fitting preset arrived without its settings");
            return;
        }
        round.candidates.push_back(std::move(candidate));
    }

    AiPresetRequestRunner::FittingAiPreset preset;
    if (answer.preset_xml.isNotEmpty() && answer.preset_uuid.isNotEmpty())
    {
        preset.presetId = answer.preset_id;
        preset.presetUuid = answer.preset_uuid;
        preset.presetName = answer.preset_name;
        preset.presetXmlHash = answer.preset_xml_hash;
        preset.filePath = saveFinalPreset(answer);
    }

    if (answer.done)
    {
        if (preset.filePath.isEmpty() || !juce::File(preset.filePath).existsAsFile())
        {
            fail("The final preset could not be saved");
            return;
        }

        auto version = aiVersion(preset.presetName, preset.filePath, context.chosenVersionId, context.goal);
        version.presetId = preset.presetId;
        version.presetUuid = preset.presetUuid;
        version.presetXmlHash = preset.presetXmlHash;
        round.finalVersionId = versions.add(std::move(version)).id;
    }

    context.onDone(true, round, preset, {});
}
}

juce::File AiPresetRequestRunner::fittingWorkFolder()
{
    juce::File cache;
    if (const char* configured = std::getenv("XDG_CACHE_HOME");
        configured != nullptr && juce::File::isAbsolutePath(juce::String::fromUTF8(configured)))
        cache = juce::File(juce::String::fromUTF8(configured));
    else
        cache = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".cache");
    return cache.getChildFile("OnyrOneFitting");
}

void AiPresetRequestRunner::requestFittingRound(const OnyrChat::FittingRequest& request, const FittingContext& context,
                                                OnyrChat::PresetVersionList& versions,
                                                std::function<void(const juce::String&)> onProgress, FittingDone onDone)
{
    if (!backend.fittingRound)
    {
        if (onDone)
            onDone(false, {}, {}, "No fitting backend");
        return;
    }

    if (request.votes.empty())
        clearOldSessions(juce::Time::currentTimeMillis());

    PresetNetworkService::FittingRoundRequestData data;
    data.session_id = context.sessionId;
    data.hearing_test_id = context.hearingTestId;
    data.ref_id = context.referenceId;
    data.goal = request.goal;
    data.model_code = context.modelCode;
    data.base_preset_xml = context.basePresetXml;
    for (const auto& vote : request.votes)
        data.history.push_back({vote.shownIds, vote.chosenId});
    data.favourite_id = request.favouriteId;
    data.feedback = request.feedback;

    auto progress = [flag = alive.watch(), onProgress = std::move(onProgress)](const juce::String& text) {
        if (onProgress)
            runWhileAlive(flag, [onProgress, text] { onProgress(text); });
    };

    RoundContext round{context.sessionId, request.goal, request.chosenVersionId, &versions, std::move(onDone)};
    auto answer = [flag = alive.watch(),
                   round = std::move(round)](const PresetNetworkService::FittingRoundResponse& response) {
        runWhileAlive(flag, [response, round] { takeAnswer(response, round); });
    };

    backend.fittingRound(data, std::move(progress), std::move(answer));
}
