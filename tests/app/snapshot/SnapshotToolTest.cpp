// tessaly-snapshot as it is run by hand: every listed view renders at its default size, in both
// themes and in English and Japanese, with every text it shows measured and readable, and draws
// the same picture for the same command; a bad name, size or output path ends with a non-zero
// exit and one clear line.

#include "tests/common/TempHome.h"
#include "tests/support/RunProgram.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <iostream>
#include <vector>

namespace
{
class SnapshotTool : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;

    static tessaly::test::RunResult snapshot(juce::StringArray args)
    {
        args.insert(0, TESSALY_SNAPSHOT_BINARY);
        return tessaly::test::runProgram(args);
    }

    static juce::Image loadPng(const juce::File& file) { return juce::ImageFileFormat::loadFrom(file); }

    /** Runs each command, atOnce of them side by side; the results in the commands' order. */
    static std::vector<tessaly::test::RunResult> snapshots(const std::vector<juce::StringArray>& commands,
                                                           size_t atOnce)
    {
        std::vector<tessaly::test::RunResult> results;
        for (size_t first = 0; first < commands.size(); first += atOnce)
        {
            std::vector<std::future<tessaly::test::RunResult>> running;
            for (size_t i = first; i < std::min(commands.size(), first + atOnce); ++i)
                running.push_back(std::async(std::launch::async, [&commands, i] { return snapshot(commands[i]); }));
            for (auto& run : running)
                results.push_back(run.get());
        }
        return results;
    }
};

// The listed views are drawn in shards, each a test of its own, so that CTest draws them side by
// side: every view lands in exactly one shard (its place in the list modulo the shard count).
constexpr int viewShards = 48;

/** How much brighter (mean relative luminance) a view's light picture is than its dark one. */
constexpr double minimumLightGain = 0.15;

/** WCAG relative luminance of a colour laid over a backdrop. */
double luminanceOver(juce::Colour colour, juce::Colour backdrop)
{
    const auto c = backdrop.overlaidWith(colour);
    const auto channel = [](juce::uint8 v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

/** The mean luminance of a picture, every 4th pixel of every 4th row. */
double meanLuminance(const juce::Image& image, juce::Colour backdrop)
{
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4, ++n)
            sum += luminanceOver(image.getPixelAt(x, y), backdrop);
    return n > 0 ? sum / n : 0.0;
}

/** A --texts report: how many runs it measured, those below their required contrast and the
    shown texts it could not measure, one line each. */
struct TextReport
{
    int runs = 0;
    juce::StringArray unreadable, missed;
};

TextReport readTextReport(const juce::File& file)
{
    juce::StringArray lines;
    file.readLines(lines);
    TextReport report;
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto cells = juce::StringArray::fromTokens(lines[i], "\t", "");
        if (cells[0] == "missed" && cells.size() >= 7)
            report.missed.add(cells[5] + " \"" + cells[6] + "\" at " + cells[1] + "," + cells[2] + " (" + cells[3] + "x"
                              + cells[4] + ")");
        else if (cells.size() >= 12)
        {
            ++report.runs;
            if (cells[6].getDoubleValue() < cells[7].getDoubleValue())
                report.unreadable.add("at " + cells[0] + "," + cells[1] + " (" + cells[2] + "x" + cells[3] + ", "
                                      + cells[4] + " px, " + cells[8] + " on " + cells[9] + "): " + cells[6]
                                      + ":1, needs " + cells[7] + ":1, in " + cells[11]);
        }
    }
    return report;
}

/** Views that show one look in both themes: the screen-off view and its player, and the
    animated backgrounds, which keep the artwork they are named after. */
bool keepsOneLook(const juce::String& name)
{
    return name == "blackout" || name == "blackout-player" || name == "hero" || name.startsWith("background-");
}

/** Views that draw no text at all: the animated backgrounds and the hero picture, and the tab
    bars and the library strip, which show icons only. Every other view must record text. */
