/*
 * Turns a chat queue's events into a scrolling column of item components and drives that queue
 * from a timer. Listener calls make, replace or remove components and lay them out; a tick
 * advances the queue, copies its current reveal into the component concerned and glides the view
 * towards the end. The detached flag stops the glide after the reader scrolls up, and the queue's
 * held flag keeps new items back in compact layout. Scrolling done by the code runs under
 * programmaticScroll, so it is not taken for the reader's. The timer stops itself when idle, so
 * new work has to go through ensureTicking.
 */
#include "assistant/transcript/ChatTranscriptView.h"

#include "assistant/transcript/ButtonItemComponents.h"
#include "assistant/transcript/HostedItemComponent.h"
#include "assistant/transcript/OnyrChatText.h"
#include "assistant/transcript/TextItemComponents.h"
#include "ui/widgets/AnimationHold.h"

#include <algorithm>
#include <cmath>

namespace
{
// Length of the fade-in, also the floor of typedSeconds and the show time of types that set none.
constexpr double fadeSeconds = 0.15;
// Pixels above the follow target: beyond this, compact layout holds new items; at or within it the
// hold ends.
constexpr int holdDistance = 39;
// Pixels the reader may be above the follow target before following stops.
constexpr int detachDistance = 4;
constexpr int itemGap = 12;
// Lines of text kept free under a control that asks for them (field "room_below"): a line said
// there later by itself (an idle nudge) shows in them without moving the control.
constexpr int linesFreeUnderAControl = 3;

// An absent field, or one that holds something other than a bool, counts as false.
bool flagOf(const ChatItemComponent& component, const char* field)
{
    if (const auto* value = component.item.fields.find(field))
        if (const auto* flag = std::get_if<bool>(value))
            return *flag;
    return false;
}

/** An item said by itself, not in answer to anything the listener did (field "unprompted"): the
    view does not follow it, so nothing on screen moves under a hand reaching for a control. */
bool isUnprompted(const ChatItemComponent& component)
{
    return flagOf(component, "unprompted");
}

// True for hosted components: itemShown jumps to them, applyReveal leaves out their slide, and
// layoutItems grants room_below to no others.
bool staysPut(const ChatItemComponent& component)
{
    return dynamic_cast<const HostedItemComponent*>(&component) != nullptr;
}

/** The reveal length of typed text: a 0.045 s lead, 0.015 s a word, never under the fade. */
double typedSeconds(int words)
{
    // Up to 7 words stay at the floor (0.045 + 7 * 0.015 = 0.15 s); 20 words take 0.345 s.
    return std::max(0.045 + 0.015 * words, fadeSeconds);
}

/** A working line's reveal: the typing of the last line of "lines"; 0 without lines. */
double linesSeconds(const OnyrChat::ChatFields& fields)
{
    if (const auto* value = fields.find("lines"))
        if (const auto* lines = std::get_if<juce::StringArray>(value); lines != nullptr && !lines->isEmpty())
            return typedSeconds(OnyrChatText::countWords((*lines)[lines->size() - 1]));
    return 0.0;
}

template <typename Component>
ChatTranscriptView::TypeEntry plainType()
{
    // showSeconds and updateSeconds stay empty, so the reveal policy falls back to the fade for
    // showing and to 0 for updates.
    ChatTranscriptView::TypeEntry entry;
    entry.factory = [](const OnyrChat::ChatItem&) { return std::make_unique<Component>(); };
    return entry;
}

/** Sets a flag for the lifetime of the guard and puts the old value back. */
struct FlagGuard
{
    // Saving the old value lets guards nest: an inner guard leaves the flag true until the outer
    // one ends.
    explicit FlagGuard(bool& f) : flag(f), saved(f) { flag = true; }
    ~FlagGuard() { flag = saved; }
    bool& flag;
    bool saved;
};
} // namespace

ChatTranscriptView::ScrollArea::ScrollArea()
{
    setScrollBarsShown(true, false, false, false);
    setScrollBarThickness(8);
}

void ChatTranscriptView::ScrollArea::visibleAreaChanged(const juce::Rectangle<int>&)
{
    if (onVisibleAreaChanged)
        onVisibleAreaChanged();
}

