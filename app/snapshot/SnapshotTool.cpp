/*
 * Turns a command line into pictures of registered views, drawn off-screen over a real processor,
 * or into a list or a text audit. run() parses the arguments into a Request and picks one job;
 * render() and renderEach() both go through draw(), which sets up theme, language and home, builds
 * the view, waits for it to come to rest and writes the PNG. The waits handle the queued messages
 * themselves, so they belong on the message thread. Theme, environment variables and the player's
 * stores are shared by the whole process, so what one view leaves there can reach the next unless
 * it is reset.
 */
#include "app/snapshot/SnapshotTool.h"

#include "app/snapshot/SnapshotViews.h"
#include "app/snapshot/TextAudit.h"
#include "app/snapshot/TextContrast.h"
#include "common/DetachedThread.h"
#include "common/FolderWalk.h"
#include "common/TemplateConstantsV2.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/RegularFile.h"
#include "common/media/DemoTrack.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistManager.h"
#include "player/views/AudioThumbnailComponent.h"
#include "ui/backgrounds/HeroWaveLayerCache.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/theme/LanguageFonts.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/AnimationHold.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace juce
{
// JUCE defines this in its event code but not in a public header, so it is declared by hand and
// the signature must match JUCE's. With true it returns false when no message is waiting instead
// of blocking, which is what ends the loops below.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace Snapshot
{
// Handles messages until three rounds in a row find none and no detached thread runs, or about 300
// ms have passed. Rounds of 0, 4, 0, 0 and 0 messages take quietRounds through 1, 0, 1, 2 and 3.
// The caller is not told which of the two ended the wait.
void settle()
{
    const auto deadline = juce::Time::getMillisecondCounter() + 300;
    int quietRounds = 0;
    while (juce::Time::getMillisecondCounter() < deadline && quietRounds < 3)
    {
        int handled = 0;
        // The cap of 1000 brings control back to the deadline check even when handling one message
        // keeps posting another.
        while (handled < 1000 && juce::dispatchNextMessageOnSystemQueue(true))
            ++handled;
        // A walk beside the message thread (a list the view asked for) is not quiet yet either.
        quietRounds = handled == 0 && DetachedThread::running() == 0 ? quietRounds + 1 : 0;
        juce::Thread::sleep(5);
    }
}

namespace
{
juce::String recordedTheme = "dark";

/** Points HOME (and the real-home parent the folder functions read) at a fresh temporary folder
    for its lifetime, then restores both and removes the folder. */
class TemporaryHome
{
public:
    TemporaryHome()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("tessaly_snapshot_home_" + juce::Uuid().toString()))
    {
        root.getChildFile("home").createDirectory();
        root.getChildFile("Users").createDirectory();
        swap("HOME", root.getChildFile("home").getFullPathName());
        swap("TESSALY_REAL_HOME_PARENT", root.getChildFile("Users").getFullPathName());
    }

    ~TemporaryHome()
    {
        // A variable that was not set before is removed again, not left as an empty text, since
        // programs can tell the two apart. The environment goes back before the folder is deleted,
        // so HOME does not name a folder that is gone.
        for (const auto& [name, value] : saved)
        {
            if (value.has_value())
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        (void) FolderWalk::remove(root);
    }

    // A copy would restore the variables and delete the folder while the other object still counts
    // on them.
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    void swap(const std::string& name, const juce::String& value)
    {
        // getenv() points into the environment, which setenv() may overwrite, so the old value is
        // copied into a string before the new one is set. nullopt records that there was none.
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.toRawUTF8(), 1);
    }

    juce::File root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Reads a size such as 800x600. 800x600x2 fails because what follows the first x is not all
// digits, and a missing side fails as empty. The limit of five digits keeps the conversion far
// from overflow. A size out of range has already been written to width and height when false is
// returned, so a caller must not use them then.
bool parseSize(const juce::String& text, int& width, int& height)
{
    const auto w = text.upToFirstOccurrenceOf("x", false, false);
    const auto h = text.fromFirstOccurrenceOf("x", false, false);
    const auto valid = [](const juce::String& s) {
        return s.isNotEmpty() && s.length() <= 5 && s.containsOnly("0123456789");
    };
    if (!text.contains("x") || !valid(w) || !valid(h))
        return false;
    width = w.getIntValue();
    height = h.getIntValue();
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide;
}

// Resolves the path against the working directory (an absolute path stands as it is) and reports
// the first thing that rules it out. error must come in empty, because the result is whether it
// still is.
bool checkOutput(const juce::String& path, juce::File& file, juce::String& error)
{
    if (path.isEmpty())
    {
        error = "no output file given";
        return false;
    }
    file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    if (!file.getFileName().endsWithIgnoreCase(".png") || file.getFileName().length() <= 4)
        error = "output '" + path + "' is not a .png file";
    else if (file.isDirectory())
        error = "output '" + path + "' is a folder";
    else if (!file.getParentDirectory().isDirectory())
        error = "output folder '" + file.getParentDirectory().getFullPathName() + "' does not exist";
    else if (!file.getParentDirectory().hasWriteAccess())
        error = "output folder '" + file.getParentDirectory().getFullPathName() + "' is not writable";
    return error.isEmpty();
}

/** Waits until no themed hero wave is being built (the light theme builds them on a worker) and
    the views have taken the built ones: until then a hero shows its wave untinted, by chance. */
void waitForHeroWaves()
{
    auto& cache = HeroBackground::WaveLayerCache::getInstance();
    // A view that takes a finished wave may ask for another, so up to three builds are waited for,
    // 10 seconds at most each. After a timeout the picture is drawn with what there is.
    for (int round = 0; round < 3 && cache.isBuilding(); ++round)
    {
        waitFor([&cache] { return !cache.isBuilding(); }, 10000);
        settle(); // the views take the wave, and may ask for another
    }
}
/** Waits until every waveform the view shows has read its whole track (the thumbnail cache reads
    it on a thread of its own, slowly on a busy machine): until then a waveform is drawn as far as
    it has been read, by chance. */
void waitForWaveforms(juce::Component& view)
{
    std::vector<AudioThumbnailComponent*> waveforms;
    // A std::function, so that the lambda can call itself. It also visits hidden children, and it
    // keeps plain pointers, so the waveforms must stay alive through the wait below, which handles
    // messages.
    std::function<void(juce::Component&)> gather = [&](juce::Component& component) {
        if (auto* waveform = dynamic_cast<AudioThumbnailComponent*>(&component))
            waveforms.push_back(waveform);
        for (auto* child : component.getChildren())
            gather(*child);
    };
    gather(view);
    if (waveforms.empty())
        return;
    waitFor(
        [&waveforms] {
            // A thumbnail without channels has nothing to finish reading; without this case an
            // empty waveform could hold up the picture for the full 30 seconds.
            return std::all_of(waveforms.begin(), waveforms.end(), [](const AudioThumbnailComponent* waveform) {
                const auto& thumbnail = waveform->getThumbnail();
                return thumbnail.getNumChannels() == 0 || thumbnail.isFullyLoaded();
            });
        },
        30000);
    settle(); // the waveforms repaint what they read
}
} // namespace

// Written by hand apart from parseArguments(), so an option added or changed there has to be
// changed here as well.
const char* usageText()
{
    return "Usage: tessaly-snapshot --view NAME --out FILE.png [options]\n"
           "       tessaly-snapshot --views NAME,NAME... --out DIR [options]\n"
           "       tessaly-snapshot --list\n"
           "       tessaly-snapshot --help\n"
           "\n"
           "Draws one registered view off-screen, with the real processor behind it, and writes it as a PNG.\n"
           "\n"
           "  --view NAME        the view to draw (--list names them, with their default sizes)\n"
           "  --views NAMES      draw each of the comma-separated views in this one process, as --view draws\n"
           "                     it in a process of its own; --out and --texts then name folders (they must\n"
           "                     exist), where each view's picture and report are written as NAME.png and\n"
           "                     NAME.tsv; exit 1 when any view could not be drawn, naming each\n"
           "  --out FILE.png     the picture to write (its folder must exist)\n"
           "  --size WxH         the size to draw at (default: the view's own size); with --audit, the size\n"
           "                     every view of the group is audited at\n"
           "  --theme dark|light the theme (default: dark)\n"
           "  --language CODE    the language: en, ru, jp, pt, de, es or fr (default: en)\n"
           "  --data demo        fill the view with the demonstration data first\n"
           "  --texts FILE       also write one tab-separated line per drawn run of text (bounds, font height,\n"
           "                     bold, contrast, required ratio, ink, ground, active, owner)\n"
           "  --audit GROUP      check the text of every view of the group (shown: those the program shows,\n"
           "                     hidden: the others, all; fixtures: the audit's own fixtures, fixtures-shown\n"
           "                     and fixtures-hidden: those standing for a shown or a never-shown view; or views by\n"
           "                     their names, comma-separated; texts: the text tables themselves) in the\n"
           "                     language and theme given, one line per fault (view, kind, component, text, bounds),\n"
           "                     then the number of texts checked and of faults; exit 1 when any\n"
           "  --part I/N         with --audit: only the group's views whose place modulo N is I\n"
           "  --pictures DIR     with --audit: also write the picture each view's audit judged into the\n"
           "                     folder (it must exist), as VIEW-LANGUAGE-THEME.png\n"
           "  --english-sizes DIR with --audit: outside English, the English sizes of each view's texts are\n"
           "                     read from the folder (it must exist) where an audit of the same view, theme\n"
           "                     and size left them, else measured and left there; in English, each view\n"
           "                     audited leaves its own there; without it every view outside English is\n"
           "                     also built in English\n"
           "  --demo-track FILE  read the demonstration track from the file where an earlier run left it,\n"
           "                     else render it and leave it there (its folder must exist)\n"
           "  --list             name every view with its default size\n"
           "  --help             show this text\n"
           "\n"
           "Exit codes: 0 done, 1 drawing or writing failed, 2 bad command line.\n";
}

void useTemporaryHome()
{
    // Kept until the process ends: the player's stores are process-wide and may write their files
    // again when they are destroyed, after everything built here.
    static std::optional<TemporaryHome> home;
    if (!home.has_value())
        home.emplace();
}

void useTemporaryHomeOfItsOwn()
{
    static std::vector<std::unique_ptr<TemporaryHome>> homes;
    // Homes pile up until the process ends, because a store may still write into an earlier one.
    // The new home is made first, so that the saving and loading below run with HOME already
    // pointing at it.
    homes.push_back(std::make_unique<TemporaryHome>());
    // The player's stores are process-wide and outlive the views: what a view before left in them
    // (its demonstration's queue, history, loaded playlist, modes, playlists) would show in the
    // next. They start again as a fresh process finds them over an empty home.
    auto& player = PlayerController::getInstance();
    player.clearQueue();
    player.clearHistory();
    player.clearLoadedPlaylistSession();
    player.setRepeatMode(PlayerController::RepeatMode::off);
    player.setShuffleMode(PlayerController::ShuffleMode::off);
    player.setPlayerEnabled(false);
    // Comes after the resets, so that the emptied state is what gets saved.
    player.flushSave();
    PlaylistManager::getInstance().loadPlaylistList();
}

// Handles messages on the calling thread until done() is true or the time is up. The condition is
// tested after the messages and before the clock, so it is tried at least once even with a timeout
// of 0, and work that finishes in the last round still counts.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        for (int handled = 0; handled < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++handled)
        {
        }
        if (done())
            return true;
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(5);
    }
}

