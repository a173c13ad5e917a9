#include "app/standalone/StandaloneTestDriver.h"

#include "app/MasterEditor.h"
#include "app/standalone/CustomStandaloneFilterWindow.h"
#include "app/standalone/CustomStandalonePluginHolder.h"
#include "app/standalone/HeardSound.h"
#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/media/DemoTrack.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "common/RealtimeAudioState.h"
#include "common/RegularFile.h"
#include "common/ThreadPriority.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/MainParameters.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/migration/MigrationRegistry.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/PlayerController.h"
#include "settings/OptimizationPanel.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/demo/TargetRegistry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
constexpr int tickMs = 50;
constexpr int ticksBeforeClosing = 6; // the editor stays on screen for a few frames first
constexpr juce::uint32 showDeadlineMs = 30000;
constexpr int defaultWaitMs = 10000;
constexpr juce::int64 maxScriptBytes = 1024 * 1024;
constexpr double maxListenSeconds = 120.0;

/** A script line's command, without its wait ("expect:10" is "expect"). */
juce::String commandOf(const juce::String& line)
{
    return line.upToFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(":", false, false);
}

SimulatedAudioIODevice* simulatedDevice(CustomStandaloneFilterWindow& window)
{
    auto* holder = window.pluginHolder.get();
    return holder != nullptr ? dynamic_cast<SimulatedAudioIODevice*>(holder->deviceManager.getCurrentAudioDevice())
                             : nullptr;
}

/** The frames a listen step ("MS LABEL") records: counted in what the device played, not in time,
    so that a loaded machine measures the same stretch of sound. */
int listenFrames(SimulatedAudioIODevice& device, const juce::String& argument)
{
    const auto wanted = juce::jmax(0, argument.upToFirstOccurrenceOf(" ", false, false).getIntValue());
    const double rate = device.getCurrentSampleRate();
    return (int) juce::jmin(rate * wanted / 1000.0, rate * maxListenSeconds);
}

/** The lines of the background comparisons, printed by the message thread between its own, and
    the comparisons still running (the program's other background jobs are not the driver's to
    wait for: a web call under way must not hold up a quit). */
struct ComparisonLines
{
    std::mutex lock;
    std::condition_variable ended;
    juce::StringArray lines;
    int running = 0;
};

ComparisonLines& comparisonLines()
{
    static ComparisonLines kept;
    return kept;
}

/** Prints the comparisons' lines that are done; with wait, once every comparison is done. */
void printComparisons(bool wait)
{
    auto& kept = comparisonLines();
    juce::StringArray lines;
    {
        std::unique_lock<std::mutex> guard(kept.lock);
        if (wait)
            kept.ended.wait_for(guard, std::chrono::seconds(60), [&] { return kept.running == 0; });
        lines.swapWith(kept.lines);
    }
    for (const auto& line : lines)
        std::cout << line << std::endl;
}

/** The demonstration track as its player decodes it and, at another device rate, resamples it
    from its start. */
const juce::AudioBuffer<float>& demonstrationTrack(double deviceRate)
{
    static const juce::AudioBuffer<float> track = [] {
        const auto& file = DemoTrack::wavFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(new juce::MemoryInputStream(file.getData(), file.getSize(), false), true));
        juce::AudioBuffer<float> samples;
        if (reader != nullptr)
        {
            samples.setSize((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read(&samples, 0, samples.getNumSamples(), 0, true, true);
        }
        return samples;
    }();
    if (deviceRate == DemoTrack::sampleRate || deviceRate <= 0.0 || track.getNumSamples() == 0)
        return track;
    static double resampledRate = 0.0;
    static juce::AudioBuffer<float> resampled;
    if (resampledRate != deviceRate)
    {
        juce::MemoryAudioSource source(const_cast<juce::AudioBuffer<float>&>(track), false, true);
        juce::ResamplingAudioSource resampler(&source, false, track.getNumChannels());
        resampler.setResamplingRatio(DemoTrack::sampleRate / deviceRate);
        constexpr int block = 512;
        resampler.prepareToPlay(block, deviceRate);
        const int frames = (int) (track.getNumSamples() * deviceRate / DemoTrack::sampleRate);
        resampled.setSize(track.getNumChannels(), frames);
        for (int start = 0; start < frames; start += block)
        {
            juce::AudioSourceChannelInfo info(&resampled, start, juce::jmin(block, frames - start));
            resampler.getNextAudioBlock(info);
        }
        resampledRate = deviceRate;
    }
    return resampled;
}

/** A step's TEXT: its "{key}"s replaced by the keys' texts in the current language. */
struct Pattern
{
    explicit Pattern(const juce::String& written)
    {
        for (auto rest = written; rest.isNotEmpty();)
        {
            const int open = rest.indexOfChar('{'), close = rest.indexOfChar(juce::jmax(0, open), '}');
            if (open < 0 || close < 0)
            {
                text << rest;
                break;
            }
            const auto key = rest.substring(open + 1, close);
            const auto found = LocaleManager::getInstance().findString(key);
            text << rest.substring(0, open) << (found.has_value() ? *found : rest.substring(open, close + 1));
            anyCase = anyCase || found.has_value();
            rest = rest.substring(close + 1);
        }
        part = text.length() > 2 && text.startsWithChar('*') && text.endsWithChar('*');
        if (part)
            text = text.substring(1, text.length() - 1);
        if (anyCase || part)
            text = text.toUpperCase();
    }

    juce::String text;
    bool anyCase = false, part = false;
};

bool matches(const Pattern& pattern, const juce::String& text)
{
    const auto shown = text.trim();
    if (shown.isEmpty())
        return false;
    if (pattern.part)
        return shown.toUpperCase().contains(pattern.text);
    return pattern.anyCase ? shown.toUpperCase() == pattern.text : shown == pattern.text;
}

void collectShowing(juce::Component& component, const Pattern& pattern, juce::Array<juce::Component*>& found)
{
    if (StandaloneTestDriver::shownAreaOf(component).isEmpty())
        return;
    // Children first, front-most first: the component a click would reach comes before its parents.
    for (int i = component.getNumChildComponents(); --i >= 0;)
        collectShowing(*component.getChildComponent(i), pattern, found);
    for (const auto& text : StandaloneTestDriver::textsOf(component))
        if (matches(pattern, text))
        {
            found.add(&component);
            return;
        }
}

void collectTexts(juce::Component& component, juce::StringArray& texts)
{
    if (StandaloneTestDriver::shownAreaOf(component).isEmpty())
        return;
    for (const auto& text : StandaloneTestDriver::textsOf(component))
        if (text.trim().isNotEmpty())
            texts.add((component.isEnabled() ? "" : "(disabled) ") + text.trim().replace("\n", " / "));
    for (int i = 0; i < component.getNumChildComponents(); ++i)
        collectTexts(*component.getChildComponent(i), texts);
}

/** A press and a release at the centre of the screen area, through the peer of the window that
    holds the component. */
bool clickCentre(juce::Component& component, juce::Rectangle<int> area)
{
    auto* peer = component.getPeer();
    if (peer == nullptr || area.isEmpty())
        return false;
    const auto screen = area.getCentre().toFloat();
    const auto position = peer->globalToLocal(screen);
    // The hand's pointer goes there first: the display's own pointer, whose moves and crossings
    // the framework hears later (a window that goes from under it), stands where the click was,
    // not where it stood before (a list opened by the click would close on its jump).
    juce::Desktop::setMousePosition(screen.roundToInt());
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    const auto pressure = juce::MouseInputSource::defaultPressure;
    const auto orientation = juce::MouseInputSource::defaultOrientation;
    const juce::ModifierKeys none, left(juce::ModifierKeys::leftButtonModifier);
    auto time = juce::Time::currentTimeMillis();
    const juce::Component::SafePointer<juce::Component> window(&peer->getComponent());
    peer->handleMouseEvent(type, position, none, pressure, orientation, time);
    juce::ModifierKeys::currentModifiers = left;
    peer->handleMouseEvent(type, position, left, pressure, orientation, time + 1);
    // A hand's click lasts long enough for the pressed look to be drawn: without it a button
    // flashes its pressed state after the release and keeps a timer running until it is drawn,
    // which a button that closes its window never is. The pressed button is drawn here.
    if (window != nullptr)
        for (auto* c = window->getComponentAt(position.roundToInt()); c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<juce::Button*>(c) != nullptr)
            {
                c->createComponentSnapshot(c->getLocalBounds(), false, 0.25f);
                break;
            }
    juce::ModifierKeys::currentModifiers = none;
    if (window != nullptr && window->getPeer() != nullptr)
        window->getPeer()->handleMouseEvent(type, position, none, pressure, orientation, time + 2);
    return true;
}

/** The first enabled one of the components, or `otherwise` where none is. */
juce::Component* firstEnabled(const juce::Array<juce::Component*>& components, juce::Component* otherwise = nullptr)
{
    for (auto* component : components)
        if (component->isEnabled())
            return component;
    return otherwise;
}

/** The windows on the desktop, front-most first. */
juce::Array<juce::Component*> windowsFrontFirst()
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* top = desktop.getComponent(i))
            windows.add(top);
    return windows;
}