void ChatTranscriptView::Content::mouseUp(const juce::MouseEvent& event)
{
    ChatItemComponent::releaseEditorFocusAfterClick(event);
}

ChatTranscriptView::ChatTranscriptView()
{
    content = std::make_unique<Content>();
    scrollArea = std::make_unique<ScrollArea>();
    // The false leaves ownership with the content pointer, so the viewport does not delete it.
    scrollArea->setViewedComponent(content.get(), false);
    scrollArea->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, style.scrollThumbColour);
    scrollArea->onVisibleAreaChanged = [this] { visibleAreaChanged(); };
    addAndMakeVisible(*scrollArea);
    registerBuiltInTypes();
}

// The timer and the queue are cut off first, so neither can call into a view that is being taken
// apart. deleteAllItems is called again because setQueue returns early when no queue was attached.
// The viewport lets go of the content before the content is destroyed.
ChatTranscriptView::~ChatTranscriptView()
{
    stopTimer();
    setQueue(nullptr);
    deleteAllItems();
    scrollArea->setViewedComponent(nullptr, false);
}

void ChatTranscriptView::registerBuiltInTypes()
{
    TypeEntry text = plainType<TextItemComponent>();
    // Counts the words of the line as displayed: a locale key wins over the plain text. The
    // localiser is read at each call, so a later setLocaliser is respected.
    text.showSeconds = [this](const OnyrChat::ChatItem& item) {
        if (item.fields.text("sender") == "user")
            return fadeSeconds;
        const auto key = item.fields.text("locale_key");
        juce::String line = item.fields.text("text");
        if (key.isNotEmpty())
            line = localiser ? localiser(key) : key;
        return typedSeconds(OnyrChatText::countWords(line));
    };
    registerItemType("text", std::move(text));

    TypeEntry generating = plainType<GeneratingItemComponent>();
    generating.showSeconds = [](const OnyrChat::ChatItem& item) {
        return std::max(linesSeconds(item.fields), fadeSeconds);
    };
    // An update that brings no lines gives 0 and so needs no reveal time, whereas showing the item
    // takes at least the fade.
    generating.updateSeconds = [](const OnyrChat::ChatItem&, const OnyrChat::ChatFields& update) {
        return linesSeconds(update);
    };
    registerItemType("generating", std::move(generating));

    registerItemType("choice", plainType<ChoiceItemComponent>());
    registerItemType("action_button", plainType<ActionButtonItemComponent>());
    registerItemType("preset_load_button", plainType<PresetLoadButtonItemComponent>());
    registerItemType("vote", plainType<VoteItemComponent>());
}

void ChatTranscriptView::registerItemType(const juce::String& name, TypeEntry entry)
{
    types[name] = std::move(entry);
}

void ChatTranscriptView::registerHostedType(const juce::String& name, HostedFactory factory)
{
    jassert(factory != nullptr);
    TypeEntry entry;
    entry.factory = [factory =
                         std::move(factory)](const OnyrChat::ChatItem& item) -> std::unique_ptr<ChatItemComponent> {
        return std::make_unique<HostedItemComponent>(factory(item));
    };
    registerItemType(name, std::move(entry));
}

// The type is looked up at each call, so types registered after the queue was attached are timed
// too. The functions capture this view, which is why setQueue clears the policy of a queue it lets
// go. The queue must not be null here.
void ChatTranscriptView::installRevealPolicy()
{
    OnyrChat::RevealPolicy policy;
    policy.showSeconds = [this](const OnyrChat::ChatItem& item) {
        const auto found = types.find(item.type);
        if (found != types.end() && found->second.showSeconds)
            return found->second.showSeconds(item);
        return fadeSeconds;
    };
    policy.updateSeconds = [this](const OnyrChat::ChatItem& item, const OnyrChat::ChatFields& update) {
        const auto found = types.find(item.type);
        if (found != types.end() && found->second.updateSeconds)
            return found->second.updateSeconds(item, update);
        return 0.0;
    };
    queue->setRevealPolicy(std::move(policy));
}

