#pragma once
// A small reference owner of a fitting dialogue: it plays the part that the dialogue leaves to
// its owner (turning answers into preset versions, filling a round's members and showing its
// "fitting_choice" item, routing the transcript's actions, the final and the failed ends), and
// records every request, line, load and input switch in one log, in the order they happen.
//
// Log lines: "request goal=<g> votes=<n> fav=<id> chosen=<version> feedback=<text>",
// "input on|off", "play", "ended <version> ok|failed", "load <version>", "say <key> <delay>",
// "text <line>", "working", "hide", "before".

#include "services/assistant/fitting/FittingLoop.h"
#include "services/assistant/fitting/PresetAudition.h"

#include <string>
#include <vector>

namespace fittingtest
{
using namespace OnyrChat;

using Log = std::vector<std::string>;

inline std::vector<std::string> take(Log& log)
{
    auto taken = std::move(log);
    log.clear();
    return taken;
}

/** Loads nothing: records the version and succeeds unless the version has no file. */
class RecordingLoader : public PresetLoader
{
public:
    explicit RecordingLoader(Log& l) : log(l) {}
    bool loadPreset(const PresetVersion& version) override
    {
        log.push_back("load " + version.id.toStdString());
        return version.filePath.isNotEmpty();
    }

private:
    Log& log;
};

class RecordingChat : public FittingLoop::Chat
{
public:
    explicit RecordingChat(Log& l) : log(l) {}
    void sayKey(const juce::String& key, double delay) override
    {
        log.push_back("say " + key.toStdString() + " " + juce::String(delay).toStdString());
    }
    void sayText(const juce::String& text, double) override { log.push_back("text " + text.toStdString()); }
    void showWorking() override { log.push_back("working"); }
    void hideWorking() override { log.push_back("hide"); }
    void beforeItems() override { log.push_back("before"); }

private:
    Log& log;
};

class ReferenceFittingOwner : public FittingLoop::Host
{
public:
    static constexpr int kMaxRounds = 8;

    ReferenceFittingOwner(Log& l, ChatQueue& q, PresetVersionList& v) : log(l), queue(q), versions(v) {}

    FittingLoop* loop = nullptr;
    std::vector<FittingRequest> requests;
    juce::String endedVersion;
    bool endedFailed = false;

    // ---- Host ----
    void requestFittingRound(const FittingRequest& r) override
    {
        requests.push_back(r);
        log.push_back("request goal=" + r.goal.toStdString() + " votes=" + std::to_string(r.votes.size())
                      + " fav=" + r.favouriteId.toStdString() + " chosen=" + r.chosenVersionId.toStdString()
                      + " feedback=" + r.feedback.toStdString());
    }
    void setInputEnabled(bool enabled) override { log.push_back(enabled ? "input on" : "input off"); }
    juce::String localise(const juce::String& key) const override { return "[" + key + "]"; }
    void ensurePlaying() override { log.push_back("play"); }
    void fittingEnded(const juce::String& versionId, bool failed) override
    {
        endedVersion = versionId;
        endedFailed = failed;
        log.push_back("ended " + versionId.toStdString() + (failed ? " failed" : " ok"));
    }

    // ---- answers, as the request runner hands them over ----
    struct Offer
    {
        juce::String id;
        bool carried = false; // a carried offer comes without a preset of its own
    };

    /** A round of candidates: each offer with a preset becomes a version derived from the last
        choice (or from the current version in the first round). */
    void deliverRound(const std::vector<Offer>& offers, bool finalRound = false)
    {
        const auto& request = requests.back();
        FittingRound round;
        round.finalRound = finalRound;
        for (const auto& offer : offers)
        {
            FittingCandidate c;
            c.id = offer.id;
            c.label = offer.id.toUpperCase();
            c.name = "Candidate " + offer.id;
            c.carried = offer.carried;
            if (!offer.carried)
                c.versionId = addVersion("Candidate " + offer.id, request).id;
            round.candidates.push_back(c);
        }
        accept(round);
    }

    /** The answer that carries the final preset. */
    void deliverFinal(const juce::String& message)
    {
        FittingRound round;
        round.done = true;
        round.message = message;
        round.finalVersionId = addVersion("Final", requests.back(), true).id;
        accept(round);
    }