/** The front-most showing component of type T below c (c included) that wanted accepts. */
template <typename T>
T* showingOfType(juce::Component& c, const std::function<bool(T&)>& wanted = {})
{
    if (StandaloneTestDriver::shownAreaOf(c).isEmpty())
        return nullptr;
    if (auto* found = dynamic_cast<T*>(&c); found != nullptr && (!wanted || wanted(*found)))
        return found;
    for (auto* child : c.getChildren())
        if (auto* found = showingOfType<T>(*child, wanted))
            return found;
    return nullptr;
}

/** A box that tells or asks the listener something: its title and message, and the button that
    answers it when all it asks is to be read (OK). */
using Box = StandaloneTestDriver::DialogBox;

void collectBoxes(juce::Component& c, juce::Array<Box>& boxes)
{
    if (StandaloneTestDriver::shownAreaOf(c).isEmpty())
        return;
    auto box = StandaloneTestDriver::dialogBoxOf(c);
    if (auto* alert = dynamic_cast<juce::AlertWindow*>(&c); alert != nullptr && box.component == nullptr)
        box = {&c, alert->getName(), alert->getDescription(), nullptr};
    if (box.component != nullptr)
        return boxes.add(box);
    for (auto* child : c.getChildren())
        collectBoxes(*child, boxes);
}

/** The component of a demo target and the part of the screen it names (a painted control's own
    area within its component); null when the target is missing or not on screen. */
juce::Component* findTarget(CustomStandaloneFilterWindow& window, const juce::String& id, juce::Rectangle<int>& area)
{
    auto* editor = dynamic_cast<MasterEditor*>(window.getEditor());
    if (editor == nullptr || editor->getTargetRegistry() == nullptr)
        return nullptr;
    auto& registry = *editor->getTargetRegistry();
    auto* component = registry.getComponent(id);
    if (component == nullptr || StandaloneTestDriver::shownAreaOf(*component).isEmpty())
        return nullptr;
    area = registry.getBounds(id, nullptr);
    return area.isEmpty() ? nullptr : component;
}
} // namespace

std::unique_ptr<StandaloneTestDriver> StandaloneTestDriver::fromEnvironment(juce::JUCEApplication& app,
                                                                            CustomStandaloneFilterWindow& window)
{
    auto language = juce::SystemStats::getEnvironmentVariable(languageVariable, {}).trim();
    if (!LocaleManager::languageCodes().contains(language))
        language = {};
    const auto scriptPath = juce::SystemStats::getEnvironmentVariable(scriptVariable, {}).trim();
    if (scriptPath.isNotEmpty())
    {
        juce::StringArray lines;
        if (juce::String script; RegularFile::readText(juce::File(scriptPath), maxScriptBytes, script))
            lines.addLines(script);
        if (lines.isEmpty())
            std::cout << "Tessaly driver: the script " << scriptPath << " is empty or missing" << std::endl;
        return std::make_unique<StandaloneTestDriver>(Action::script, app, window, lines, language);
    }
    const auto value = juce::SystemStats::getEnvironmentVariable(environmentVariable, {}).trim();
    if (value == "button")
        return std::make_unique<StandaloneTestDriver>(Action::closeButton, app, window, juce::StringArray(), language);
    if (value == "quit")
        return std::make_unique<StandaloneTestDriver>(Action::systemQuit, app, window, juce::StringArray(), language);
    if (language.isNotEmpty())
        return std::make_unique<StandaloneTestDriver>(Action::keepRunning, app, window, juce::StringArray(), language);
    return nullptr;
}

StandaloneTestDriver::StandaloneTestDriver(Action a, juce::JUCEApplication& application,
                                           CustomStandaloneFilterWindow& w, juce::StringArray scriptLines,
                                           juce::String languageCode)
    : action(a), language(std::move(languageCode)), app(application), window(w), script(std::move(scriptLines)),
      startedMs(juce::Time::getMillisecondCounter())
{
    startTimer(tickIntervalMs);
}

StandaloneTestDriver::~StandaloneTestDriver()
{
    stopTimer();
}

void StandaloneTestDriver::noteWhatTheStepNamed(const juce::String& command, const juce::String& argument)
{
    if (command == "expect" || command == "expect-enabled")
        namedShowing.addIfNotAlreadyThere(argument);
    else if (command == "expect-gone")
        namedGone.addIfNotAlreadyThere(argument);
    else if (!juce::StringArray{"wait", "audit", "mark", "where", "texts", "device", "parameter", "figures", "picture",
                                "threads", "player", "pace", "response", "listen", "listen-from-click", "music",
                                "migrations"}
                  .contains(command))
    {
        // An action: what shows from now on is another screen.
        namedShowing.clear();
        namedGone.clear();
    }
}

