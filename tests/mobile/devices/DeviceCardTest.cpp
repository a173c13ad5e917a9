/*
 * Drives single device cards and the list that holds them by handing clicks straight to
 * buttonClicked and comparing the callbacks, recorded as text, with an expected sequence. A card's
 * props decide what it shows and allows, while its copy/paste mode and highlighted slot decide
 * what a click means. The list passes one card's copy on to the others as paste targets and ends
 * it on a paste, a cancel or a new set of devices. Slots are numbered from 1, and 0 stands for no
 * particular slot, which in a copy means the whole set.
 */
#include "common/LocaleManager.h"
#include "mobile/devices/DeviceCardList.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
using Mode = DeviceCard::CopyPasteMode;

DeviceCard::Props device(juce::String uuid, bool selected, bool s1, bool s2, bool s3, bool self = false)
{
    DeviceCard::Props p;
    p.deviceUuid = std::move(uuid);
    p.deviceName = "Phone " + p.deviceUuid;
    p.product = "QUOZ";
    p.createdAt = "2026-03-04T10:20:30Z";
    p.isSelected = selected;
    p.hasSlot1 = s1;
    p.hasSlot2 = s2;
    p.hasSlot3 = s3;
    p.isThisDevice = self;
    return p;
}

/** A card in a parent, with every callback recorded as a line of text. */
struct RecordedCard
{
    explicit RecordedCard(const DeviceCard::Props& props)
    {
        LocaleManager::getInstance().initialize("en");
        parent.addAndMakeVisible(card);
        card.setBounds(0, 0, 365, 130);
        // The props are set before the callbacks are attached, so nothing the set-up causes can
        // appear in calls.
        card.setProps(props);
        card.onRename = [this](const juce::String& name) { calls.add("rename " + name); };
        card.onSlotClicked = [this](int slot, const juce::String& id) {
            calls.add("slot " + juce::String(slot) + " " + id);
        };
        card.onPasteWithinDevice = [this](int from, int to) {
            calls.add("within " + juce::String(from) + ">" + juce::String(to));
        };
        card.onCopy = [this](int slot) { calls.add("copy " + juce::String(slot)); };
        card.onPaste = [this](int slot) { calls.add("paste " + juce::String(slot)); };
        card.onRegenerate = [this](int slot) { calls.add("regenerate " + juce::String(slot)); };
        card.onSelect = [this](const juce::String& id) { calls.add("select " + id); };
        card.onDelete = [this] { calls.add("delete"); };
    }

    /** A click on an enabled button, as the listener would hear it. */
    void click(juce::Button& button)
    {
        // Calling buttonClicked directly bypasses the check a real click goes through, so it is
        // repeated here. A disabled button then records nothing, and an enabled one does so at
        // once, without a message pump.
        if (button.isEnabled())
            card.buttonClicked(&button);
    }
    // One digit for each slot in order, so "101" means that slots 1 and 3 are highlighted.
    juce::String toggled() const
    {
        juce::String s;
        for (auto& b : card.slotButtons)
            s << (b.getToggleState() ? "1" : "0");
        return s;
    }
    juce::String enabled() const
    {
        juce::String s;
        for (auto& b : card.slotButtons)
            s << (b.isEnabled() ? "1" : "0");
        return s;
    }

    // Members are destroyed in reverse order, so the card goes while its parent still exists.
    juce::Component parent;
    DeviceCard card;
    juce::StringArray calls;
};
} // namespace

TEST(DeviceCard, RenameAcceptsOneToFiftyTrimmedCharacters)
{
    struct Case
    {
        juce::String typed;
        juce::String sent; // empty: refused
    };
    // The limit applies after trimming: the second name is typed with 54 characters, trims to 50
    // and is accepted, while 51 letters are refused. Spaces alone trim to nothing and are refused
    // too.
    const Case cases[] = {
        {juce::String::repeatedString("a", 50), juce::String::repeatedString("a", 50)},
        {"  " + juce::String::repeatedString("b", 50) + "  ", juce::String::repeatedString("b", 50)},
        {juce::String::repeatedString("c", 51), {}},
        {"     ", {}},
        {"  Kitchen  ", "Kitchen"},
    };
    for (const auto& c : cases)
    {
        RecordedCard r(device("d1", true, true, false, false));
        r.card.enterEditMode();
        EXPECT_TRUE(r.card.isEditing());
        EXPECT_EQ(r.card.nameEditor.getText(), "Phone d1");
        r.card.nameEditor.setText(c.typed, false);
        r.click(r.card.saveButton);
        if (c.sent.isEmpty())
        {
            EXPECT_TRUE(r.calls.isEmpty()) << c.typed;
            EXPECT_TRUE(r.card.saveButton.isEnabled());
            // The refusal's message box is asynchronous; let it go.
            for (auto* w = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
                 w != nullptr; w = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()))
                w->exitModalState(0);
        }
        else
        {
            EXPECT_EQ(r.calls.joinIntoString("|"), "rename " + c.sent);
            // An accepted name leaves the card in edit mode with Save locked, which prevents a
            // second request while the first is pending. renameFailed unlocks it for another try.
            EXPECT_FALSE(r.card.saveButton.isEnabled());
            EXPECT_EQ(r.card.saveButton.getButtonText(), "Saving...");
            r.card.renameFailed();
            EXPECT_TRUE(r.card.saveButton.isEnabled());
            EXPECT_EQ(r.card.saveButton.getButtonText(), "Save");
        }
        EXPECT_TRUE(r.card.isEditing());
    }
    // Gives the dismissed message boxes time to finish their queued work before the test ends.
    pumpFor(20);
}