    /** A request that failed. */
    void deliverFailure()
    {
        loop->chat.hideWorking();
        loop->state = FittingLoop::State::failed;
        fittingEnded(loop->chosenVersionId, true);
    }

    /** What the transcript reports for a pressed button of an item. */
    void itemAction(const juce::String& itemId, const ChatFields& fields)
    {
        if (itemId != loop->roundItemId)
            return;
        const auto action = fields.text("action");
        const auto choice = fields.text("choice");
        const auto state = loop->state;
        if (action == "fitting_listen"
            && (state == FittingLoop::State::roundShown || state == FittingLoop::State::cardHeard))
            loop->cardPressed(choice);
        else if (action == "vote" && state == FittingLoop::State::cardHeard)
            loop->voteSubmitted(choice);
    }

private:
    Log& log;
    ChatQueue& queue;
    PresetVersionList& versions;

    const PresetVersion& addVersion(const juce::String& name, const FittingRequest& request, bool final = false)
    {
        PresetVersion v;
        v.name = name;
        v.filePath = "/fitting/" + name + ".xml";
        v.source = "ai";
        v.parentId = request.chosenVersionId.isNotEmpty() || final ? request.chosenVersionId : versions.currentId;
        v.request = request.goal;
        return versions.add(v);
    }

    void accept(const FittingRound& round)
    {
        if (round.done || round.candidates.empty() || loop->roundNumber >= kMaxRounds)
            finish(round);
        else
            showRound(round);
    }

    void showRound(const FittingRound& round)
    {
        auto& l = *loop;
        ++l.roundNumber;
        l.candidates = round.candidates;
        for (auto& c : l.candidates)
            if (c.carried && c.versionId.isEmpty())
                c.versionId = l.chosenVersionId;
        l.finalRound = round.finalRound;
        l.feedback.clear();
        l.roundItemId.clear();
        l.selectedId.clear();
        l.heardIds.clear();
        for (const auto& c : l.candidates)
            if (c.carried)
            {
                l.selectedId = c.id;
                l.heardIds.add(c.id);
                break;
            }
        l.state = FittingLoop::State::roundShown;
        l.chat.beforeItems();

        ChatItem item;
        item.type = "fitting_choice";
        item.id = queue.makeId("fitting_choice");
        item.group = FittingLoop::groupForRound(l.roundNumber);
        item.awaitsResolve = true;
        juce::StringArray ids, labels;
        for (const auto& c : l.candidates)
        {
            ids.add(c.id);
            labels.add(c.label);
        }
        item.fields.put("option_ids", ids);
        item.fields.put("option_labels", labels);
        item.fields.put("step", static_cast<std::int64_t>(l.roundNumber));
        item.fields.set("selected_id", l.selectedId);
        item.fields.put("heard_ids", l.heardIds);
        item.fields.put("can_choose", false);
        l.roundItemId = item.id;
        queue.enqueueShow(item);

        if (l.finalRound)
            setInputEnabled(true);
    }

    void finish(const FittingRound& round)
    {
        auto& l = *loop;
        l.chat.hideWorking();
        l.endRoundItems();
        l.finalRound = false;
        l.chosenVersionId = round.finalVersionId.isNotEmpty() ? round.finalVersionId : l.chosenVersionId;
        l.audition.load(l.chosenVersionId);
        if (round.message.isNotEmpty())
            l.chat.sayText(round.message, -1.0);
        l.state = FittingLoop::State::finished;
        fittingEnded(l.chosenVersionId, false);
    }
};

/** A conversation with a fitting dialogue and its reference owner. */
struct FittingWorld
{
    Log log;
    ChatQueue queue;
    PresetVersionList versions;
    RecordingLoader loader{log};
    PresetAudition audition{queue, versions, loader};
    RecordingChat chat{log};
    ReferenceFittingOwner owner{log, queue, versions};
    FittingLoop loop{queue, audition, chat, owner};

    FittingWorld() { owner.loop = &loop; }

    void press(const char* action, const char* candidate)
    {
        ChatFields fields;
        fields.set("action", action);
        fields.set("choice", candidate);
        owner.itemAction(loop.roundItemId, fields);
    }
};
} // namespace fittingtest