juce::Array<juce::Component*> StandaloneTestDriver::findShowing(const juce::String& text)
{
    juce::Array<juce::Component*> found;
    const Pattern pattern(text);
    for (auto* top : windowsFrontFirst())
        collectShowing(*top, pattern, found);
    return found;
}

namespace
{
StandaloneTestDriver::Auditor& installedAuditor()
{
    static StandaloneTestDriver::Auditor auditor;
    return auditor;
}
} // namespace

void StandaloneTestDriver::setAuditor(Auditor auditor)
{
    installedAuditor() = std::move(auditor);
}

void StandaloneTestDriver::timerCallback()
{
    if (finished)
        return;
    printComparisons(false);
    auto* editor = window.getEditor();
    const bool shown = editor != nullptr && window.isOnDesktop() && editor->isShowing() && editor->getWidth() > 0
                       && editor->getHeight() > 0;
    if (!shown && ticksShown == 0)
    {
        if (juce::Time::getMillisecondCounter() - startedMs > showDeadlineMs)
        {
            std::cout << "Tessaly: the editor did not show" << std::endl;
            finish(1);
        }
        return;
    }

    if (ticksShown++ == 0)
    {
        std::cout << "Tessaly: editor shown " << editor->getWidth() << "x" << editor->getHeight() << " in a window at "
                  << window.getX() << "," << window.getY() << std::endl;
        if (language.isNotEmpty())
            changeLanguage();
    }
    if (ticksShown < ticksBeforeClosing)
        return;

    if (action == Action::script)
    {
        runScriptStep();
        return;
    }
    stopTimer();
    finished = true;
    if (action == Action::keepRunning)
        return;
    if (action == Action::closeButton)
        window.closeButtonPressed();
    else
        app.systemRequestedQuit();
}

void StandaloneTestDriver::runScriptStep()
{
    while (!finished)
    {
        if (nextLine >= script.size() && followed != juce::File())
        {
            // The lines a tool has written to the followed file since: the next look reads on.
            // Only whole lines: the one being written waits for its end.
            juce::String written;
            if (RegularFile::readText(followed, maxScriptBytes, written) && written.containsChar('\n'))
            {
                const auto lines = juce::StringArray::fromLines(written.upToLastOccurrenceOf("\n", false, false));
                for (int i = followedLines; i < lines.size(); ++i)
                    script.add(lines[i]);
                followedLines = juce::jmax(followedLines, lines.size());
            }
            if (nextLine >= script.size())
                return; // nothing new yet
        }
        if (nextLine >= script.size())
        {
            std::cout << "Tessaly driver: script finished" << std::endl;
            finish(0);
            return;
        }
        const auto line = script[nextLine].trim();
        if (line.isEmpty() || line.startsWithChar('#'))
        {
            ++nextLine;
            continue;
        }
        if (stepStartedMs == 0)
            stepStartedMs = juce::Time::getMillisecondCounter();

        auto command = line.upToFirstOccurrenceOf(" ", false, false);
        const auto argument = line.fromFirstOccurrenceOf(" ", false, false).trim();
        int waitMs = defaultWaitMs;
        if (command.containsChar(':'))
        {
            waitMs = juce::jmax(0, command.fromFirstOccurrenceOf(":", false, false).getIntValue() * 1000);
            command = command.upToFirstOccurrenceOf(":", false, false);
        }
        if (!step(command, argument, waitMs))
            return; // try again on the next tick
        if (finished)
            return;
        std::cout << "Tessaly driver: ok " << (nextLine + 1) << ": " << line << std::endl;
        ++nextLine;
        stepStartedMs = 0;
        noteWhatTheStepNamed(command, argument);
        if (command == "click" || command == "click-at" || command == "click-seen")
            listenFromTheClick();
        // A step that changed what shows lets the message loop run before the next one.
        if (command == "click" || command == "click-at" || command == "click-seen" || command == "type"
            || command == "key" || command == "choose" || command == "menu" || command == "resize" || command == "wait")
            return;
    }
}

