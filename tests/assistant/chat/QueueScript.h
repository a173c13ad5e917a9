/*
 * Turns a line of text into a call on a queue that the script owns and hands back the notices this
 * call caused, so that a test compares text with text. play() goes through the steps and gives
 * each to run(), which splits the command, lets execute() make the call and then collects what the
 * listener wrote, with the command's own answer behind it. Queue and listener live as long as the
 * script, so each step builds on the ones before it. Notices caused by calling the queue directly
 * turn up in the result of the next command.
 */
#pragma once
// Drives a chat queue from one-line commands and returns what each command made its listener
// hear, so that queue tests read as tables of operations and expected notices.
//
//   show <id|-> [type=T] [group=G] [await] [secs=S] [k=v]...   "-" leaves the id empty
//   update <id> [group=G] [secs=S] [k=v]...
//   delay <seconds> [group=G]
//   resolve <id> [k=v]...         cancel <group|->         clear        finish
//   advance <seconds>             instant 0|1              held 0|1
//   reveal     -> "reveal <id> <elapsed>/<duration>[ update]" or "reveal -"
//   makeId <b> -> "=<id>"
//   item <id>  -> "<id> <type> s<state> r<revision> [k=v]..." (result fields), or "<id> missing"
//
// A field "secs" is stored as a double and is the reveal time the script's policy gives.