std::unique_ptr<ChatItemComponent> ChatTranscriptView::makeComponent(const OnyrChat::ChatItem& item)
{
    std::unique_ptr<ChatItemComponent> component;
    const auto found = types.find(item.type);
    if (found != types.end() && found->second.factory)
        component = found->second.factory(item);
    // Reached for an unregistered type, an empty factory and a factory that returned null, so
    // callers get a component in each case.
    if (component == nullptr)
        component = std::make_unique<UnknownItemComponent>();
    // Set after construction, so a component's constructor cannot rely on either; callers follow
    // up with itemChanged, where it can read them.
    component->transcript = this;
    component->item = item;
    return component;
}

void ChatTranscriptView::deleteAllItems()
{
    while (!items.empty())
        items.pop_back(); // the component's destructor takes it out of the content
}

ChatItemComponent* ChatTranscriptView::findComponent(const juce::String& itemId) const
{
    for (const auto& component : items)
        if (component->item.id == itemId)
            return component.get();
    return nullptr;
}

// The old queue loses its listener and policy before the new one is taken, since both point back
// to this view. The components are rebuilt from the new queue's shown items, so component pointers
// obtained earlier become invalid.
void ChatTranscriptView::setQueue(OnyrChat::ChatQueue* newQueue)
{
    if (newQueue == queue)
        return;
    if (queue != nullptr)
    {
        queue->removeListener(this);
        queue->setRevealPolicy({});
    }
    queue = newQueue;
    trackedRevealId.clear();
    if (queue != nullptr)
    {
        installRevealPolicy();
        queue->addListener(this);
    }

    deleteAllItems();
    detached = false;

    if (queue != nullptr)
        for (const auto& shown : queue->shownItems)
        {
            auto component = makeComponent(shown);
            component->itemChanged();
            component->setVisible(true);
            content->addChildComponent(*component);
            items.push_back(std::move(component));
        }

    layoutItems();
    // Picks up a reveal already running in the new queue, so its item goes on from the elapsed
    // time instead of standing fully shown.
    applyReveal();

    if (queue != nullptr)
    {
        // Held entries wait, but a delay at the front counts as work even then; shouldKeepTicking
        // applies the same rule.
        const bool startable =
            !queue->pending.empty()
            && (!queue->held || queue->pending.front().kind == OnyrChat::ChatQueue::Entry::Kind::delay);
        if (queue->running.has_value() || startable)
            ensureTicking();
    }
}

void ChatTranscriptView::setStyle(const ChatTranscriptStyle& newStyle)
{
    style = newStyle;
    scrollArea->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, style.scrollThumbColour);
    // Components hear of the change before the layout, because a new font can change the sizes
    // they ask for.
    for (auto& component : items)
        component->styleChanged();
    layoutItems();
    repaint();
}

void ChatTranscriptView::setLocaliser(std::function<juce::String(const juce::String&)> newLocaliser)
{
    localiser = std::move(newLocaliser);
    for (auto& component : items)
        component->styleChanged();
    layoutItems();
    repaint();
}

void ChatTranscriptView::setClock(std::function<double()> millisecondClock)
{
    clock = std::move(millisecondClock);
}

double ChatTranscriptView::now() const
{
    if (clock)
        return clock();
    // A still picture: the conversation stands where its first tick leaves it.
    return AnimationHold::isHeld() ? 0.0 : juce::Time::getMillisecondCounterHiRes();
}

// The view position that puts the lowest followed item's bottom plus the 12 px gap at the lower
// edge of the view. Hidden and unprompted items do not count. It is negative when those items are
// shorter than the view.
int ChatTranscriptView::followTarget() const
{
    int bottom = 0;
    const ChatItemComponent* last = nullptr;
    for (const auto& component : items)
        if (component->isVisible() && !isUnprompted(*component))
        {
            bottom = std::max(bottom, component->getBottom() + itemGap);
            last = component.get();
        }
    int target = bottom - scrollArea->getHeight();
    // An item that starts at the top limits the target so that its top stays in view: at y 500 and
    // 900 px high in a 400 px view, 1412 - 400 = 1012 is cut to 488.
    if (last != nullptr && last->startsAtTop())
        target = std::min(target, std::max(last->getY(), itemGap) - itemGap);
    return target;
}

