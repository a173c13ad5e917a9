// The built VST3 bundle's state in a host of the test's own: every parameter the host may write,
// set to an arbitrary value as automation sets it while the transport runs, comes back from a
// saved session into a fresh instance as the host showed it: a continuous value as the float the
// host sent or, where the parameter declares a step, as that step (the value the plug-in runs
// and shows); a switch or a choice as it showed. A session saved by an earlier build loads to
// the values that build loaded it to.
//
// TESSALY_WRITE_HOST_STATE=<folder> writes the session and the values it loads to into that
// folder instead (how the stored sessions under states/ were made).

#include "tests/app/hosts/Vst3TestHost.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace tessaly::test::vst3;

constexpr double rate = 48000.0;
constexpr int block = 512;

std::string text128(const Vst::String128 text)
{
    std::string out;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        out += static_cast<char>(text[i] < 128 ? text[i] : '?');
    return out;
}

/** An arbitrary value with four decimals, the k-th of a fixed sequence, inside (0, 1). */
double arbitrary(size_t k)
{
    return static_cast<double>((k * 7919 + 3571) % 9973 + 13) / 10000.0;
}

/** Parameters whose value is not a setting a session keeps: a momentary trigger that returns to
    off on its own, and the music player's switch, which a restored plug-in never turns on (the
    player would take the host's track's place). */
bool keptBySession(const std::string& title)
{
    return title != "Force Reset" && title != "Demo Player Enabled";
}

/** What the host shows of one parameter. */
struct Shown
{
    std::string title;
    int32 steps = 0;
    double value = 0.0;
    std::string text;
};

std::map<Vst::ParamID, Shown> shownBy(Instance& instance)
{
    std::map<Vst::ParamID, Shown> out;
    for (const auto& info : instance.writableParameters())
    {
        Shown shown{text128(info.title), info.stepCount, instance.controller->getParamNormalized(info.id), {}};
        Vst::String128 text{};
        if (instance.controller->getParamStringByValue(info.id, shown.value, text) == kResultOk)
            shown.text = text128(text);
        out[info.id] = shown;
    }
    return out;
}