bool StandaloneTestDriver::step(const juce::String& command, const juce::String& argument, int waitMs)
{
    const auto waited = juce::Time::getMillisecondCounter() - stepStartedMs;
    const bool late = waited > (juce::uint32) waitMs;

    if (command == "click" || command == "click-at")
    {
        auto label = argument;
        juce::Point<float> at(0.5f, 0.5f);
        if (command == "click-at")
        {
            auto words = juce::StringArray::fromTokens(argument, " ", "");
            if (words.size() < 3)
                return fail("click-at needs \"FX FY TEXT\"");
            at = {juce::jlimit(0.0f, 1.0f, words[0].getFloatValue()),
                  juce::jlimit(0.0f, 1.0f, words[1].getFloatValue())};
            words.removeRange(0, 2);
            label = words.joinIntoString(" ");
        }
        const auto found = findShowing(label);
        juce::Rectangle<int> area;
        // Of several that read the same, the first that works.
        auto* target = found.isEmpty() ? findTarget(window, label, area) : firstEnabled(found, found.getFirst());
        if (!found.isEmpty())
            area = StandaloneTestDriver::shownAreaOf(*target);
        if (target == nullptr)
            return failedIfLate(late, "nothing showing reads \"" + label + "\"");
        if (!target->isEnabled())
            return failedIfLate(late, "\"" + label + "\" is disabled");
        if (command == "click-at")
        {
            const auto point = area.getRelativePoint(at.x, at.y);
            area = juce::Rectangle<int>(point.x, point.y, 0, 0).expanded(1);
        }
        // The click may delete what it pressed (a button that closes its window).
        const juce::Component::SafePointer<juce::Component> clicked(target);
        if (!clickCentre(*target, area))
            fail("\"" + label + "\" is in no window");
        lastClicked = clicked;
        return true;
    }
    if (command == "click-seen")
    {
        // A hand that moves to what it saw: the point noted when TEXT first shows enabled, pressed
        // MS milliseconds later, whatever lies there by then.
        const int reactionMs = argument.upToFirstOccurrenceOf(" ", false, false).getIntValue();
        const auto label = argument.fromFirstOccurrenceOf(" ", false, false).trim();
        if (label.isEmpty() || reactionMs < 0)
            return fail("click-seen needs \"MS TEXT\"");
        if (seenWindow == nullptr)
        {
            // Seen once drawn at half its strength at least, as it fades in.
            const auto drawnAlpha = [](juce::Component& c) {
                float alpha = 1.0f;
                for (auto* p = &c; p != nullptr; p = p->getParentComponent())
                    alpha *= p->getAlpha();
                return alpha;
            };
            for (auto* candidate : findShowing(label))
                if (candidate->isEnabled() && !StandaloneTestDriver::shownAreaOf(*candidate).isEmpty()
                    && drawnAlpha(*candidate) >= 0.5f)
                {
                    seenArea = StandaloneTestDriver::shownAreaOf(*candidate);
                    seenWindow = candidate->getTopLevelComponent();
                    seenMs = juce::Time::getMillisecondCounter();
                    return false;
                }
            return failedIfLate(late, "nothing showing reads \"" + label + "\"");
        }
        if (juce::Time::getMillisecondCounter() - seenMs < (juce::uint32) reactionMs)
            return false;
        if (!clickCentre(*seenWindow, seenArea))
            fail("\"" + label + "\" is in no window");
        seenWindow = nullptr;
        return true;
    }
    if (command == "click-until")
    {
        // A hand that keeps pressing: one click of TEXT on every tick it shows enabled, until
        // OTHER shows (a listener who answers every tone until the test moves on).
        const auto target = argument.upToFirstOccurrenceOf(" until ", false, false).trim();
        const auto until = argument.fromFirstOccurrenceOf(" until ", false, false).trim();
        if (target.isEmpty() || until.isEmpty())
            return fail("click-until needs \"TEXT until OTHER\"");
        juce::Rectangle<int> area;
        if (!findShowing(until).isEmpty() || findTarget(window, until, area) != nullptr)
            return true;
        if (late)
            return fail("\"" + until + "\" did not show");
        if (auto* candidate = firstEnabled(findShowing(target)))
            clickCentre(*candidate, StandaloneTestDriver::shownAreaOf(*candidate));
        return false;
    }
    if (command == "expect" || command == "expect-enabled")
    {
        auto found = findShowing(argument);
        juce::Rectangle<int> area;
        if (found.isEmpty())
            if (auto* target = findTarget(window, argument, area))
                found.add(target);
        const bool enabled = std::any_of(found.begin(), found.end(), [](auto* c) { return c->isEnabled(); });
        if (!found.isEmpty() && (command == "expect" || enabled))
            return true;
        return failedIfLate(late, found.isEmpty() ? "nothing showing reads \"" + argument + "\""
                                                  : "\"" + argument + "\" is disabled");
    }
    if (command == "expect-gone")
    {
        juce::Rectangle<int> area;
        if (findShowing(argument).isEmpty() && findTarget(window, argument, area) == nullptr)
            return true;
        return failedIfLate(late, "\"" + argument + "\" still shows");
    }
    if (command == "type")
    {
        // Without a window manager the window never holds the system's focus, and JUCE then
        // moves no keyboard focus: the editor last clicked stands in for the focused one.
        auto* editor = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent());
        if (editor == nullptr)
            editor = dynamic_cast<juce::TextEditor*>(lastClicked.getComponent());
        if (editor == nullptr)
            return failedIfLate(late, "no text editor has the keyboard focus");
        // As the keyboard types: a box that is read-only or disabled takes nothing.
        if (editor->isReadOnly() || !editor->isEnabled())
            return fail("the text box takes no typing");
        editor->insertTextAtCaret(argument);
        return true;
    }
    if (command == "choose")
    {
        // The item of a showing drop-down list, as a listener picks it from the open list.
        const std::function<bool(juce::ComboBox&)> offers = [&](juce::ComboBox& box) {
            for (int i = 0; i < box.getNumItems(); ++i)
                if (box.getItemText(i) == argument)
                    return box.isEnabled();
            return false;
        };
        for (auto* top : windowsFrontFirst())
            if (auto* box = showingOfType(*top, offers))
            {
                for (int item = 0; item < box->getNumItems(); ++item)
                    if (box->getItemText(item) == argument)
                        box->setSelectedItemIndex(item, juce::sendNotificationSync);
                return true;
            }
        return failedIfLate(late, "no drop-down list offers \"" + argument + "\"");
    }
    if (command == "menu")
    {
        // The item of an open menu, pressed as assistive technology presses it.
        const std::function<bool(juce::Component&)> isItem = [&](juce::Component& c) {
            auto* handler = c.getAccessibilityHandler();
            return handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem
                   && handler->getTitle() == argument;
        };
        for (auto* top : windowsFrontFirst())
            if (auto* item = showingOfType(*top, isItem))
            {
                item->getAccessibilityHandler()->getActions().invoke(juce::AccessibilityActionType::press);
                return true;
            }
        return failedIfLate(late, "no open menu offers \"" + argument + "\"");
    }
    if (command == "figures")
    {
        // What the performance read-out of every window shows now, caption by caption.
        for (auto* top : windowsFrontFirst())
            if (auto* panel = showingOfType<OptimizationPanel>(*top))
            {
                std::cout << "Tessaly driver: figures";
                for (auto [caption, value] : {std::pair{&panel->cpuLoadCaption, &panel->cpuLoadValue},
                                              {&panel->peakCaption, &panel->peakValue},
                                              {&panel->averageCaption, &panel->averageValue},
                                              {&panel->blockTimeCaption, &panel->blockTimeValue},
                                              {&panel->bufferCaption, &panel->bufferValue},
                                              {&panel->dropoutsCaption, &panel->dropoutsValue},
                                              {&panel->spikesCaption, &panel->spikesValue},
                                              {&panel->overrunsCaption, &panel->overrunsValue}})
                    std::cout << " | " << caption->getText() << " = " << value->getText();
                std::cout << " | " << panel->statusLine.getText() << std::endl;
            }
        return true;
    }
    if (command == "key")
    {
        // To the front-most window, as a key the system delivers: its focused component, or
        // its top-level component when none has the focus (no window manager).
        const auto key = juce::KeyPress::createFromDescription(argument);
        for (auto* top : windowsFrontFirst())
            if (top->isShowing() && top->getPeer() != nullptr)
            {
                top->getPeer()->handleKeyPress(key);
                return true;
            }
        return fail("no window shows");
    }
    if (command == "picture")
    {
        const auto image = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
        juce::File file(argument);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat png;
        if (!out.openedOk() || !png.writeImageToStream(image, out))
            fail("cannot write " + argument);
        return true;
    }
    if (command == "listen" || command == "listen-from-click")
    {
        auto* device = simulatedDevice(window);
        if (device == nullptr)
            return fail("no simulated device is open");
        if (!listening)
            startListening(nextLine);
        if (device->getRecordedFrames() < listenFrames(*device, argument) && !late)
            return false;
        listening = false;
        auto heard = device->takeRecording();
        const double rate = device->getCurrentSampleRate();
        const auto waited = onboardingPlayerHeldBlocks() - heldBlocksAtListen;
        // A listen that follows straight on records from here, not from the tick that reaches it:
        // consecutive listens hear consecutive stretches however busy the machine is.
        for (int k = nextLine + 1; k < script.size(); ++k)
        {
            const auto next = script[k].trim();
            if (next.isEmpty() || next.startsWithChar('#'))
                continue;
            if (const auto what = commandOf(next); what == "listen" || what == "listen-from-click")
                startListening(k);
            break;
        }
        const auto label = argument.fromFirstOccurrenceOf(" ", false, false).trim();
        std::cout << "Tessaly driver: the demonstration's player waited " << waited
                  << " blocks for its reading thread during " << label << std::endl;
        printListened(label, heard, rate);
        return true;
    }
    if (command == "pace")
    {
        // Every later test screen's delays and clock, and the simulated device's callbacks, run
        // this many times faster; the driver looks as often.
        const double pace = juce::jlimit(1.0, 100.0, argument.getDoubleValue());
        HearingTestFlowView::Timing::setPace(pace);
        SimulatedAudioIODevice::setPace(pace);
        tickIntervalMs = juce::jmax(5, juce::roundToInt(tickMs / pace));
        startTimer(tickIntervalMs);
        return true;
    }
    if (command == "answer")
        return answerTones(argument, late);
    if (command == "notices")
        return answerNotices(juce::jmax(0, argument.getIntValue()));
    if (command == "music")
    {
        auto* processor = mainProcessor();
        if (processor == nullptr)
            return fail("no processor");
        auto& music = processor->models().players.music();
        if (argument.isEmpty())
        {
            std::cout << "Tessaly driver: music " << (music.isTransportPlaying() ? "playing" : "paused") << " at "
                      << juce::String(music.getPosition(), 2) << " s of " << juce::String(music.getLength(), 2) << " s"
                      << std::endl;
            return true;
        }
        if (!juce::File::isAbsolutePath(argument) || !RegularFile::isRegular(juce::File(argument)))
            return fail("music needs the absolute path of an audio file");
        // As the music player's power switch and its list's play do.
        processor->models().players.setDemoPlayerActive(true);
        PlayerController::getInstance().playNow(juce::File(argument), PlayerController::CommandSource::ui);
        return true;
    }
    if (command == "parameter")
    {
        auto* processor = mainProcessor();
        const auto id = Param::find(argument.toRawUTF8());
        auto* parameter =
            processor != nullptr && id.has_value() ? processor->models().parameters.parameter(*id) : nullptr;
        if (parameter == nullptr)
            return fail("no parameter \"" + argument + "\"");
        std::cout << "Tessaly driver: parameter " << argument << " = "
                  << parameter->convertFrom0to1(parameter->getValue()) << std::endl;
        return true;
    }
    if (command == "migrations")
    {
        // What the migrations offer once their detection, and the automatic runs, have arrived.
        auto* processor = mainProcessor();
        if (processor == nullptr)
            return fail("no processor");
        const auto& registry = processor->models().services.migrations();
        if ((registry.detecting() || registry.busy) && !late)
            return false;
        for (const auto& item : registry.pending)
            std::cout << "Tessaly driver: migration " << item.definition->id << " count " << item.count << " blocked "
                      << item.blockedBy.size() << std::endl;
        for (const auto& record : registry.sessions)
            std::cout << "Tessaly driver: migration ran " << record.id << " migrated " << record.result.migrated
                      << " skipped " << record.result.skipped << " failed " << record.result.failed << std::endl;
        std::cout << "Tessaly driver: migrations " << registry.pending.size()
                  << (late ? " (the detection had not arrived)" : "") << std::endl;
        return true;
    }
    if (command == "response")
        return printResponse(late);
    if (command == "device")
    {
        auto* device =
            window.pluginHolder != nullptr ? window.pluginHolder->deviceManager.getCurrentAudioDevice() : nullptr;
        if (device == nullptr)
            std::cout << "Tessaly driver: device none" << std::endl;
        else
            std::cout << "Tessaly driver: device " << device->getTypeName() << " \"" << device->getName() << "\" "
                      << juce::roundToInt(device->getCurrentSampleRate()) << " Hz "
                      << device->getCurrentBufferSizeSamples() << " samples"
                      << (window.pluginHolder->getOutputRecovery().isLost() ? ", lost" : "") << std::endl;
        return true;
    }
    if (command == "input") // not a parameter: a step of the script
    {
        auto* holder = window.pluginHolder.get();
        auto* device = holder != nullptr ? holder->deviceManager.getCurrentAudioDevice() : nullptr;
        const int open = device != nullptr ? device->getActiveInputChannels().countNumberOfSetBits() : 0;
        std::cout << "Tessaly driver: input " << (holder == nullptr || holder->isInputMuted() ? "muted" : "unmuted")
                  << ", " << open << " channels open";
        if (open > 0)
            std::cout << " from \"" << holder->deviceManager.getAudioDeviceSetup().inputDeviceName << "\"";
        std::cout << std::endl;
        return true;
    }
    if (command == "audit")
    {
        // What the walk waited for since its last action is what this screen is: gone by now
        // (a list that closed by itself, a page that moved on), the audit would read another.
        juce::Rectangle<int> area;
        for (const auto& pattern : namedShowing)
            if (findShowing(pattern).isEmpty() && findTarget(window, pattern, area) == nullptr)
                return fail("\"" + pattern + "\" no longer shows: the screen the walk waited for is gone");
        for (const auto& pattern : namedGone)
            if (!findShowing(pattern).isEmpty() || findTarget(window, pattern, area) != nullptr)
                return fail("\"" + pattern + "\" shows again: the screen the walk waited for is gone");
        if (!installedAuditor())
            fail("this program carries no text audit");
        else
            installedAuditor()(window, argument, LocaleManager::getInstance().getCurrentLanguage());
        return true;
    }
    if (command == "follow")
    {
        // From the end of the script on, the lines a tool writes to the file, as they come.
        followed = juce::File::isAbsolutePath(argument) ? juce::File(argument) : juce::File();
        followedLines = 0;
        if (followed == juce::File())
            fail("follow needs an absolute path");
        return true;
    }
    if (command == "where")
    {
        // Where a hand would find TEXT on the screen (the first that shows enabled), in the
        // display's pixels; a caption's control too, a list's row height, a switch's state.
        auto* found = firstEnabled(findShowing(argument));
        // A control without a text of its own (an icon button, the play control) by its demo
        // target id, as click finds it.
        juce::Rectangle<int> targetArea;
        auto* target = found == nullptr ? findTarget(window, argument, targetArea) : nullptr;
        if (target != nullptr && (!target->isEnabled() || StandaloneTestDriver::shownAreaOf(*target).isEmpty()))
            target = nullptr;
        if (found == nullptr && target == nullptr && !late)
            return false;
        const auto pixels = [](const juce::Rectangle<int>& area) {
            const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical(area);
            return juce::String(physical.getX()) + " " + juce::String(physical.getY()) + " "
                   + juce::String(physical.getWidth()) + " " + juce::String(physical.getHeight());
        };
        std::cout << "Tessaly driver: where " << argument << " = ";
        if (target != nullptr)
        {
            std::cout << pixels(targetArea) << std::endl;
            return true;
        }
        if (found == nullptr)
        {
            std::cout << "none" << std::endl;
            return true;
        }
        std::cout << pixels(StandaloneTestDriver::shownAreaOf(*found));
        if (auto* toggle = dynamic_cast<juce::ToggleButton*>(found))
            std::cout << (toggle->getToggleState() ? " on" : " off");
        if (auto* caption = dynamic_cast<juce::Label*>(found); caption != nullptr && caption->getAttachedComponent())
        {
            auto& control = *caption->getAttachedComponent();
            std::cout << " control " << pixels(StandaloneTestDriver::shownAreaOf(control));
            if (auto* list = dynamic_cast<juce::ListBox*>(&control))
                std::cout << " rows " << list->getRowHeight() << " of "
                          << (list->getModel() != nullptr ? list->getModel()->getNumRows() : 0);
            else if (auto* box = dynamic_cast<juce::ComboBox*>(&control))
            {
                std::cout << " reads \"" << box->getText() << "\" item " << box->getSelectedItemIndex() << " of "
                          << box->getNumItems() << std::endl;
                for (int i = 0; i < box->getNumItems(); ++i)
                    std::cout << "Tessaly driver: where item " << i << " " << box->getItemText(i) << std::endl;
                return true;
            }
        }
        std::cout << std::endl;
        return true;
    }
    if (command == "mark")
    {
        std::cout << "Tessaly driver: mark " << argument << std::endl;
        return true;
    }
    if (command == "texts")
    {
        printTexts();
        return true;
    }
    if (command == "realtime")
    {
        // As the audio thread's request for real-time scheduling would have ended.
        if (argument == "refused" || argument == "granted")
            RealtimeAudioState::set(argument == "refused" ? RealtimeAudioState::State::refused
                                                          : RealtimeAudioState::State::granted);
        else
            fail("no real-time state " + argument);
        return true;
    }
    if (command == "threads")
    {
        // The process's own thread (the message thread, whose id is the process's) first, then the
        // others by id: ids are handed out again once the system's run out, so a later thread can
        // have a lower one.
        auto threads = ThreadPriority::threadsOfThisProcess();
        const long self = static_cast<long>(getpid());
        std::sort(threads.begin(), threads.end(), [self](const auto& a, const auto& b) {
            return std::pair(a.tid != self, a.tid) < std::pair(b.tid != self, b.tid);
        });
        for (const auto& thread : threads)
            std::cout << "Tessaly driver: thread " << thread.tid << " \"" << thread.name << "\" nice " << thread.nice
                      << " class " << ThreadPriority::policyName(thread.policy) << " priority "
                      << thread.realtimePriority << " slice " << thread.sliceUsec << " us" << std::endl;
        return true;
    }
    if (command == "player")
    {
        auto* processor = mainProcessor();
        auto* player = processor != nullptr ? processor->models().players.onboarding() : nullptr;
        auto* device =
            window.pluginHolder != nullptr ? window.pluginHolder->deviceManager.getCurrentAudioDevice() : nullptr;
        if (player == nullptr)
            return fail("the demonstration has no player");
        std::cout << "Tessaly driver: player " << (player->isTransportPlaying() ? "playing" : "paused") << " at "
                  << juce::String(player->getPosition(), 2) << " s, held blocks " << player->getHeldBlocks()
                  << " lock misses " << player->getMetricsSnapshot().lockMisses << " device xruns "
                  << (device != nullptr ? device->getXRunCount() : -1) << std::endl;
        return true;
    }
    if (command == "resize")
    {
        const int width = argument.upToFirstOccurrenceOf("x", false, false).getIntValue();
        const int height = argument.fromFirstOccurrenceOf("x", false, false).getIntValue();
        if (auto* content = window.getContentComponent(); content != nullptr && width > 0 && height > 0)
            window.setContentComponentSize(width, height);
        else
            fail("bad size " + argument);
        return true;
    }
    if (command == "wait")
    {
        // The driver sleeps through a wait instead of ticking, so that a measure of the
        // application at rest counts the application, not the driver.
        const auto wanted = (juce::uint32) juce::jmax(0, argument.getIntValue());
        const bool done = waited >= wanted;
        startTimer(done ? tickIntervalMs : (int) juce::jmax<juce::uint32>(1, wanted - waited));
        return done;
    }
    if (command == "close" || command == "quit")
    {
        printComparisons(true);
        std::cout << "Tessaly driver: ok " << (nextLine + 1) << ": " << command << std::endl;
        std::cout << "Tessaly driver: script finished at " << juce::Time::currentTimeMillis() << std::endl;
        stopTimer();
        finished = true;
        if (command == "close")
            window.closeButtonPressed();
        else
            app.systemRequestedQuit();
        return true;
    }
    return fail("unknown step \"" + command + "\"");
}