int ChatTranscriptView::followDistance() const
{
    return followTarget() - scrollArea->getViewPositionY();
}

void ChatTranscriptView::ensureTicking()
{
    if (isTimerRunning())
        return;
    // Starts from the present, so time spent idle is not counted as elapsed by the first tick.
    lastTickMs = now();
    startTimer(tickMilliseconds);
    // While held, the first tick comes with the next message rather than after a timer's period,
    // so that whoever waits for the messages to run out sees what it shows.
    if (AnimationHold::isHeld() && !clock)
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<ChatTranscriptView>(this)] {
            // By the time the message arrives the view may be gone or the timer stopped.
            if (safe != nullptr && safe->isTimerRunning())
                safe->timerCallback();
        });
}

void ChatTranscriptView::setViewY(int y)
{
    FlagGuard guard(programmaticScroll);
    scrollArea->setViewPosition(0, y);
}

// Goes to the end of the content, which can lie below followTarget: unprompted lines and the room
// kept under a control count here.
void ChatTranscriptView::jumpToEnd()
{
    if (content->getHeight() > scrollArea->getHeight())
        setViewY(content->getHeight() - scrollArea->getHeight());
}

void ChatTranscriptView::itemShown(const OnyrChat::ChatItem& item)
{
    auto component = makeComponent(item);
    component->revealElapsed = 0.0;
    // Transparent before it is added, so it cannot flash at full strength before the first
    // applyReveal.
    component->setAlpha(0.0f);
    component->itemChanged();
    component->setVisible(true);
    content->addChildComponent(*component);
    const bool ownLine = item.type == "text" && item.fields.text("sender") == "user";
    // A hosted component (a control the listener reaches for, a card) appears where it stays:
    // the view jumps to it rather than gliding, and it fades in without sliding, so that a hand
    // moving to it as it shows finds it there.
    const bool jumpsTo = staysPut(*component);
    items.push_back(std::move(component));

    trackedRevealId = item.id;
    trackedRevealIsUpdate = false;
    layoutItems();
    // A newly shown item resumes following even if the reader had scrolled up. An unprompted one
    // does too, but it does not move the target.
    detached = false;
    if (ownLine || jumpsTo)
        jumpToEnd();
    ensureTicking();
}

void ChatTranscriptView::itemChanged(const OnyrChat::ChatItem& item)
{
    auto* component = findComponent(item.id);
    if (component == nullptr)
        return;
    component->item = item;
    component->itemChanged();
    layoutItems();
    // A taller item can move the follow target, so the view may have to glide again.
    ensureTicking();
}

void ChatTranscriptView::itemStateChanged(const OnyrChat::ChatItem& item, OnyrChat::ItemState previous)
{
    auto* component = findComponent(item.id);
    if (component == nullptr)
        return;
    component->item = item;
    component->itemChanged();
    // The show reveal may have ended early, at any point of the fade, so full opacity and the
    // unshifted position are restored here.
    if (previous == OnyrChat::ItemState::revealing)
    {
        component->revealElapsed = -1.0;
        component->setAlpha(1.0f);
        component->setTransform({});
        component->revealChanged();
        if (!trackedRevealIsUpdate && trackedRevealId == item.id)
            trackedRevealId.clear();
    }
    layoutItems();
}

void ChatTranscriptView::queueHasWork()
{
    ensureTicking();
}

void ChatTranscriptView::transcriptCleared()
{
    deleteAllItems();
    trackedRevealId.clear();
    detached = false;
    layoutItems();
}

void ChatTranscriptView::userActed()
{
    if (queue != nullptr && queue->currentReveal().has_value())
        queue->finishRunning();
    detached = false;
    jumpToEnd();
    if (queue != nullptr)
    {
        // The jump runs under programmaticScroll, so visibleAreaChanged does not lift the hold; it
        // is lifted here.
        const bool wasHeld = queue->held;
        queue->held = false;
        if (wasHeld && !queue->pending.empty())
            queue->notifyHasWork();
    }
}