#include "services/assistant/chat/ChatQueue.h"
#include "tests/assistant/RecordingListener.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace chattest
{
// A missing "secs", or one that is not a double, counts as 0, so a plain "show a" is revealed
// without taking time. For an update its own fields decide and not those of the item: with secs=1
// on the show and secs=0.5 on the update, the update takes 0.5.
inline OnyrChat::RevealPolicy secondsFieldPolicy()
{
    auto secondsOf = [](const OnyrChat::ChatFields& fields) {
        if (const auto* v = fields.find("secs"))
            if (const auto* d = std::get_if<double>(v))
                return *d;
        return 0.0;
    };
    OnyrChat::RevealPolicy policy;
    policy.showSeconds = [secondsOf](const OnyrChat::ChatItem& item) { return secondsOf(item.fields); };
    policy.updateSeconds = [secondsOf](const OnyrChat::ChatItem&, const OnyrChat::ChatFields& update) {
        return secondsOf(update);
    };
    return policy;
}

// Rounding to a fixed form hides the tiny errors of adding up steps such as 0.1, so a remainder of
// about 0.05 compares equal as "0.05".
inline std::string twoDecimals(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.2f", value);
    return buffer;
}

class QueueScript
{
public:
    OnyrChat::ChatQueue queue;
    RecordingListener listener;

    QueueScript()
    {
        queue.setRevealPolicy(secondsFieldPolicy());
        queue.addListener(&listener);
    }

    /** Runs one command and returns the listener's lines, followed by the command's own answer. */
    std::vector<std::string> run(const std::string& command)
    {
        // Tokens are split at white space, so no value in a command can contain a blank.
        std::istringstream in(command);
        std::string verb;
        in >> verb;
        std::vector<std::string> args;
        for (std::string token; in >> token;)
            args.push_back(token);

        std::vector<std::string> answer;
        // The call has to come before take(), because the listener writes its lines while the
        // queue is working. take() also empties the listener for the next command.
        execute(verb, args, answer);
        auto heard = listener.take();
        heard.insert(heard.end(), answer.begin(), answer.end());
        return heard;
    }

    struct Step
    {
        std::string command;
        std::vector<std::string> expected;
    };

    void play(const std::vector<Step>& steps)
    {
        // A mismatch is reported and the later steps still run, on whatever state the queue is in
        // by then. Steps are numbered from 0 in the message.
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(run(steps[i].command), steps[i].expected) << "step " << i << ": " << steps[i].command;
    }

private:
    // Reads the arguments from index from onwards. A null group or await means that the command
    // does not know it: "await" is then reported as a bad argument, while "group=x" is stored as
    // an ordinary field.
    static void readFields(const std::vector<std::string>& args, size_t from, OnyrChat::ChatFields& fields,
                           juce::String* group, bool* await)
    {
        for (size_t i = from; i < args.size(); ++i)
        {
            const auto& a = args[i];
            // Splitting at the first equals sign lets a value contain further ones. "await" has
            // none, so it is tested before the check that reports such arguments.
            const auto eq = a.find('=');
            if (a == "await" && await != nullptr)
                *await = true;
            else if (eq == std::string::npos)
                ADD_FAILURE() << "bad argument " << a;
            else if (a.substr(0, eq) == "group" && group != nullptr)
                *group = a.substr(eq + 1);
            else if (a.substr(0, eq) == "secs")
                fields.put("secs", std::stod(a.substr(eq + 1)));
            else
                fields.set(a.substr(0, eq), a.substr(eq + 1));
        }
    }

    void execute(const std::string& verb, const std::vector<std::string>& args, std::vector<std::string>& answer)
    {
        // A missing argument reads as an empty text. For the commands that need a number,
        // std::stod throws on it.
        const auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
        if (verb == "show")
        {
            OnyrChat::ChatItem item;
            item.id = arg(0) == "-" ? juce::String() : juce::String(arg(0));
            item.type = "text";
            // The type is picked out first and left out of rest, because readFields would store it
            // as a field of the item. "type=" gives an empty type.
            for (size_t i = 1; i < args.size(); ++i)
                if (args[i].rfind("type=", 0) == 0)
                    item.type = args[i].substr(5);
            std::vector<std::string> rest;
            for (size_t i = 1; i < args.size(); ++i)
                if (args[i].rfind("type=", 0) != 0)
                    rest.push_back(args[i]);
            readFields(rest, 0, item.fields, &item.group, &item.awaitsResolve);
            queue.enqueueShow(std::move(item));
        }
        else if (verb == "update")
        {
            OnyrChat::ChatFields fields;
            juce::String group;
            readFields(args, 1, fields, &group, nullptr);
            queue.enqueueUpdate(arg(0), fields, group);
        }
        else if (verb == "delay")
        {
            // A delay has no fields, so anything read here besides the group is dropped.
            OnyrChat::ChatFields unused;
            juce::String group;
            readFields(args, 1, unused, &group, nullptr);
            queue.enqueueDelay(std::stod(arg(0)), group);
        }
        else if (verb == "resolve")
        {
            OnyrChat::ChatFields fields;
            readFields(args, 1, fields, nullptr, nullptr);
            queue.resolve(arg(0), fields);
        }
        else if (verb == "cancel")
            answer.push_back(std::string("=").append(std::to_string(queue.cancelGroup(arg(0) == "-" ? "" : arg(0)))));
        else if (verb == "clear")
            queue.clear();
        else if (verb == "finish")
            queue.finishRunning();
        else if (verb == "advance")
            queue.advance(std::stod(arg(0)));
        else if (verb == "instant")
            queue.instant = arg(0) == "1";
        else if (verb == "held")
            queue.held = arg(0) == "1";
        else if (verb == "makeId")
            answer.push_back(std::string("=").append(queue.makeId(arg(0)).toStdString()));
        else if (verb == "reveal")
        {
            // Empty when nothing is being revealed, which includes the time of a running pause.
            const auto r = queue.currentReveal();
            answer.push_back(r ? "reveal " + r->id.toStdString() + " " + twoDecimals(r->elapsed) + "/"
                                     + twoDecimals(r->duration) + (r->isUpdate ? " update" : "")
                               : std::string("reveal -"));
        }
        else if (verb == "item")
        {
            // Looks among the shown items only, so an item that is still pending is answered with
            // "missing" too.
            const auto* item = queue.findShown(arg(0));
            if (item == nullptr)
            {
                answer.push_back(arg(0) + " missing");
                return;
            }
            std::string line = item->id.toStdString() + " " + item->type.toStdString() + " s"
                               + std::to_string(stateNumber(item->state)) + " r" + std::to_string(item->revision);
            // Only results that are strings are written; one of another type does not appear in
            // the answer.
            for (const auto& [key, value] : item->result)
                if (const auto* s = std::get_if<juce::String>(&value))
                    line += " " + key.toStdString() + "=" + s->toStdString();
            answer.push_back(line);
        }
        else
            ADD_FAILURE() << "unknown command " << verb;
    }
};
} // namespace chattest