bool StandaloneTestDriver::answerNotices(int quietMs)
{
    const auto now = juce::Time::getMillisecondCounter();
    if (noticesQuietSinceMs == 0)
        noticesQuietSinceMs = now;
    juce::Array<Box> boxes;
    for (auto* top : windowsFrontFirst())
        collectBoxes(*top, boxes);
    for (const auto& box : boxes)
    {
        const bool told = std::any_of(noticesTold.begin(), noticesTold.end(),
                                      [&](const auto& seen) { return seen.getComponent() == box.component; });
        if (!told)
        {
            noticesTold.add(box.component);
            std::cout << "Tessaly driver: notice " << noticesTold.size() << ": " << box.title << "\t"
                      << box.message.replace("\n", "\\n") << std::endl;
        }
        // Read, and answered as a listener answers it: its OK, through the window.
        if (box.ok != nullptr && box.ok->isEnabled())
            clickCentre(*box.ok, StandaloneTestDriver::shownAreaOf(*box.ok));
    }
    if (!boxes.isEmpty())
        noticesQuietSinceMs = now;
    if (now - noticesQuietSinceMs < (juce::uint32) quietMs)
        return false;
    std::cout << "Tessaly driver: notices " << noticesTold.size() << std::endl;
    noticesTold.clear();
    noticesQuietSinceMs = 0;
    return true;
}

