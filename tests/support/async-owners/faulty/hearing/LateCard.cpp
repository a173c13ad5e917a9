// Guards that are there but do not guard: each site below is named, with its line.
#include "common/Later.h"
#include "hearing/LateCard.h"

// Starts late work in several ways from one call: some lambdas are posted to the message loop,
// others are handed to threads of their own. callAsync only queues, so a lambda posted here runs
// on the message thread in a later turn of the loop. Nothing fixes the order between the queued
// lambdas and the threads.
void LateCard::start()
{
    juce::Component::SafePointer<LateCard> view(this);
    juce::MessageManager::callAsync([this, view] {
        refresh();
        if (view != nullptr)
            repaint();
    });
    juce::MessageManager::callAsync([this, view] {
        auto kept = view;
        refresh();
    });
    juce::MessageManager::callAsync([this, alive = processor.getLiveness()] {
        if (alive.isAlive())
            refresh();
    });
    auto* tree = &processor.getTree();
    DetachedThread::launch([tree, alive = processor.getLiveness()] {
        if (alive.isAlive())
            tree->state.setProperty("seen", true, nullptr);
    });
    DetachedThread::launch([this, view] {
        const int count = static_cast<int>(items.size());
        juce::MessageManager::callAsync([this, view, count] {
            if (view != nullptr)
                show(count);
        });
    });
    juce::Thread::launch([this] { refresh(); });
    // A future from std::async waits for its task when it is replaced or destroyed, so a second
    // start blocks here until the earlier refresh has ended.
    pending = std::async(std::launch::async, [this] { refresh(); });
    Later::post([this] { refresh(); });
    const auto test = hearingTest;
    juce::MessageManager::callAsync([test] {
        test->setup().prepareFirstTone(true);
        if (test->isAlive())
            test->store().setCurrentStep(1);
    });
}