// Fills request and returns false, with a message in error, at the first fault. The loop checks
// the options one by one; what depends on several of them, such as the output and the default
// size, is settled after it, so they may come in any order. A value is taken as it stands, even
// when it begins with two dashes, and a repeated option replaces the earlier value.
bool parseArguments(const juce::StringArray& args, Request& request, juce::String& error)
{
    juce::String outPath;
    bool outGiven = false;
    bool sizeGiven = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& option = args[i];
        if (option == "--list")
        {
            request.list = true;
            continue;
        }
        if (option == "--help" || option == "-h")
        {
            request.help = true;
            continue;
        }
        // The options that take a value. A new one needs its name here, or it is refused, and a
        // branch below, or its value falls through to the last ones, which are meant for --data.
        if (!juce::StringArray{"--view", "--views", "--size", "--out", "--theme", "--data", "--language", "--texts",
                               "--audit", "--part", "--pictures", "--english-sizes", "--demo-track"}
                 .contains(option))
        {
            error = "unknown option '" + option + "'";
            return false;
        }
        if (i + 1 >= args.size())
        {
            error = option + " needs a value";
            return false;
        }
        const auto value = args[++i];
        if (option == "--view")
            request.view = value;
        else if (option == "--views")
        {
            // Empty names are dropped, so a,,b gives two views. The names are looked up already
            // here because renderEach() counts on findView() finding them.
            request.views = juce::StringArray::fromTokens(value, ",", "");
            request.views.removeEmptyStrings();
            if (request.views.isEmpty())
            {
                error = "no views in '" + value + "' (--list names the views)";
                return false;
            }
            for (const auto& name : request.views)
                if (findView(name) == nullptr)
                {
                    error = "unknown view '" + name + "' (--list names the views)";
                    return false;
                }
        }
        else if (option == "--size")
        {
            if (!parseSize(value, request.width, request.height))
            {
                error = "bad size '" + value + "' (WxH, each side 1 to " + juce::String(maxSide) + ")";
                return false;
            }
            sizeGiven = true;
        }
        else if (option == "--out")
        {
            // Kept as text for now: whether it names a file or a folder depends on --view or
            // --views, which may come later.
            outPath = value;
            outGiven = true;
        }
        else if (option == "--audit")
        {
            const auto names = juce::StringArray::fromTokens(value, ",", "");
            if (value != "shown" && value != "hidden" && value != "all" && value != "fixtures"
                && value != "fixtures-shown" && value != "fixtures-hidden" && value != "texts"
                && (names.isEmpty() || std::any_of(names.begin(), names.end(), [](const juce::String& n) {
                        return findView(n) == nullptr;
                    })))
            {
                error = "bad group '" + value
                        + "' (shown, hidden, all, fixtures, fixtures-shown, fixtures-hidden, texts or views' names, "
                          "comma-separated)";
                return false;
            }
            request.audit = value;
        }
        else if (option == "--part")
        {
            // For 2/8, i is 2 and n is 8. 8/8 fails because parts count from 0, 2/ because an
            // empty n reads as 0, and /8 by the isEmpty test, since an empty i would otherwise
            // pass as part 0.
            const auto i = value.upToFirstOccurrenceOf("/", false, false);
            const auto n = value.fromFirstOccurrenceOf("/", false, false);
            request.part = i.getIntValue();
            request.parts = n.getIntValue();
            if (!value.contains("/") || !i.containsOnly("0123456789") || !n.containsOnly("0123456789") || i.isEmpty()
                || request.parts < 1 || request.part >= request.parts)
            {
                error = "bad part '" + value + "' (I/N with I below N)";
                return false;
            }
        }
        else if (option == "--pictures")
        {
            request.pictures = juce::File::getCurrentWorkingDirectory().getChildFile(value);
            if (!request.pictures.isDirectory())
            {
                error = "bad pictures folder '" + value + "'";
                return false;
            }
        }
        else if (option == "--english-sizes")
        {
            request.englishSizes = juce::File::getCurrentWorkingDirectory().getChildFile(value);
            if (!request.englishSizes.isDirectory())
            {
                error = "bad english-sizes folder '" + value + "'";
                return false;
            }
        }
        else if (option == "--demo-track")
        {
            request.demoTrack = juce::File::getCurrentWorkingDirectory().getChildFile(value);
            // The file itself may be missing, but its folder may not, and whatever already stands
            // there must be a regular file.
            if (!request.demoTrack.getParentDirectory().isDirectory() || request.demoTrack.isDirectory()
                || (request.demoTrack.exists() && !RegularFile::isRegular(request.demoTrack)))
            {
                error = "bad demo-track file '" + value + "'";
                return false;
            }
        }
        else if (option == "--texts")
        {
            request.texts = juce::File::getCurrentWorkingDirectory().getChildFile(value);
            // With --views this has to be a folder, without it it must not be one. The whole
            // argument list is searched, since --views may stand after --texts.
            if (!request.texts.getParentDirectory().isDirectory()
                || (request.texts.isDirectory() != args.contains("--views")))
            {
                error = "bad texts file '" + value + "'";
                return false;
            }
        }
        else if (option == "--theme")
        {
            if (value != "dark" && value != "light")
            {
                error = "bad theme '" + value + "' (dark or light)";
                return false;
            }
            request.theme = value;
        }
        else if (option == "--language")
        {
            if (!LocaleManager::languageCodes().contains(value))
            {
                error = "bad language '" + value + "' (" + LocaleManager::languageCodes().joinIntoString(", ") + ")";
                return false;
            }
            request.language = value;
        }
        else if (value != "demo")
        {
            error = "bad data '" + value + "' (demo)";
            return false;
        }
        else
            request.demoData = true;
    }
    // These jobs need no view and no output. A faulty option still fails the command, even beside
    // --help, because the loop has already checked them all.
    if (request.list || request.help || request.audit.isNotEmpty())
        return true;

    // Without --size the width and height are left alone here; renderEach() then takes the default
    // of the view it draws.
    if (!request.views.isEmpty())
    {
        if (request.view.isNotEmpty())
        {
            error = "--view and --views together (one or the other)";
            return false;
        }
        if (!outGiven)
        {
            error = "no output folder given (--out DIR)";
            return false;
        }
        request.out = juce::File::getCurrentWorkingDirectory().getChildFile(outPath);
        if (!request.out.isDirectory())
            error = "output folder '" + outPath + "' does not exist";
        else if (!request.out.hasWriteAccess())
            error = "output folder '" + outPath + "' is not writable";
        return error.isEmpty();
    }
    if (request.view.isEmpty())
    {
        error = "no view given (--view NAME; --list names the views)";
        return false;
    }
    const auto* view = findView(request.view);
    if (view == nullptr)
    {
        error = "unknown view '" + request.view + "' (--list names the views)";
        return false;
    }
    if (!sizeGiven)
    {
        request.width = view->defaultWidth;
        request.height = view->defaultHeight;
    }
    if (!outGiven)
    {
        error = "no output file given (--out FILE.png)";
        return false;
    }
    return checkOutput(outPath, request.out, error);
}