bool StandaloneTestDriver::answerTones(const juce::String& argument, bool late)
{
    // The listener's thresholds: "HZ=DB" pairs, on a line in the logarithm of the frequency
    // between them and level with the nearest outside them.
    std::vector<std::pair<double, double>> thresholds;
    const auto words = juce::StringArray::fromTokens(argument.upToFirstOccurrenceOf(" until ", false, false), " ", "");
    for (const auto& pair : words)
        if (pair.containsChar('='))
            thresholds.emplace_back(pair.upToFirstOccurrenceOf("=", false, false).getDoubleValue(),
                                    pair.fromFirstOccurrenceOf("=", false, false).getDoubleValue());
    const auto until = argument.fromFirstOccurrenceOf(" until ", false, false).trim();
    const int reactClockMs =
        words.contains("react-clock") ? juce::jmax(0, words[words.indexOf("react-clock") + 1].getIntValue()) : 0;
    std::sort(thresholds.begin(), thresholds.end());
    if (thresholds.empty() || thresholds.front().first <= 0.0 || until.isEmpty())
        return fail("answer needs \"HZ=DB ... until TEXT\"");
    juce::Rectangle<int> area;
    if (!findShowing(until).isEmpty() || findTarget(window, until, area) != nullptr)
    {
        // "answered 24 tones, heard 9 (500 Hz 2/6, 1000 Hz 3/7, ...)": each tone's answers, heard of all.
        juce::StringArray byTone;
        for (const auto& [toneHz, tally] : answersByTone)
            byTone.add(juce::String(toneHz) + " Hz " + juce::String(tally.second) + "/" + juce::String(tally.first));
        std::cout << "Tessaly driver: answered " << tonesAnswered << " tones, heard " << tonesHeard << " ("
                  << byTone.joinIntoString(", ") << ")";
        if (tonesCut > 0)
            std::cout << "; " << tonesCut << " more cut by a lost output, answered again";
        std::cout << std::endl;
        // The answers the test holds now, as its state keeps them (its file follows on a thread).
        if (auto* processor = mainProcessor(); processor != nullptr && processor->models().hearingTest() != nullptr)
            std::cout << "Tessaly driver: heard data "
                      << juce::JSON::toString(HearingTestModel(*processor->models().hearingTest()).store().heardData(),
                                              true)
                      << std::endl;
        answersByTone.clear();
        tonesAnswered = tonesHeard = tonesCut = 0;
        lastToneAnswered = -1;
        pressDueMs = 0.0;
        toneToHear = 0;
        return true;
    }
    if (late)
        return fail("\"" + until + "\" did not show");

    auto* screen = showingOfType<HearingTestFlowView>(window);
    auto* processor = mainProcessor();
    auto* hearing = processor != nullptr ? processor->models().hearingTest() : nullptr;
    const double nowMs = juce::Time::getMillisecondCounterHiRes();
    // The hand that heard a tone begin presses when its time comes, whatever sounds by then.
    if (pressDueMs > 0.0 && nowMs >= pressDueMs)
    {
        pressDueMs = 0.0;
        if (screen != nullptr && !StandaloneTestDriver::shownAreaOf(screen->getHeardButton()).isEmpty())
            clickCentre(screen->getHeardButton(), StandaloneTestDriver::shownAreaOf(screen->getHeardButton()));
    }
    // A tone answered once it is heard to begin: its samples play. One that stopped before it did
    // (paused, cut) is answered when it is presented again.
    if (toneToHear > 0)
    {
        if (screen == nullptr || hearing == nullptr || screen->getPresentationsStarted() != toneToHear
            || !screen->isToneWindowOpen())
        {
            toneToHear = 0;
        }
        else if (hearing->elapsedSamples.load() > 0)
        {
            if (toneToPress)
                pressDueMs = nowMs + reactClockMs;
            std::cout << "Tessaly driver: tone " << toneToHear << " at " << lastHzAnswered << " Hz "
                      << juce::String(toneLevel, 1) << " dB sounding at " << juce::String(nowMs, 1)
                      << (toneToPress ? ", press at " + juce::String(pressDueMs, 1) : juce::String(", no press"))
                      << std::endl;
            toneToHear = 0;
        }
    }
    // A tone a lost output cut was no answer: the test presents it again, and it is answered then.
    if (screen != nullptr && lastToneAnswered > 0 && screen->getLastCutPresentation() == lastToneAnswered)
    {
        auto& tally = answersByTone[lastHzAnswered];
        --tally.first;
        --tonesAnswered;
        if (lastAnswerHeard)
        {
            --tally.second;
            --tonesHeard;
        }
        ++tonesCut;
        lastToneAnswered = -1;
    }
    // A tone sounds while its window is open; the listener answers it at most once.
    if (screen == nullptr || pressDueMs > 0.0 || toneToHear > 0 || !screen->isToneWindowOpen()
        || screen->getPresentationsStarted() == lastToneAnswered)
        return false;
    auto& heard = screen->getHeardButton();
    if (StandaloneTestDriver::shownAreaOf(heard).isEmpty() || !heard.isEnabled())
        return false;
    // The tone as the screen shows it: "Frequency: 1000 Hz", "Current dB: 55.0" (or "55,0": the
    // level is written with the language's decimal mark, which the listener reads as such).
    const auto mark = LocaleNumbers::decimalMark(LocaleManager::getInstance().getCurrentLanguage());
    const auto lastNumber = [mark](const juce::String& text) {
        const auto number = text.replaceCharacter(mark, '.').retainCharacters("0123456789.- ").trim();
        return number.fromLastOccurrenceOf(" ", false, false).getDoubleValue();
    };
    const double hz = lastNumber(screen->getFrequencyLabel().getText().upToLastOccurrenceOf(" ", false, false));
    const double db = lastNumber(screen->getLevelLabel().getText());
    if (hz <= 0.0)
        return false;
    double threshold = thresholds.front().second;
    for (size_t i = 0; i < thresholds.size(); ++i)
    {
        const auto [f, t] = thresholds[i];
        if (hz >= f)
            threshold = t;
        if (hz > f && i + 1 < thresholds.size() && hz < thresholds[i + 1].first)
        {
            const double x = std::log(hz / f) / std::log(thresholds[i + 1].first / f);
            threshold = t + x * (thresholds[i + 1].second - t);
        }
    }
    const bool heardIt = db + 1.0e-3 >= threshold;
    lastToneAnswered = screen->getPresentationsStarted();
    lastHzAnswered = juce::roundToInt(hz);
    lastAnswerHeard = heardIt;
    ++tonesAnswered;
    auto& tally = answersByTone[lastHzAnswered];
    ++tally.first;
    if (heardIt)
    {
        ++tonesHeard;
        ++tally.second;
    }
    if (reactClockMs > 0)
    {
        toneToHear = lastToneAnswered;
        toneToPress = heardIt;
        toneLevel = db;
    }
    else if (heardIt)
    {
        clickCentre(heard, StandaloneTestDriver::shownAreaOf(heard));
    }
    return false;
}