class Vst3State : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    CallLog log;
    Handler handler{log};
    Frame frame{log};
    HostApplication host{frame};
    Module module{TESSALY_VST3_LIBRARY, &host};

    void SetUp() override
    {
        home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
        ASSERT_NE(module.factory(), nullptr) << module.error;
    }

    void pump(int ms)
    {
        const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
        while (juce::Time::getMillisecondCounter() < until)
        {
            tessaly::test::pumpFor(5);
            frame.serve();
        }
    }

    using Changes = std::vector<std::pair<Vst::ParamID, double>>;

    /** Runs blocks on an audio thread of its own, as a host with its transport running does,
        while `whileRunning` runs on this thread; what it sends are the changes of one block, as
        automation moves the parameters at one point of a session. */
    void playWhile(Instance& instance, const std::function<void(std::function<void(const Changes&)>)>& whileRunning)
    {
        instance.playing = true;
        std::mutex mutex;
        Changes queued;
        std::atomic<bool> running{true};
        std::thread audio([&] {
            ParameterChanges changes;
            while (running)
            {
                changes.clear();
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    for (const auto& [id, value] : queued)
                        changes.add(id, value);
                    queued.clear();
                }
                instance.process(changes);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        whileRunning([&](const Changes& changes) {
            const std::lock_guard<std::mutex> lock(mutex);
            queued.insert(queued.end(), changes.begin(), changes.end());
        });
        running = false;
        audio.join();
    }

    /** With the transport running, the host sets every parameter it may write to arbitrary(k +
        offset), the k-th in the host's list, in one block; the session saved after that, with what
        the host sent and then showed. */
    MemoryStream setEverythingAndSave(Instance& instance, size_t offset, std::map<Vst::ParamID, double>& sent,
                                      std::map<Vst::ParamID, Shown>& shown)
    {
        MemoryStream session;
        playWhile(instance, [&](auto send) {
            pump(300);
            Changes changes;
            size_t k = 0;
            for (const auto& info : instance.writableParameters())
            {
                const double value = arbitrary(k++ + offset);
                sent[info.id] = value;
                instance.controller->setParamNormalized(info.id, value);
                changes.emplace_back(info.id, value);
            }
            send(changes);
            pump(800);
            shown = shownBy(instance);
            session = instance.state();
        });
        return session;
    }

    /** A fresh instance with the session restored into it, after a few blocks. */
    std::map<Vst::ParamID, Shown> restoredInFreshInstance(const MemoryStream& session)
    {
        Instance fresh(module, &host, &handler, rate, block);
        EXPECT_TRUE(fresh.ok());
        fresh.restore(session);
        playWhile(fresh, [&](auto) { pump(300); });
        return shownBy(fresh);
    }
};

TEST_F(Vst3State, EveryValueTheHostSetComesBackAsItShowed)
{
    Instance instance(module, &host, &handler, rate, block);
    ASSERT_TRUE(instance.ok());
    std::map<Vst::ParamID, double> sent;
    std::map<Vst::ParamID, Shown> shown;
    const auto session = setEverythingAndSave(instance, 0, sent, shown);
    ASSERT_GT(sent.size(), 400u);

    const auto restored = restoredInFreshInstance(session);
    int continuous = 0, exact = 0, switches = 0;
    for (const auto& [id, before] : shown)
    {
        if (!keptBySession(before.title))
            continue;
        // Set in the same block to values that contradict each other, this toggle and the bypass it
        // switches settle by whichever follow-back runs last, and a restore may settle the other
        // way: the pair is checked by the test below, one change a block apart.
        if (before.title == "Macro Toggle 2" || before.title == "Limiter Bypass")
            continue;
        SCOPED_TRACE(before.title + " (host sent " + std::to_string(sent[id]) + ", showed " + before.text + ")");
        const auto& after = restored.at(id);
        if (before.steps == 0)
        {
            ++continuous;
            // The float the host sent, or the value of the parameter's declared step: the one the
            // plug-in ran and showed, whose text is the one the host showed.
            const float asSent = static_cast<float>(sent[id]);
            if (static_cast<float>(after.value) == asSent)
                ++exact;
            else
                EXPECT_EQ(after.text, before.text);
        }
        else
        {
            switches += before.steps == 1 ? 1 : 0;
            EXPECT_EQ(after.text, before.text);
        }
    }
    EXPECT_GT(continuous, 350);
    EXPECT_GT(exact, 0);
    EXPECT_GT(switches, 50);
}

// "Macro Toggle 2" switches "Limiter Bypass" the other way, and a host's change of the bypass
// moves the toggle back: whichever the host moves last, in a block of its own, the session
// restores both as the host then showed them, the toggle set to a value between its ends.
TEST_F(Vst3State, AToggleAndTheSwitchItMovesComeBackAsShown)
{
    struct Move
    {
        const char* title;
        double value;
    };
    const std::vector<std::vector<Move>> orders{
        {{"Macro Toggle 2", 0.6143}, {"Limiter Bypass", 0.9}},
        {{"Limiter Bypass", 0.9}, {"Macro Toggle 2", 0.6143}},
        {{"Limiter Bypass", 0.9}, {"Macro Toggle 2", 0.6143}, {"Limiter Bypass", 0.2}},
    };
    for (const auto& order : orders)
    {
        SCOPED_TRACE(std::string("last moved: ") + order.back().title);
        Instance instance(module, &host, &handler, rate, block);
        ASSERT_TRUE(instance.ok());
        std::map<std::string, Vst::ParamID> ids;
        for (const auto& info : instance.writableParameters())
            ids[text128(info.title)] = info.id;
        ASSERT_EQ(ids.count("Macro Toggle 2") + ids.count("Limiter Bypass"), 2u);
        std::map<Vst::ParamID, Shown> shown;
        MemoryStream session;
        playWhile(instance, [&](auto send) {
            pump(300);
            for (const auto& move : order)
            {
                const auto id = ids.at(move.title);
                instance.controller->setParamNormalized(id, move.value);
                send({{id, move.value}});
                pump(200);
            }
            pump(300);
            shown = shownBy(instance);
            session = instance.state();
        });
        const auto restored = restoredInFreshInstance(session);
        for (const char* title : {"Macro Toggle 2", "Limiter Bypass"})
        {
            const auto id = ids.at(title);
            EXPECT_EQ(restored.at(id).text, shown.at(id).text) << title;
        }
        // The plug-in keeps the two opposite, and the host shows them so.
        EXPECT_NE(shown.at(ids.at("Macro Toggle 2")).text, shown.at(ids.at("Limiter Bypass")).text);
    }
}

TEST_F(Vst3State, ASessionSavedByAnEarlierBuildLoadsToTheValuesItLoadedTo)
{
    const juce::File folder = juce::File(TESSALY_HOST_STATES);
    const auto sessionFile = folder.getChildFile("arbitrary-values.vst3state");
    const auto valuesFile = folder.getChildFile("arbitrary-values.values");

    if (const char* write = std::getenv("TESSALY_WRITE_HOST_STATE"); write != nullptr && *write != 0)
    {
        Instance instance(module, &host, &handler, rate, block);
        ASSERT_TRUE(instance.ok());
        std::map<Vst::ParamID, double> sent;
        std::map<Vst::ParamID, Shown> shown;
        const auto session = setEverythingAndSave(instance, 101, sent, shown);
        const juce::File out(write);
        out.createDirectory();
        out.getChildFile(sessionFile.getFileName()).replaceWithData(session.bytes.data(), session.bytes.size());
        juce::String lines;
        for (const auto& [id, loaded] : restoredInFreshInstance(session))
            lines << juce::String(id) << "\t" << juce::String(loaded.value, 9) << "\t" << loaded.text << "\t"
                  << loaded.title << "\n";
        out.getChildFile(valuesFile.getFileName()).replaceWithText(lines);
        GTEST_SKIP() << "wrote the session into " << out.getFullPathName();
    }

    juce::MemoryBlock bytes;
    ASSERT_TRUE(sessionFile.loadFileAsData(bytes)) << sessionFile.getFullPathName();
    MemoryStream session;
    session.bytes.assign(static_cast<const char*>(bytes.getData()),
                         static_cast<const char*>(bytes.getData()) + bytes.getSize());
    const auto restored = restoredInFreshInstance(session);
    juce::StringArray lines;
    lines.addLines(valuesFile.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_GT(lines.size(), 400);
    for (const auto& line : lines)
    {
        juce::StringArray fields;
        fields.addTokens(line, "\t", "");
        ASSERT_EQ(fields.size(), 4) << line;
        const auto id = static_cast<Vst::ParamID>(fields[0].getLargeIntValue());
        SCOPED_TRACE(fields[3].toStdString());
        ASSERT_EQ(restored.count(id), 1u);
        EXPECT_EQ(restored.at(id).text, fields[2].toStdString());
        EXPECT_NEAR(restored.at(id).value, fields[1].getDoubleValue(), 1.0e-7);
    }
}

} // namespace