bool drawsNoText(const juce::String& name)
{
    return name == "hero" || name.startsWith("background-")
           || juce::StringArray{"product-tab-bar", "mobile-tab-bar", "mobile-tab-bar-panel",
                                "mobile-library-landing-strip"}
                  .contains(name);
}

/** Views that show a live figure or a caret, which may change between two draws of one command:
    the performance readouts (the processor's own load, measured as it runs). Every other view
    must draw the same picture twice. */
bool showsALiveFigure(const juce::String& name)
{
    return juce::StringArray{"performance-panel",
                             "performance-panel-wide",
                             "performance-drawer",
                             "performance-panel-no-realtime",
                             "performance-panel-wide-no-realtime",
                             "performance-drawer-no-realtime"}
        .contains(name);
}

/** Whether two pictures are the same, pixel for pixel. */
bool samePicture(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

class EveryListedView : public SnapshotTool, public ::testing::WithParamInterface<int>
{};

TEST_P(EveryListedView, RendersAtItsDefaultSizeInBothThemesAndTwoLanguagesWithReadableTextAndTheLightPalette)
{
    const auto list = snapshot({"--list"});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    const auto lines = juce::StringArray::fromLines(list.output.trim());
    ASSERT_GE(lines.size(), viewShards);
    EXPECT_TRUE(lines.contains("master-editor 960x840"));

    juce::StringArray shard, names;
    for (int index = GetParam(); index < lines.size(); index += viewShards)
    {
        shard.add(lines[index]);
        names.add(lines[index].upToFirstOccurrenceOf(" ", false, false));
    }
    // The shard's views are drawn in one process for each theme and language, the four side by
    // side; each view's last picture is drawn again by a process of its own, which must draw the
    // same.
    std::vector<juce::StringArray> draws;
    for (const char* language : {"en", "jp"})
        for (const char* themeName : {"dark", "light"})
        {
            const auto folder = home.root.getChildFile(juce::String(themeName) + "-" + language);
            ASSERT_TRUE(folder.createDirectory().wasOk());
            draws.push_back({"--views", names.joinIntoString(","), "--out", folder.getFullPathName(), "--theme",
                             themeName, "--language", language, "--data", "demo", "--texts", folder.getFullPathName()});
        }
    std::vector<juce::StringArray> alone;
    for (const auto& line : shard)
    {
        const auto name = line.upToFirstOccurrenceOf(" ", false, false);
        if (!showsALiveFigure(name))
            alone.push_back({"--view", name, "--size", line.fromFirstOccurrenceOf(" ", false, false), "--out",
                             home.root.getChildFile(name + "-again.png").getFullPathName(), "--theme", "light",
                             "--language", "jp", "--data", "demo", "--texts",
                             home.root.getChildFile(name + "-again.tsv").getFullPathName()});
    }
    const auto drawn = snapshots(draws, 4);
    for (size_t i = 0; i < draws.size(); ++i)
        ASSERT_EQ(drawn[i].exitCode, 0) << draws[i].joinIntoString(" ") << ":\n" << drawn[i].output;
    const auto drawnAlone = snapshots(alone, 4);

    for (const auto& line : shard)
    {
        const auto name = line.upToFirstOccurrenceOf(" ", false, false);
        const auto size = line.fromFirstOccurrenceOf(" ", false, false);
        const int width = size.upToFirstOccurrenceOf("x", false, false).getIntValue();
        const int height = size.fromFirstOccurrenceOf("x", false, false).getIntValue();
        double brightness[2] = {};
        for (const char* language : {"en", "jp"})
        {
            int theme = 0;
            for (const char* themeName : {"dark", "light"})
            {
                SCOPED_TRACE(line + ", " + themeName + ", " + language);
                const auto folder = home.root.getChildFile(juce::String(themeName) + "-" + language);
                const auto out = folder.getChildFile(name + ".png");
                const auto texts = folder.getChildFile(name + ".tsv");
                const auto image = loadPng(out);
                ASSERT_TRUE(image.isValid()) << out.getSize() << " bytes in " << out.getFullPathName();
                EXPECT_EQ(image.getWidth(), width);
                EXPECT_EQ(image.getHeight(), height);
                // A view drawn alone is transparent where it paints nothing: it is seen over the
                // theme's window, black or white.
                if (juce::String(language) == "en")
                    brightness[theme] = meanLuminance(image, theme == 0 ? juce::Colours::black : juce::Colours::white);
                ++theme;

                const auto report = readTextReport(texts);
                EXPECT_TRUE(report.missed.isEmpty()) << "text shown but not measured:\n"
                                                     << report.missed.joinIntoString("\n");
                if (drawsNoText(name))
                {
                    EXPECT_EQ(report.runs, 0) << "listed as drawing no text, but it does";
                }
                else
                {
                    EXPECT_GT(report.runs, 0) << "records no text";
                }
                EXPECT_TRUE(report.unreadable.isEmpty()) << "text below its contrast:\n"
                                                         << report.unreadable.joinIntoString("\n");
            }
        }
        if (!showsALiveFigure(name))
        {
            // The last picture's command (light, Japanese) in a process of its own gives the same
            // picture: the drawing depends on nothing but the command, and nothing a view drawn
            // before it in one process left behind shows in it.
            const auto command = std::find_if(alone.begin(), alone.end(),
                                              [&name](const juce::StringArray& args) { return args[1] == name; });
            const auto& run = drawnAlone[(size_t) (command - alone.begin())];
            ASSERT_EQ(run.exitCode, 0) << command->joinIntoString(" ") << ":\n" << run.output;
            const auto first = home.root.getChildFile("light-jp").getChildFile(name + ".png");
            const auto again = home.root.getChildFile(name + "-again.png");
            EXPECT_TRUE(samePicture(loadPng(first), loadPng(again)))
                << line << ": drawn alone it differs from its picture among the shard's views";
        }
        std::cout << "view " << name << " dark " << brightness[0] << " light " << brightness[1] << std::endl;
        if (!keepsOneLook(name))
        {
            EXPECT_GE(brightness[1], brightness[0] + minimumLightGain)
                << line << ": the light picture keeps the dark palette";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, EveryListedView, ::testing::Range(0, viewShards));

TEST_F(SnapshotTool, TheLandingAndSignInViewsAlsoDrawAtTheirSecondSizes)
{
    // The phone-sized landing pages, the compact error card and the narrow terms card.
    for (const char* view : {"landing-terms 390x844", "landing-choice 390x844", "landing-signup 390x844",
                             "landing-login 390x844", "error-dialog 280x180", "terms-dialog 360x640"})
    {
        SCOPED_TRACE(view);
        const juce::String line(view);
        const auto out = home.root.getChildFile("second.png");
        const auto run = snapshot({"--view", line.upToFirstOccurrenceOf(" ", false, false), "--size",
                                   line.fromFirstOccurrenceOf(" ", false, false), "--out", out.getFullPathName()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto image = loadPng(out);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(juce::String(image.getWidth()) + "x" + juce::String(image.getHeight()),
                  line.fromFirstOccurrenceOf(" ", false, false));
    }
}

TEST_F(SnapshotTool, DrawsTheMasterEditorAtTheAskedSize)
{
    struct Case
    {
        const char* size; // null: the default
        int width, height;
    };
    for (const auto& c : {Case{"960x840", 960, 840}, Case{nullptr, 960, 840}, Case{"400x300", 400, 300}})
    {
        SCOPED_TRACE(c.size != nullptr ? c.size : "default");
        const auto out = home.root.getChildFile("master.png");
        juce::StringArray args{"--view", "master-editor", "--out", out.getFullPathName()};
        if (c.size != nullptr)
            args.addArray({"--size", c.size});
        const auto run = snapshot(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.isEmpty()) << run.output;
        const auto image = loadPng(out);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        EXPECT_EQ(image.getPixelAt(c.width / 2, c.height / 2).getAlpha(), 255);
    }
}

TEST_F(SnapshotTool, TheLightThemeRepaintsTheEditorFromTheLightPalette)
{
    // The editor's window background takes the theme's background: near black in the default
    // theme, a light grey in the light preview theme.
    double brightness[2] = {};
    int i = 0;
    for (const char* theme : {"dark", "light"})
    {
        const auto out = home.root.getChildFile(juce::String("themed-") + theme + ".png");
        const auto run = snapshot({"--view", "master-editor", "--out", out.getFullPathName(), "--theme", theme});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto image = loadPng(out);
        ASSERT_TRUE(image.isValid());
        brightness[i++] = image.getPixelAt(5, 5).getPerceivedBrightness();
    }
    EXPECT_LT(brightness[0], 0.2);
    EXPECT_GT(brightness[1], 0.7);
}

TEST_F(SnapshotTool, EachLanguageDrawsTheHomeInItsOwnTexts)
{
    // The same view in two languages: both draw, and the texts (in another script for Japanese)
    // change the picture; English is the default.
    juce::Image pictures[3];
    int i = 0;
    for (const char* language : std::initializer_list<const char*>{"en", "jp", nullptr})
    {
        const auto out =
            home.root.getChildFile(juce::String("home-") + (language != nullptr ? language : "default") + ".png");
        juce::StringArray args{"--view", "tessaly-editor", "--out", out.getFullPathName()};
        if (language != nullptr)
            args.addArray({"--language", language});
        const auto run = snapshot(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        pictures[i] = loadPng(out);
        ASSERT_TRUE(pictures[i++].isValid());
    }
    const auto differing = [](const juce::Image& a, const juce::Image& b) {
        int count = 0;
        for (int y = 0; y < a.getHeight(); y += 2)
            for (int x = 0; x < a.getWidth(); x += 2)
                count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return count;
    };
    EXPECT_GT(differing(pictures[0], pictures[1]), 500);
    EXPECT_EQ(differing(pictures[0], pictures[2]), 0);
}

/** The pixels (every second one of every second row) where two pictures of one size differ. */
int differingPixels(const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); y += 2)
        for (int x = 0; x < a.getWidth(); x += 2)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

TEST_F(SnapshotTool, AViewAuditedAfterAPlayerViewInOneProcessReadsAsInAProcessOfItsOwn)
{
    // The player's stores are process-wide: a view's demonstration once left its queue, loaded
    // playlist and playlists for the next view of the process, which showed them. Each pair is
    // audited in one process and each view in a process of its own: the texts checked and the
    // findings are the same.
    const auto audit = [](const juce::String& views) {
        const auto run = snapshot({"--audit", views, "--language", "jp"});
        juce::StringArray lines;
        lines.addTokens(run.output, "\n", "");
        lines.removeEmptyStrings();
        const auto summary = lines.isEmpty() ? juce::String() : lines[lines.size() - 1];
        lines.remove(lines.size() - 1);
        lines.sort(false);
        return std::make_pair(summary.fromFirstOccurrenceOf("): ", false, false).getIntValue(), lines);
    };
    for (const auto& [before, after] : {std::pair<const char*, const char*>{"mobile-playlists", "simple-editor"},
                                        {"player-panel-devices", "mobile-playlist-detail"},
                                        {"mobile-intro-card", "mobile-sound-host"}})
    {
        SCOPED_TRACE(juce::String(before) + " then " + after);
        const auto together = audit(juce::String(before) + "," + after);
        const auto first = audit(before), second = audit(after);
        EXPECT_GT(second.first, 0);
        EXPECT_EQ(together.first, first.first + second.first) << "texts checked";
        auto apart = first.second;
        apart.addArray(second.second);
        apart.sort(false);
        EXPECT_EQ(together.second.joinIntoString("\n"), apart.joinIntoString("\n"));
    }
}

TEST_F(SnapshotTool, ADemoTrackKeptByOneDrawServesTheNextAsRendered)
{
    // The card shows the track's waveform and its length: drawn with the track rendered, rendered
    // and kept, read back, and read over a file that is not the track (rewritten whole), every
    // picture is the same.
    const auto track = home.root.getChildFile("kept/track.wav");
    ASSERT_TRUE(track.getParentDirectory().createDirectory().wasOk());
    const auto draw = [this](const juce::String& name, const juce::File& kept) {
        const auto out = home.root.getChildFile(name + ".png");
        juce::StringArray args{"--view", "demo-audio-card", "--out", out.getFullPathName(), "--data", "demo"};
        if (kept != juce::File())
            args.addArray({"--demo-track", kept.getFullPathName()});
        const auto run = snapshot(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return loadPng(out);
    };
    const auto rendered = draw("rendered", {});
    ASSERT_TRUE(rendered.isValid());
    const auto expectKept = [&track](const char* when) {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(track.loadFileAsData(bytes)) << when;
        EXPECT_EQ((juce::int64) bytes.getSize(), (juce::int64) 44 + 1411200 * 2 * 2) << when;
        ASSERT_GE(bytes.getSize(), (size_t) 44) << when;
        const auto* header = static_cast<const char*>(bytes.getData());
        EXPECT_EQ(juce::String(header, 4), "RIFF") << when;
        EXPECT_EQ(header[22], 2) << when << ": two channels";
    };
    EXPECT_TRUE(samePicture(draw("keeps", track), rendered)) << "rendered and kept";
    expectKept("after the first draw");
    const auto modified = track.getLastModificationTime();
    EXPECT_TRUE(samePicture(draw("reads", track), rendered)) << "read back";
    EXPECT_EQ(track.getLastModificationTime(), modified) << "a whole track is read, not written again";
    struct Spoilt
    {
        const char* what;
        std::function<void(const juce::File&)> spoil;
    };
    const Spoilt spoilt[] = {{"cut short", [](const juce::File& f) { f.replaceWithText("RIFF"); }},
                             {"another header", [](const juce::File& f) {
                                  juce::MemoryBlock bytes;
                                  f.loadFileAsData(bytes);
                                  static_cast<char*>(bytes.getData())[22] = 1; // one channel
                                  f.replaceWithData(bytes.getData(), bytes.getSize());
                              }}};
    for (const auto& s : spoilt)
    {
        SCOPED_TRACE(s.what);
        s.spoil(track);
        EXPECT_TRUE(samePicture(draw("spoilt", track), rendered));
        expectKept("rewritten");
    }
    // A file older than the program was left by another build, whose track may differ.
    const juce::Time longAgo(2001, 0, 1, 0, 0);
    ASSERT_TRUE(track.setLastModificationTime(longAgo));
    EXPECT_TRUE(samePicture(draw("older", track), rendered));
    EXPECT_GT(track.getLastModificationTime(), longAgo) << "rendered over";
}

TEST_F(SnapshotTool, HelpNamesEveryOptionAndEndsWell)
{
    const auto run = snapshot({"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* option :
         {"--view", "--views", "--out", "--size", "--theme", "--language", "--data", "--texts", "--audit", "--part",
          "--pictures", "--english-sizes", "--demo-track", "--list", "--help", "Exit codes"})
        EXPECT_TRUE(run.output.contains(option)) << option << " missing from:\n" << run.output;
}

TEST_F(SnapshotTool, PreviewsFollowTheLanguageAndDrawTheSamePictureForTheSameCommand)
{
    // The learn panel, the demonstration overlay and the fitting choice once put the language back
    // to English while they were built; the phone previews with a now-playing bar and the player
    // home once showed a filled or an empty state by chance.
    struct Case
    {
        const char* view;
        bool changesWithLanguage;
    };
    const Case cases[] = {{"learn-card", true},          {"demo-overlay", true},
                          {"fitting-choice", true},      {"mobile-panel-expanded", false},
                          {"player-home-mobile", false}, {"user-manual", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.view);
        juce::Image pictures[3];
        const char* languages[] = {"en", "en", "jp"};
        for (int i = 0; i < 3; ++i)
        {
            const auto out = home.root.getChildFile(juce::String(c.view) + "-" + juce::String(i) + ".png");
            const auto run = snapshot(
                {"--view", c.view, "--out", out.getFullPathName(), "--data", "demo", "--language", languages[i]});
            ASSERT_EQ(run.exitCode, 0) << run.output;
            pictures[i] = loadPng(out);
            ASSERT_TRUE(pictures[i].isValid());
        }
        EXPECT_EQ(differingPixels(pictures[0], pictures[1]), 0) << "two draws of one command differ";
        if (c.changesWithLanguage)
        {
            EXPECT_GT(differingPixels(pictures[0], pictures[2]), 200) << "the Japanese picture shows English";
        }
    }
}

TEST_F(SnapshotTool, BadArgumentsEndWithOneClearLine)
{
    const auto folder = home.root.getChildFile("pictures");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const auto good = folder.getChildFile("ok.png").getFullPathName();
    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    const Case cases[] = {
        {{"--view", "no-such-view", "--out", good}, "unknown view 'no-such-view'"},
        {{"--out", good}, "no view given"},
        {{"--view", "master-editor"}, "no output file given"},
        {{"--view", "master-editor", "--size", "0x840", "--out", good}, "bad size '0x840'"},
        {{"--view", "master-editor", "--size", "960", "--out", good}, "bad size '960'"},
        {{"--view", "master-editor", "--size", "960x-4", "--out", good}, "bad size"},
        {{"--view", "master-editor", "--size", "99999x10", "--out", good}, "bad size"},
        {{"--view", "master-editor", "--out", folder.getChildFile("missing/x.png").getFullPathName()},
         "does not exist"},
        {{"--view", "master-editor", "--out", folder.getFullPathName()}, "not a .png"},
        {{"--view", "master-editor", "--out", folder.getChildFile("x.jpg").getFullPathName()}, "not a .png"},
        {{"--view", "master-editor", "--out", good, "--theme", "blue"}, "bad theme 'blue'"},
        {{"--view", "master-editor", "--out", good, "--data", "real"}, "bad data 'real'"},
        {{"--view", "master-editor", "--out", good, "--language", "ja"}, "bad language 'ja'"},
        {{"--view", "master-editor", "--out", good, "--language", "DE"}, "bad language 'DE'"},
        {{"--view", "master-editor", "--out", good, "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--view"}, "--view needs a value"},
        {{"--views", "master-editor,no-such-view", "--out", folder.getFullPathName()}, "unknown view 'no-such-view'"},
        {{"--views", ",", "--out", folder.getFullPathName()}, "no views in ','"},
        {{"--views", "master-editor", "--view", "master-editor", "--out", folder.getFullPathName()},
         "--view and --views together"},
        {{"--views", "master-editor"}, "no output folder given"},
        {{"--views", "master-editor", "--out", good}, "does not exist"},
        {{"--views", "master-editor", "--out", folder.getFullPathName(), "--texts", good}, "bad texts file"},
        {{"--audit", "fixtures", "--language", "fr", "--english-sizes",
          folder.getChildFile("missing").getFullPathName()},
         "bad english-sizes folder"},
        {{"--view", "demo-audio-card", "--out", good, "--demo-track",
          folder.getChildFile("missing/track.wav").getFullPathName()},
         "bad demo-track file"},
        {{"--view", "demo-audio-card", "--out", good, "--demo-track", folder.getFullPathName()}, "bad demo-track file"},
        {{"--view", "demo-audio-card", "--out", good, "--demo-track", "/dev/null"}, "bad demo-track file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const auto run = snapshot(c.args);
        EXPECT_NE(run.exitCode, 0);
        const auto lines = juce::StringArray::fromLines(run.output.trimEnd());
        ASSERT_EQ(lines.size(), 1) << run.output;
        EXPECT_TRUE(lines[0].startsWith("tessaly-snapshot: ")) << lines[0];
        EXPECT_TRUE(lines[0].contains(c.says)) << lines[0];
        EXPECT_FALSE(folder.getChildFile("ok.png").exists());
    }
}
} // namespace
