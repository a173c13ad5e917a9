#pragma once
// An inbox panel over the test registry, in a parent window, with a host that records what the
// panel asked of it and a URL launcher that opens nothing.

#include "account/InboxPanel.h"
#include "tests/account/InboxTestSupport.h"
#include "tests/support/FakeExternalOpener.h"
#include "ui/theme/FactoryThemes.h"

#include <functional>
#include <memory>
#include <vector>

namespace tessaly::test
{
/** A click at a point of the component (or, with dragged, the end of a drag there). */
inline juce::MouseEvent clickAt(juce::Component& component, juce::Point<float> point, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            point,
            {},
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &component,
            &component,
            now,
            point,
            now,
            1,
            dragged};
}

/** The same at the component's centre. */
inline juce::MouseEvent clickOn(juce::Component& component, bool dragged = false)
{
    return clickAt(component, component.getLocalBounds().getCentre().toFloat(), dragged);
}

class InboxPanelTest : public InboxTest
{
protected:
    InboxPanelTest()
    {
        Theme::FactoryThemes::applyDefault();
        parent.setSize(600, 520);
    }

    ~InboxPanelTest() override
    {
        panel.reset();
        pumpFor(20);
    }

    /** Keeps the panel's own refresh from fetching: a fetch began just now. */
    void throttleFetches() { inbox->lastFetchStartMs = nowMs; }

    /** A server message put into the registry as a fetch would. */
    Inbox::Message& addServerMessage(Inbox::Message message)
    {
        inbox->serverMessages.push_back(std::move(message));
        inbox->merge();
        return inbox->serverMessages.back();
    }

    InboxPanel& openPanel()
    {
        InboxPanel::Host host;
        host.openMigration = [this](const juce::String& id) { asked.push_back("migration " + id); };
        host.openPanel = [this](const juce::String& name) {
            asked.push_back("panel " + name
                            + (panel != nullptr && panel->getParentComponent() == nullptr ? " (closed)" : ""));
        };
        host.signIn = [this] { asked.push_back("sign in"); };
        panel = std::make_unique<InboxPanel>(*inbox, std::move(host));
        panel->callAfterDelay = [this](int ms, std::function<void()> job) { delayed.push_back({ms, std::move(job)}); };
        parent.addAndMakeVisible(*panel);
        panel->setBounds(20, 20, 560, 480);
        panel->onClose = [this] { ++closes; };
        return *panel;
    }

    std::vector<juce::String> rowSlugs() const
    {
        std::vector<juce::String> slugs;
        for (const auto& row : panel->rows)
            slugs.push_back(row->message.slug);
        return slugs;
    }

    InboxPanel::Row* row(const juce::String& slug) const
    {
        for (const auto& each : panel->rows)
            if (each->message.slug == slug)
                return each.get();
        return nullptr;
    }

    InboxPanel::TipCard* card(const juce::String& id) const
    {
        for (const auto& each : panel->tipCards)
            if (each->id == id)
                return each.get();
        return nullptr;
    }

    juce::Component parent;
    std::unique_ptr<InboxPanel> panel;
    FakeExternalOpener browser;
    ExternalOpener::ScopedDefault browserAsDefault{browser};
    std::vector<juce::String> asked;
    std::vector<std::pair<int, std::function<void()>>> delayed;
    int closes = 0;
};
} // namespace tessaly::test