void ChatTranscriptView::releaseHold()
{
    if (queue == nullptr || !queue->held)
        return;
    queue->held = false;
    if (!queue->pending.empty())
        queue->notifyHasWork();
}

void ChatTranscriptView::visibleAreaChanged()
{
    if (programmaticScroll)
        return;
    // Below the target the distance is negative and counts as following. Coming within 39 px
    // releases the hold right here, since the timer may have stopped while items were held.
    const int distance = followDistance();
    detached = distance > detachDistance;
    if (queue != nullptr && queue->held && distance <= holdDistance)
        releaseHold();
}

void ChatTranscriptView::timerCallback()
{
    const double nowMs = now();
    // A clock that steps back gives 0, and a late tick counts for at most 0.1 s, so reveals do not
    // leap ahead.
    const double dt = std::clamp((nowMs - lastTickMs) / 1000.0, 0.0, 0.1);
    lastTickMs = nowMs;

    if (queue != nullptr)
    {
        // Off screen, a running reveal is ended at once. This precedes the distance below because
        // ending a reveal can lay the items out again.
        queue->instant = !isShowing();
        if (queue->instant && queue->currentReveal().has_value())
            queue->finishRunning();

        const int distance = followDistance();
        if (style.compact && distance > holdDistance)
        {
            // A hold does not begin in an empty transcript or during a reveal. Once set, it lasts
            // until the reader is near the end, the layout stops being compact or userActed is
            // called.
            if (!items.empty() && !queue->currentReveal().has_value())
                queue->held = true;
        }
        else
            releaseHold();

        // The advance can show or change items through the listener methods, so the reveal and the
        // follow target are read after it.
        queue->advance(dt);
        applyReveal();

        const int target = followTarget();
        const int position = scrollArea->getViewPositionY();
        if (target >= 1 && !detached && position < target)
        {
            const double p = position;
            // Covers 8 * dt of the remaining way: from 100 to 200 with dt 0.033 that is 26.4 px,
            // and 126.4 is rounded up to 127. Rounding up keeps small steps from stalling, and a
            // remainder under 2 px is closed at once.
            int next = (int) std::ceil(p + (target - p) * std::min(8.0 * dt, 1.0));
            if (target - next < 2)
                next = target;
            setViewY(next);
        }
    }

    if (!shouldKeepTicking())
        stopTimer();
}

bool ChatTranscriptView::shouldKeepTicking() const
{
    if (queue == nullptr)
        return false;
    if (queue->running.has_value())
        return true;
    if (!queue->pending.empty())
    {
        if (!queue->held)
            return true;
        if (queue->pending.front().kind == OnyrChat::ChatQueue::Entry::Kind::delay)
            return true;
    }
    // An unfinished glide is work too, unless the reader has scrolled away from the end.
    return !detached && scrollArea->getViewPositionY() < followTarget();
}

void ChatTranscriptView::applyReveal()
{
    std::optional<OnyrChat::ChatQueue::Reveal> reveal;
    if (queue != nullptr)
        reveal = queue->currentReveal();

    if (trackedRevealId.isNotEmpty() && trackedRevealIsUpdate)
    {
        // The end of an update reveal is noticed by its absence from the queue: the component is
        // told once with -1, then tracking stops. Show reveals are closed by itemStateChanged
        // instead.
        if (!(reveal && reveal->isUpdate && reveal->id == trackedRevealId))
        {
            if (auto* component = findComponent(trackedRevealId))
            {
                component->updateElapsed = -1.0;
                component->revealChanged();
            }
            trackedRevealId.clear();
        }
    }

    if (!reveal)
        return;
    auto* component = findComponent(reveal->id);
    if (component == nullptr)
        return;
    trackedRevealId = reveal->id;
    trackedRevealIsUpdate = reveal->isUpdate;
    if (reveal->isUpdate)
        component->updateElapsed = reveal->elapsed;
    else
    {
        component->revealElapsed = reveal->elapsed;
        // Typed text can reveal for longer than the fade; p then stays at 1 while revealElapsed
        // keeps growing.
        const double p = std::min(reveal->elapsed / fadeSeconds, 1.0);
        // Cubic ease-out: at 0.075 s p is 0.5 and e is 0.875, so the alpha is 223/255 and the item
        // sits 2.5 px below its place.
        const double e = 1.0 - std::pow(1.0 - p, 3.0);
        const int transparency = std::clamp(255 - (int) std::lround(255.0 * e), 0, 255);
        component->setAlpha((float) (255 - transparency) / 255.0f);
        if (dynamic_cast<HostedItemComponent*>(component) == nullptr)
            component->setTransform(juce::AffineTransform::translation(0.0f, (float) (20.0 * (1.0 - e))));
    }
    component->revealChanged();
}

