// The late card's twin: each guard belongs to what it guards and is asked before its first touch,
// on the thread that touches it.
#include "common/Later.h"
#include "hearing/LateCard.h"

void LateCard::start()
{
    juce::Component::SafePointer<LateCard> view(this);
    juce::MessageManager::callAsync([this, view] {
        // The pointer turns null once the component is deleted, so it is asked before any member
        // is reached through this.
        if (view == nullptr)
            return;
        refresh();
        repaint();
    });
    juce::MessageManager::callAsync([this, view] {
        auto kept = view;
        if (kept != nullptr)
            kept->refresh();
    });
    juce::MessageManager::callAsync([this, alive = liveness.watch()] {
        if (alive.isAlive())
            refresh();
    });
    auto* tree = &processor.getTree();
    // The lambda captures tree and its processor's guard but not the card, whose lifetime
    // therefore does not matter here.
    DetachedThread::launch([tree, alive = processor.getLiveness()] {
        if (const auto held = alive.hold())
            tree->state.setProperty("seen", true, nullptr);
    });
    DetachedThread::launch([this, view, alive = liveness.watch()] {
        const auto held = alive.hold();
        if (!held)
            return;
        // The list is read while held is in scope, and only the number travels on. By the time the
        // posted call runs, held may be gone, so that call asks view again.
        const int count = static_cast<int>(items.size());
        juce::MessageManager::callAsync([this, view, count] {
            if (view != nullptr)
                show(count);
        });
    });
    juce::Thread::launch([this, alive = liveness.watch()] {
        if (const auto held = alive.hold())
            refresh();
    });
    // Keeping the future matters: a discarded one from std::async waits in its destructor, which
    // would block start() until the task ended.
    pending = std::async(std::launch::async, [this, alive = liveness.watch()] {
        if (const auto held = alive.hold())
            refresh();
    });
    Later::post([this, view] {
        if (view != nullptr)
            refresh();
    });
    // The lambda takes a copy of the member and not this, so it reads nothing from the card.
    const auto test = hearingTest;
    juce::MessageManager::callAsync([test] {
        if (!test->isAlive())
            return;
        test->setup().prepareFirstTone(true);
        test->store().setCurrentStep(1);
    });
}