bool StandaloneTestDriver::printResponse(bool late)
{
    auto* card = showingOfType<DemoFrequencyResponseCard>(
        window, [](DemoFrequencyResponseCard& c) { return c.getFrequencies().size() > 1; });
    auto* processor = mainProcessor();
    auto* correction = processor != nullptr ? &processor->models().stages.correction() : nullptr;
    std::vector<float> f, l, r;
    if (card == nullptr || correction == nullptr || !correction->getTargetResponse(f, l, r) || f.size() < 2)
        return failedIfLate(late, "no response card with a curve shows");
    // Each curve at a frequency: straight between its points.
    const auto valueAt = [](const std::vector<float>& hz, const std::vector<float>& db, float at) {
        const auto above = std::lower_bound(hz.begin(), hz.end(), at);
        const auto k = (size_t) juce::jlimit<std::ptrdiff_t>(1, (std::ptrdiff_t) hz.size() - 1, above - hz.begin());
        const float t = juce::jlimit(0.0f, 1.0f, (at - hz[k - 1]) / std::max(hz[k] - hz[k - 1], 1.0e-6f));
        return db[k - 1] + t * (db[k] - db[k - 1]);
    };
    // The card's curve over the octave band around each centre too, as an octave band of sound
    // with an even spectrum per octave meets it: the mean of its power, evenly over log frequency.
    const auto bandOf = [&](float centre) {
        constexpr int points = 32;
        double power = 0.0;
        for (int k = 0; k < points; ++k)
        {
            const float at = centre * std::pow(2.0f, ((float) k + 0.5f) / (float) points - 0.5f);
            power += std::pow(10.0, valueAt(card->getFrequencies(), card->getLeftValues(), at) / 10.0);
        }
        return 10.0 * std::log10(power / points);
    };
    for (float hz = 125.0f; hz <= 8000.0f; hz *= 2.0f)
        std::cout << "Tessaly driver: response at " << hz << " Hz card "
                  << juce::String(valueAt(card->getFrequencies(), card->getLeftValues(), hz), 2) << " correction "
                  << juce::String(valueAt(f, l, hz), 2) << " band " << juce::String(bandOf(hz), 2) << std::endl;
    return true;
}