TEST(DeviceCard, DetailLineDates)
{
    LocaleManager::getInstance().initialize("en");
    // The expected text goes through the same juce::Time formatting in local time, so the test
    // holds in any time zone.
    const auto iso = juce::Time::fromISO8601("2026-03-04T10:20:30Z").formatted("%d %b %Y");
    struct Case
    {
        const char* createdAt;
        juce::String shown;
    };
    // Text that is no date is cut to its first ten characters: "not a date at all" becomes "not a
    // date", while "soon" is shorter and stays whole.
    const Case cases[] = {
        {"2026-03-04T10:20:30Z", iso}, {"not a date at all", "not a date"}, {"soon", "soon"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DeviceCard::formatDate(c.createdAt), c.shown) << c.createdAt;

    RecordedCard r(device("d1", false, false, false, false));
    auto p = r.card.getProps();
    // Without a product the line starts directly with the separator that would have followed it.
    p.product = {};
    r.card.setProps(p);
    EXPECT_TRUE(r.card.detailLabel.getText().startsWith(juce::String(juce::CharPointer_UTF8(" \xe2\x80\xa2 "))));
}

TEST(DeviceCard, SlotsAndCopyModes)
{
    {
        RecordedCard r(device("u", false, true, true, true));
        EXPECT_EQ(r.enabled(), "000") << "an unselected card's slots cannot be clicked";
        TargetRegistry registry(nullptr);
        r.card.registerDemoTargets(registry, "simple.deviceCard.u");
        // The trigger reports success although the button is disabled. The pump leaves time for a
        // queued click to arrive, and none does.
        EXPECT_TRUE(registry.trigger("simple.deviceCard.u.slot1"));
        pumpFor(20);
        EXPECT_TRUE(r.calls.isEmpty());
    }
    {
        // Slots 1 and 3 filled, no active slot: the copy source shows the whole set.
        RecordedCard r(device("u", true, true, false, true));
        // The source slot is set before the mode, since entering the mode is what highlights the
        // slots. With 0 the filled ones light up, and a click on slot 3 then narrows the copy to
        // that slot and reports it.
        r.card.copySourceSlot = 0;
        r.card.setCopyPasteMode(Mode::copySource);
        EXPECT_EQ(r.toggled(), "101");
        r.click(r.card.slotButtons[2]);
        EXPECT_EQ(r.toggled(), "001");
        EXPECT_EQ(r.calls.joinIntoString("|"), "slot 3 u");
    }
    {
        RecordedCard r(device("u", true, true, true, false));
        // With slot 2 as the source, a click on another slot of the same card is a paste within
        // the device, from 2 to 1. A click on slot 2 itself is an ordinary slot choice.
        r.card.copySourceSlot = 2;
        r.card.setCopyPasteMode(Mode::copySource);
        r.click(r.card.slotButtons[0]);
        EXPECT_EQ(r.calls.joinIntoString("|"), "within 2>1");
        r.click(r.card.slotButtons[1]);
        EXPECT_EQ(r.toggled(), "010");
        EXPECT_EQ(r.calls[1], "slot 2 u");
    }
    {
        // A target with no filled slot shows paste; an empty slot may be chosen.
        RecordedCard r(device("t", false, false, false, false));
        // With no filled slot there is nothing to copy, so the button stays hidden until the card
        // becomes a paste target. All three slots can then be clicked, even though they are empty.
        EXPECT_FALSE(r.card.copyPasteButton.isVisible());
        r.card.setCopyPasteMode(Mode::pasteTarget);
        EXPECT_TRUE(r.card.copyPasteButton.isVisible());
        EXPECT_EQ(r.enabled(), "111");
        r.click(r.card.copyPasteButton);
        r.click(r.card.slotButtons[1]);
        r.click(r.card.copyPasteButton);
        // The first paste is sent before a slot is chosen and reports 0. The second follows the
        // click on slot 2 and reports 2.
        EXPECT_EQ(r.calls.joinIntoString("|"), "paste 0|slot 2 t|paste 2");
        r.card.setCopyPasteMode(Mode::none);
        EXPECT_FALSE(r.card.copyPasteButton.isVisible());
    }
    {
        // Regenerate: only on this device's selected card, usable while a slot is highlighted;
        // editing hides it with copy/paste and leaving brings both back.
        RecordedCard r(device("me", true, true, false, false, true));
        EXPECT_TRUE(r.card.regenerateButton.isVisible());
        // No slot is highlighted yet, so there is nothing to regenerate: the button is visible but
        // disabled and dimmed. The click on slot 1 supplies the slot number that the callback
        // reports.
        EXPECT_FALSE(r.card.regenerateButton.isEnabled());
        EXPECT_FLOAT_EQ(r.card.regenerateButton.getAlpha(), 0.4f);
        r.click(r.card.slotButtons[0]);
        EXPECT_TRUE(r.card.regenerateButton.isEnabled());
        r.click(r.card.regenerateButton);
        EXPECT_EQ(r.calls.joinIntoString("|"), "slot 1 me|regenerate 1");
        r.card.enterEditMode();
        EXPECT_FALSE(r.card.regenerateButton.isVisible());
        EXPECT_FALSE(r.card.copyPasteButton.isVisible());
        r.card.exitEditMode();
        EXPECT_TRUE(r.card.regenerateButton.isVisible());
        EXPECT_TRUE(r.card.copyPasteButton.isVisible());
        RecordedCard other(device("x", true, true, false, false));
        EXPECT_FALSE(other.card.regenerateButton.isVisible());
    }
}

TEST(DeviceCardList, HeightsWidthsAndOneCopyAtATime)
{
    LocaleManager::getInstance().initialize("en");
    juce::Component parent;
    DeviceCardList list;
    parent.addAndMakeVisible(list);
    list.setBounds(0, 0, 400, 600);
    EXPECT_EQ(list.getContent().getHeight(), 20);
    list.setDevices({device("a", false, true, false, false)});
    // A margin of 10, the card's 130, the 14 below it and another margin of 10 make 164. The empty
    // list above is the two margins alone.
    EXPECT_EQ(list.getContent().getHeight(), 164);
    EXPECT_EQ(list.cards[0]->getBounds(), juce::Rectangle<int>(10, 10, 365, 130));
    list.setBounds(0, 0, 100, 600);
    // 365 is an upper limit: a list narrower than that gives the card its own width.
    EXPECT_EQ(list.cards[0]->getWidth(), 100);
    list.setBounds(0, 0, 400, 600);

    juce::StringArray calls;
    list.onCopyMoods = [&](const juce::String& id, int slot) { calls.add("copy " + id + " " + juce::String(slot)); };
    // Reading the source inside the callback shows that it is still set while the paste is being
    // reported, and is cleared only afterwards.
    list.onPasteMoods = [&](const juce::String& id, int slot) {
        calls.add("paste " + id + " " + juce::String(slot) + " source " + list.getCopySourceDeviceUuid());
    };
    // The callback looks at the card's own props, so " shown" proves that the selection was
    // updated before anyone was told of it.
    list.onDeviceSelected = [&](const juce::String& id) {
        calls.add("selected " + id + (list.cards[1]->getProps().isSelected ? " shown" : " not shown"));
    };
    list.setDevices({device("a", true, false, true, false), device("b", false, true, false, false),
                     device("c", false, false, false, false)});
    EXPECT_EQ(list.getContent().getHeight(), 10 + 3 * 144 + 10);
    list.cards[0]->enterEditMode();
    // Edit mode makes a card 30 px taller, 160 in place of 130, and the cards below move down with
    // it.
    EXPECT_EQ(list.getContent().getHeight(), 10 + 3 * 144 + 30 + 10);
    EXPECT_EQ(list.cards[1]->getY(), 10 + 160 + 14);

    // Highlighting slot 2 first makes this a copy of that slot alone. The other cards become paste
    // targets with no slot chosen, even b, whose slot 1 is filled.
    list.cards[0]->buttonClicked(&list.cards[0]->slotButtons[1]);
    list.cards[0]->buttonClicked(&list.cards[0]->copyPasteButton);
    EXPECT_EQ(list.cards[0]->getCopyPasteMode(), Mode::copySource);
    EXPECT_EQ(list.cards[0]->copySourceSlot, 2);
    EXPECT_EQ(list.cards[1]->getCopyPasteMode(), Mode::pasteTarget);
    EXPECT_EQ(list.cards[1]->getActiveSlot(), 0);
    // The paste ends the copy for all cards, so c is back in its normal mode afterwards.
    list.cards[2]->buttonClicked(&list.cards[2]->copyPasteButton);
    EXPECT_EQ(list.cards[2]->getCopyPasteMode(), Mode::none);
    // The earlier highlight is gone, so this click starts a copy of the whole set, "copy a 0". The
    // second click withdraws it and adds no line to calls.
    list.cards[0]->buttonClicked(&list.cards[0]->copyPasteButton); // again: cancelled, no callback
    list.cards[0]->buttonClicked(&list.cards[0]->copyPasteButton);
    // A new set of devices ends both the open edit on a and the running copy.
    list.setDevices({device("a", true, false, true, false), device("b", false, true, false, false)});
    EXPECT_FALSE(list.cards[0]->isEditing());
    EXPECT_EQ(list.cards[1]->getCopyPasteMode(), Mode::none);
    list.cards[1]->buttonClicked(&list.cards[1]->selectButton);
    EXPECT_EQ(calls.joinIntoString("|"), "copy a 2|paste c 0 source a|copy a 0|selected b shown");
    // Choosing b also takes the selection away from a, so one card is selected at a time.
    EXPECT_FALSE(list.cards[0]->getProps().isSelected);
}