void ChatTranscriptView::layoutItems()
{
    // A layout asked for while items are being placed is dropped, which prevents recursion.
    if (layingOut)
        return;
    FlagGuard layingGuard(layingOut);
    FlagGuard scrollGuard(programmaticScroll);

    const int vw = scrollArea->getWidth();
    const int top = style.compact ? 16 : 32;
    // The floor of 37 keeps maxWidth at 1 or more, as the clamp below requires. With vw 400,
    // maxWidth is 364 and rowLimit 376, where a full-width item starting at x 12 ends. The width
    // includes the scroll bar, so its coming and going does not rewrap text.
    const int maxWidth = std::max(vw, 37) - 36;
    const int rowLimit = std::max(vw, 37) - 24;

    int y = top, bottom = top, x = 12;
    bool first = true;
    for (auto& component : items)
    {
        const int w = std::clamp(component->getPreferredWidth(maxWidth), 1, maxWidth);
        const int h = component->getPreferredHeight(w);
        // A hidden item takes no gap and starts no row; a same_row item after it joins the last
        // visible one.
        if (h < 1)
        {
            component->setVisible(false);
            continue;
        }
        component->setVisible(true);

        if (first)
        {
            x = 12;
            y = top;
            first = false;
        }
        else
        {
            const bool sameRow = flagOf(*component, "same_row");
            // With vw 400, after an item ending at 112 an 80 px one fits (112 + 8 + 80 = 200),
            // while a 260 px one would reach 380 and wraps.
            if (sameRow && x + 8 + w <= rowLimit)
                x += 8;
            else
            {
                y = bottom + itemGap;
                bottom = y;
                x = 12;
            }
        }
        component->setBounds(x, y, w, h);
        x += w;
        // The tallest item of a row decides where the next row starts.
        bottom = std::max(bottom, y + h);
    }

    int contentHeight = first ? top : bottom + itemGap;
    // Under the last control that asks for it (with only unprompted lines after it) lines are kept
    // free, which a jump to the control leaves in view.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        const auto& component = **it;
        if (!component.isVisible() || isUnprompted(component))
            continue;
        if (staysPut(component) && flagOf(component, "room_below"))
        {
            const int freeLines =
                OnyrChatText::measureBubbleHeight(juce::String::repeatedString("x\n", linesFreeUnderAControl - 1) + "x",
                                                  juce::Font(style.fontSize), (float) maxWidth);
            // As much as the view holds below the control, which stays in view whole.
            const int withRoom = std::min(component.getBottom() + itemGap + freeLines + itemGap,
                                          component.getY() - itemGap + scrollArea->getHeight());
            // jumpToEnd puts the view's top at the content height minus the view's height, so the
            // second bound stops it 12 px above the control.
            contentHeight = std::max(contentHeight, withRoom);
        }
        // The search ends at the last visible item that is not unprompted, whether or not it asked
        // for room.
        break;
    }
    // The 12 px taken off the width leave space for the 8 px scroll bar. Filling at least the
    // view's height lets clicks below the last item still land on the content.
    content->setSize(std::max(vw, 12) - 12, std::max(contentHeight, scrollArea->getHeight()));
}

void ChatTranscriptView::resized()
{
    {
        // Resizing the scroll area can change the visible area while items still have their old
        // layout, which must not count as the reader scrolling.
        FlagGuard guard(programmaticScroll);
        scrollArea->setBounds(getLocalBounds());
    }
    layoutItems();
}