void StandaloneTestDriver::printListened(const juce::String& label, const juce::AudioBuffer<float>& heard, double rate)
{
    std::cout << "Tessaly driver: listened " << label << " " << juce::String(HeardSound::levelDb(heard), 2)
              << std::endl;
    const auto bands = HeardSound::octaveLevelsDb(heard, rate);
    for (size_t band = 0; band < bands.size(); ++band)
        std::cout << "Tessaly driver: listened " << label << " at " << HeardSound::octaveBands[band] << " Hz "
                  << juce::String(bands[band], 2) << std::endl;

    // Against the demonstration track at the gain of the player's output knob, which acts while
    // the demonstration's level matching is on.
    auto* processor = mainProcessor();
    if (processor == nullptr)
        return;
    float knobDb = 0.0f;
    if (auto* value = processor->models().parameters.raw(Param::demoOutputGain))
        knobDb = processor->onboardingDemoGainActive.load() ? value->load() : 0.0f;
    const float knob = knobDb <= -100.0f ? 0.0f : knobDb < 0.0f ? std::pow(10.0f, 0.05f * knobDb) : 1.0f;
    // The comparison takes a moment (a transform of the whole track): it runs beside the script,
    // which goes on listening meanwhile, and its line is printed on a later tick; the run waits
    // for it before it ends.
    {
        auto& kept = comparisonLines();
        const std::lock_guard<std::mutex> guard(kept.lock);
        ++kept.running;
    }
    const bool started = DetachedThread::launch([label, heard, rate, knob, knobDb] {
        static std::mutex oneAtATime; // the track and its transform are made once, then shared
        const std::lock_guard<std::mutex> turn(oneAtATime);
        const auto match = HeardSound::againstTrack(heard, demonstrationTrack(rate), knob);
        juce::String line = "Tessaly driver: listened " + label + " against the track: ";
        if (!match.compared)
            line << "nothing to compare";
        else
            line << "correlation " << juce::String(match.correlation, 6) << " gain " << juce::String(match.gainDb, 2)
                 << " dB knob " << juce::String(knobDb, 2) << " dB differing " << match.differing << " of "
                 << (juce::int64) match.frames * heard.getNumChannels() << " peak difference "
                 << juce::String(match.peakDifferenceDb, 1) << " dBFS at frame " << match.frame;
        auto& kept = comparisonLines();
        const std::lock_guard<std::mutex> guard(kept.lock);
        kept.lines.add(line);
        --kept.running;
        kept.ended.notify_all();
    });
    if (!started)
    {
        {
            auto& kept = comparisonLines();
            const std::lock_guard<std::mutex> guard(kept.lock);
            --kept.running;
        }
        std::cout << "Tessaly driver: listened " << label << " against the track: no thread to compare on" << std::endl;
    }
}

bool StandaloneTestDriver::startListening(int line)
{
    auto* device = simulatedDevice(window);
    if (device == nullptr || line >= script.size())
        return false;
    listening = true;
    device->startRecording(listenFrames(*device, script[line].trim().fromFirstOccurrenceOf(" ", false, false)));
    heldBlocksAtListen = onboardingPlayerHeldBlocks();
    return true;
}

void StandaloneTestDriver::listenFromTheClick()
{
    for (int k = nextLine; k < script.size(); ++k) // the click's line is passed
    {
        const auto next = script[k].trim();
        if (next.isEmpty() || next.startsWithChar('#') || commandOf(next).startsWith("expect"))
            continue;
        if (commandOf(next) == "listen-from-click")
            startListening(k);
        return;
    }
}

juce::int64 StandaloneTestDriver::onboardingPlayerHeldBlocks() const
{
    auto* processor = mainProcessor();
    auto* player = processor != nullptr ? processor->models().players.onboarding() : nullptr;
    return player != nullptr ? player->getHeldBlocks() : 0;
}

ONYRLimiterAudioProcessor* StandaloneTestDriver::mainProcessor() const
{
    return window.pluginHolder != nullptr
               ? dynamic_cast<ONYRLimiterAudioProcessor*>(window.pluginHolder->getProcessor())
               : nullptr;
}

void StandaloneTestDriver::printTexts()
{
    for (auto* top : windowsFrontFirst())
        if (top->isShowing())
        {
            juce::StringArray texts;
            collectTexts(*top, texts);
            std::cout << "Tessaly driver: window \"" << top->getName() << "\" " << top->getWidth() << "x"
                      << top->getHeight() << std::endl;
            for (const auto& text : texts)
                std::cout << "Tessaly driver:   " << text << std::endl;
        }
}

bool StandaloneTestDriver::fail(const juce::String& reason)
{
    std::cout << "Tessaly driver: FAIL " << (nextLine + 1) << ": " << script[nextLine].trim() << ": " << reason
              << std::endl;
    printTexts();
    finish(1);
    return true;
}

void StandaloneTestDriver::finish(int exitCode)
{
    printComparisons(true);
    stopTimer();
    finished = true;
    app.setApplicationReturnValue(exitCode);
    app.systemRequestedQuit();
}

void StandaloneTestDriver::changeLanguage()
{
    auto* processor = mainProcessor();
    if (processor != nullptr)
    {
        const auto index = LocaleManager::languageCodes().indexOf(language);
        processor->models().parameters.setLanguage(index);
        processor->models().state.set(StateKeys::currentLanguage, index);
    }
    auto& locales = LocaleManager::getInstance();
    if (locales.getCurrentLanguage() != language)
        locales.loadLocale(language);
    std::cout << "Tessaly: language " << language << " drawn in " << juce::Font(14.0f).getTypefacePtr()->getName()
              << std::endl;
}