void applyTheme(const juce::String& theme)
{
    recordedTheme = theme;
    // The picture keeps the theme it asked for: the first editor's start-up reset must not put
    // the default seeds back over it.
    Theme::ThemeManager::getInstance().markStartupResetDone();
    if (theme == "light")
        Theme::FactoryThemes::applyLightPreview();
    else
        Theme::FactoryThemes::applyDefault();
}

juce::String currentTheme()
{
    return recordedTheme;
}

// Sets the language in the processor's models, which take its index in languageCodes(), and in the
// shared LocaleManager, which takes the code itself. A code not in the list changes nothing. It
// has to run before the view is built, or the view would be built with the texts of the language
// before.
void applyLanguage(const juce::String& code, ProcessorModels& models)
{
    const auto index = LocaleManager::languageCodes().indexOf(code);
    if (index < 0)
        return;
    // The editors adopt the language of the main tree when they are built.
    models.parameters.setLanguage(index);
    models.state.set(StateKeys::currentLanguage, index);
    auto& locales = LocaleManager::getInstance();
    LanguageFonts::follow(locales);
    if (locales.getCurrentLanguage() != code)
        locales.loadLocale(code);
}

// Draws 160 different short texts in four ways on a throwaway image, for the side effect alone.
// JUCE keeps recent text layouts in caches of limited size, and this many new entries push out the
// older ones, so the next view's texts are laid out afresh. Fewer texts, or fewer ways of drawing,
// could leave old layouts behind.
void forgetTextLayouts()
{
    juce::Image scratch(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(scratch);
    for (int i = 0; i < 160; ++i)
    {
        const juce::String text(i);
        g.drawSingleLineText(text, 0, 0);
        g.drawMultiLineText(text, 0, 0, 4);
        g.drawText(text, juce::Rectangle<float>(4.0f, 4.0f), juce::Justification::left, false);
        g.drawFittedText(text, juce::Rectangle<int>(4, 4), juce::Justification::left, 1);
    }
}

namespace
{
// Draws one view from start to finish; false comes with a reason in error. homeSet means that the
// caller has already arranged the home, so the shared temporary one is not set up here. Theme,
// animation hold and home come before the processor and the view, since either may read them while
// it is being constructed.
bool draw(const Request& request, bool homeSet, juce::String& error)
{
    const auto* view = findView(request.view);
    if (view == nullptr)
    {
        error = "unknown view '" + request.view + "'";
        return false;
    }
    applyTheme(request.theme);
    // A still: the timed animations keep the frame they were built with, whatever time the view
    // takes to settle.
    AnimationHold::holdAll(true);
    // The texts of views drawn without the editor, as the editor loads them.
    LocaleManager::getInstance().initialize("en");

    if (view->temporaryHome && !homeSet)
        useTemporaryHome();
    // The view is built over the processor and its models, so the processor is declared first and
    // outlives it.
    ONYRLimiterAudioProcessor processor;
    applyLanguage(request.language, processor.models());
    Context context{processor.models(), processor};
    auto component = view->create(context);
    if (component == nullptr)
    {
        error = "view '" + request.view + "' could not be built";
        return false;
    }
    component->setSize(request.width, request.height);
    // Demo data goes in after the view has its size and before the waits, so that the loading it
    // starts is waited for as well.
    if (request.demoData && view->fillDemoData)
        view->fillDemoData(*component, context);
    settle();
    component->setSize(request.width, request.height); // the size asked for wins over the view's own
    waitForHeroWaves();
    waitForWaveforms(*component);

    // Filled when a text report is asked for; otherwise the plain snapshot is taken and both stay
    // empty.
    std::vector<TextRun> runs;
    std::vector<MissedText> missed;
    // Where the view paints nothing, the theme's own window background (light or dark) shows.
    const auto image = request.texts == juce::File()
                           ? component->createComponentSnapshot(component->getLocalBounds(), true, 1.0f)
                           : paintWatchingText(*component, TemplateConstantsV2::CorePalette::DARK_BG, runs, missed);
    component.reset();
    if (request.texts != juce::File())
    {
        juce::String report("x\ty\tw\th\theight\tbold\tcontrast\trequired\tink\tground\tactive\towner\n");
        for (const auto& run : runs)
            report << run.bounds.getX() << "\t" << run.bounds.getY() << "\t" << run.bounds.getWidth() << "\t"
                   << run.bounds.getHeight() << "\t" << juce::String(run.fontHeight, 1) << "\t" << (run.bold ? 1 : 0)
                   << "\t" << juce::String(run.contrast, 2) << "\t" << juce::String(run.requiredContrast(), 1) << "\t"
                   << run.ink.toDisplayString(false) << "\t" << run.ground.toDisplayString(false) << "\t"
                   << (run.active ? 1 : 0) << "\t" << run.owner << "\n";
        // These rows have a shape of their own: the word missed, the four bounds, the owner and
        // the text. replaceCharacters() swaps one character for one, hence three spaces for tab,
        // return and line feed, so a text cannot break its row.
        for (const auto& text : missed)
            report << "missed\t" << text.bounds.getX() << "\t" << text.bounds.getY() << "\t" << text.bounds.getWidth()
                   << "\t" << text.bounds.getHeight() << "\t" << text.owner << "\t"
                   << text.text.replaceCharacters("\t\r\n", "   ") << "\n";
        if (!request.texts.replaceWithText(report))
        {
            error = "cannot write '" + request.texts.getFullPathName() + "'";
            return false;
        }
    }

    // Encoded into memory first, so that a failed drawing or encoding leaves a picture already at
    // the output path untouched.
    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (!image.isValid() || !format.writeImageToStream(image, png))
    {
        error = "view '" + request.view + "' could not be drawn";
        return false;
    }
    if (!request.out.replaceWithData(png.getData(), png.getDataSize()))
    {
        error = "cannot write '" + request.out.getFullPathName() + "'";
        return false;
    }
    return true;
}
} // namespace

bool render(const Request& request, juce::String& error)
{
    return draw(request, false, error);
}

// Draws the views one after another in this process and returns how many failed; a failure is
// reported by name and the rest go on. Home and cached text layouts are reset here before a view
// is drawn, while draw() sets theme and language and builds a new processor.
int renderEach(const Request& request, std::ostream& err)
{
    // The home the tool was started with: the views drawn over it in a process of their own (those
    // without a temporary home) are drawn over it here too, and show it where they name it.
    std::vector<std::pair<std::string, std::optional<std::string>>> startingHome;
    for (const char* name : {"HOME", "TESSALY_REAL_HOME_PARENT"})
    {
        const char* value = std::getenv(name);
        startingHome.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    int failed = 0;
    for (const auto& name : request.views)
    {
        Request one = request;
        one.views.clear();
        one.view = name;
        // A width of 0 stands for no --size, as parseSize() accepts no side below 1.
        if (request.width == 0)
        {
            const auto* view = findView(name);
            one.width = view->defaultWidth;
            one.height = view->defaultHeight;
        }
        one.out = request.out.getChildFile(name + ".png");
        if (request.texts != juce::File())
            one.texts = request.texts.getChildFile(name + ".tsv");
        // What the view before left behind (the player's stores and the files of a temporary
        // home, the text layouts of its paintings) stays out of this one's picture.
        if (findView(name)->temporaryHome)
            useTemporaryHomeOfItsOwn();
        else
            for (const auto& [variable, value] : startingHome)
            {
                if (value.has_value())
                    ::setenv(variable.c_str(), value->c_str(), 1);
                else
                    ::unsetenv(variable.c_str());
            }
        forgetTextLayouts();
        juce::String error;
        // The home was chosen just above; with false, draw() would set up the shared temporary
        // home over it.
        if (!draw(one, true, error))
        {
            err << "tessaly-snapshot: " << name << ": " << error << std::endl;
            ++failed;
        }
    }
    return failed;
}

// Carries out one command line and returns the exit code. Only one job is done, in the order help,
// list, audit, several views, single view, so --help beside --view draws nothing.
int run(const juce::StringArray& args, std::ostream& out, std::ostream& err)
{
    Request request;
    juce::String error;
    if (!parseArguments(args, request, error))
    {
        err << "tessaly-snapshot: " << error << std::endl;
        return 2;
    }
    if (request.help)
    {
        out << usageText();
        out.flush();
        return 0;
    }
    if (request.list)
    {
        for (const auto& view : views())
            out << view.name << " " << view.defaultWidth << "x" << view.defaultHeight << "\n";
        out.flush();
        return 0;
    }
    // Has to come before the audit and the drawing, which may fill views with the demonstration
    // track.
    if (request.demoTrack != juce::File())
        DemoTrack::keepIn(request.demoTrack);
    // Anything but 0 becomes 1, because a system that keeps 8 bits of the exit code would turn a
    // count of 256 into success. The same holds for the number of failed views below.
    if (request.audit.isNotEmpty())
        return auditViews(request.audit, request.language, request.theme, request.part, request.parts, out,
                          request.pictures, {request.width, request.height}, request.englishSizes)
                       == 0
                   ? 0
                   : 1;
    if (!request.views.isEmpty())
        return renderEach(request, err) == 0 ? 0 : 1;
    if (!render(request, error))
    {
        err << "tessaly-snapshot: " << error << std::endl;
        return 1;
    }
    return 0;
}
} // namespace Snapshot
