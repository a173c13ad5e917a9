// The drop-down list, bound to the real processor's choice parameters.

#include "processor/ProcessorModels.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

// Both lists grow together, so the same position in each describes one notification.
struct Heard : RoundedDropDownContainer::Listener
{
    void dropdownChanged(RoundedDropDownContainer* source, int index) override
    {
        sources.push_back(source);
        indices.push_back(index);
    }
    std::vector<RoundedDropDownContainer*> sources;
    std::vector<int> indices;
};

class DropDown : public ::testing::Test
{
protected:
    TempHome home;
    // Declared before the list so that it is destroyed after it: the list may still be attached to
    // one of the processor's parameters when it goes.
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();
    juce::Component parent;
    RoundedDropDownContainer list{"drive"};
    Heard heard;

    juce::AudioProcessorValueTreeState& tree() { return processor->getMainTree(); }

    void setChoice(const char* id, int index)
    {
        // Hosts set parameters on a 0 to 1 scale, so the index is converted first: in a choice of
        // three, index 1 becomes 0.5.
        auto* p = tree().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1((float) index));
    }
    // The raw value is on the parameter's own scale, so it compares directly with an index.
    float choice(const char* id) { return tree().getRawParameterValue(id)->load(); }

    void SetUp() override
    {
        list.addListener(&heard);
        // A second entry for the same listener would double each recorded index, and the exact
        // lists compared below would fail.
        list.addListener(&heard); // held once
        list.addListener(nullptr);
    }
    // heard is declared after list and so destroyed before it. Removing it here keeps the list
    // from holding a pointer to a listener that is gone.
    void TearDown() override { list.removeListener(&heard); }
};

TEST_F(DropDown, ItemsSelectTheFirstSilentlyAndAMissingIndexSelectsNothing)
{
    // The list needs a parent here, since without one its listeners hear nothing.
    parent.addAndMakeVisible(list);
    EXPECT_EQ(list.getWidth(), 200);
    EXPECT_EQ(list.getHeight(), 30);

    list.setItems({});
    EXPECT_EQ(list.getComboBox().getSelectedItemIndex(), -1);
    list.setItems({"Baseline", "Neutral", "Personalized"});
    EXPECT_EQ(list.getComboBox().getSelectedItemIndex(), 0);
    // Item ids are the index plus one, because a combo box uses id 0 for no selection.
    EXPECT_EQ(list.getComboBox().getItemId(2), 3);

    list.setSelectedItemIndex(2, juce::sendNotificationSync);
    // Index 7 does not exist, so the selection is cleared and the listener hears -1.
    list.setSelectedItemIndex(7, juce::sendNotificationSync);
    list.setSelectedItemIndex(9, juce::sendNotificationSync); // nothing selected before: no change
    pumpFor(10);
    EXPECT_EQ(heard.indices, (std::vector<int>{2, -1}));
    EXPECT_EQ(heard.sources.front(), &list);
    list.setSelectedItemIndex(1, juce::dontSendNotification);
    EXPECT_EQ(heard.indices.size(), 2u);

    // The box keeps the item's own text (the selection is found by it) and draws it in capitals.
    EXPECT_EQ(list.getComboBox().getText(), "Neutral");
    EXPECT_EQ(list.getComboBox().getSelectedItemIndex(), 1);
    auto* label = dynamic_cast<juce::Label*>(list.getComboBox().getChildComponent(0));
    ASSERT_NE(label, nullptr);
    // Pictures the label with its own text, then with the same word typed in capitals. Equal
    // pictures show that the capitals come from the drawing and not from the stored text.
    const auto shown = render(*label);
    label->setText("NEUTRAL", juce::dontSendNotification);
    EXPECT_TRUE(sameImage(shown, render(*label)));
    // The text starts 8 in and ends at 180, which leaves 20 of the 200 pixels free on the right.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(8, 1, 172, 28));
}

TEST_F(DropDown, WithoutAParentNoListenerHearsAChangeNotEvenFromTheParameter)
{
    // The items come first, as attaching selects the one that matches the parameter's value.
    list.setItems({"Baseline", "Neutral", "Personalized"});
    list.setParameterAttachment(processor->models().parameters.handle(Param::factory_drive_mode));
    EXPECT_EQ(list.getComboBox().getSelectedItemIndex(), 1); // the parameter's default
    // Without a parent both paths still move the selection, first to 2 by the list and then to 0
    // by the parameter, but neither is reported.
    list.setSelectedItemIndex(2, juce::sendNotificationSync);
    setChoice("factory_drive_mode", 0);
    pumpFor(20);
    EXPECT_EQ(list.getComboBox().getSelectedItemIndex(), 0);
    EXPECT_TRUE(heard.indices.empty());

    parent.addAndMakeVisible(list);
    setChoice("factory_drive_mode", 2);
    ASSERT_TRUE(pumpUntil([this] { return !heard.indices.empty(); }));
    // Exactly one entry: gaining a parent does not replay the changes missed before.
    EXPECT_EQ(heard.indices, std::vector<int>{2});

    // A choice in the list sets the parameter; a change made on another thread reaches the list.
    list.setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(choice("factory_drive_mode"), 0.0f);
    std::thread host([this] { setChoice("factory_drive_mode", 1); });
    // The change is complete once the thread is joined; the list follows when the message loop
    // runs below.
    host.join();
    ASSERT_TRUE(pumpUntil([this] { return list.getComboBox().getSelectedItemIndex() == 1; }));
}

TEST_F(DropDown, ASecondAttachmentReplacesTheFirst)
{
    parent.addAndMakeVisible(list);
    list.setItems({"in", "out"});
    list.setParameterAttachment(processor->models().parameters.handle(Param::factory_drive_mode));
    list.setParameterAttachment(processor->models().parameters.handle(Param::bypass));
    EXPECT_TRUE(list.isAttached());
    // Drive mode starts at 1 and bypass at 0, so index 0 shows that the list now follows bypass.
    EXPECT_EQ(list.getComboBox().getSelectedItemIndex(), 0);

    setChoice("factory_drive_mode", 0);
    pumpFor(20);
    EXPECT_EQ(list.getComboBox().getSelectedItemIndex(), 0);
    EXPECT_TRUE(heard.indices.empty());
    setChoice("bypass", 1);
    ASSERT_TRUE(pumpUntil([this] { return list.getComboBox().getSelectedItemIndex() == 1; }));
    list.setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(choice("bypass"), 0.0f);
    EXPECT_EQ(choice("factory_drive_mode"), 0.0f);

    // An empty handle detaches the list without putting another parameter in its place.
    list.setParameterAttachment(ParameterHandle{});
    EXPECT_FALSE(list.isAttached());
}

TEST_F(DropDown, ThePopupOpensInTheParentOrInTheContainerWithoutOne)
{
    list.setItems(juce::StringArray{"Orbs", "Diamonds"});
    auto& box = list.getComboBox();
    // The combo box builds a new text label whenever its place in the tree changes.
    const auto options = [&] {
        auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
        return list.getDropDownLookAndFeel().getOptionsForComboBoxPopupMenu(box, *label);
    };

    juce::Component top, holder;
    top.addAndMakeVisible(holder);
    holder.addAndMakeVisible(list);
    // By default the popup goes to the topmost component, so it is not confined to the holder.
    EXPECT_EQ(options().getParentComponent(), &top);
    list.setPopupAttachedToParent(true);
    EXPECT_EQ(options().getParentComponent(), &holder);
    holder.removeChildComponent(&list);
    // The flag set above is still on, but with no parent left the list itself takes the popup. The
    // target stays the combo box in either case.
    EXPECT_EQ(options().getParentComponent(), &list);
    EXPECT_EQ(options().getTargetComponent(), &box);
}

TEST_F(DropDown, AThemeChangeRecoloursTheTextAtOnceAndAgainAfterOneLoopTurn)
{
    parent.addAndMakeVisible(list);
    list.setItems({"Orbs", "Diamonds"});
    // Lets anything posted during set-up run first, so that it cannot stand in for the sync under
    // test.
    pumpFor(10);
    auto labelColour = [this] {
        auto* label = dynamic_cast<juce::Label*>(list.getComboBox().getChildComponent(0));
        return label != nullptr ? label->findColour(juce::Label::textColourId) : juce::Colour();
    };

    ColourOverride theme(
        {{&TC::Dropdown::TEXT, juce::Colour(0xFF123456u)}, {&TC::Dropdown::ARROW, juce::Colour(0xFF654321u)}});
    list.refreshThemeColours();
    EXPECT_EQ(labelColour(), juce::Colour(0xFF123456u));
    EXPECT_EQ(list.getComboBox().findColour(juce::ComboBox::arrowColourId), juce::Colour(0xFF654321u));
    EXPECT_EQ(list.getDropDownLookAndFeel().findColour(juce::PopupMenu::textColourId), juce::Colour(0xFF123456u));

    // Whatever rewrites the label's colour before the loop runs is put right by the posted sync.
    auto* label = dynamic_cast<juce::Label*>(list.getComboBox().getChildComponent(0));
    // The colour was already right at this point, so after this overwrite just the posted sync can
    // bring it back.
    label->setColour(juce::Label::textColourId, juce::Colours::red);
    pumpFor(10);
    EXPECT_EQ(labelColour(), juce::Colour(0xFF123456u));

    // A sync posted for a list that is gone does nothing.
    auto doomed = std::make_unique<RoundedDropDownContainer>();
    doomed->scheduleAsyncComboThemeSync();
    doomed.reset();
    // The posted call runs here, after its list is destroyed. There is no value to compare: the
    // test passes if the call finds the list gone and returns.
    pumpFor(10);
}

TEST_F(DropDown, EachStyleDrawsItsOwnFrame)
{
    ColourOverride theme({{&TC::Button::DARK_FILL, juce::Colour(0xFF0000FFu)},
                          {&TC::Dropdown::TRANSPARENT_FILL, juce::Colour(0xFF00FF00u)}});
    list.setItems({"Orbs"});
    list.setStyle(RoundedDropDownContainer::DarkPill);
    // (100, 15) is the middle of the default 200 by 30 list, while (1, 15) further down lies on
    // its left edge.
    EXPECT_EQ(render(list).getPixelAt(100, 15), juce::Colour(0xFF0000FFu));
    list.setStyle(RoundedDropDownContainer::TransparentPill);
    EXPECT_EQ(render(list).getPixelAt(100, 15), juce::Colour(0xFF00FF00u));
    list.setStyle(RoundedDropDownContainer::Panel); // the panel gradient under the green overlay
    EXPECT_EQ(render(list).getPixelAt(100, 15), juce::Colour(0xFF00FF00u));
    EXPECT_NE(render(list).getPixelAt(1, 15), juce::Colour(0xFF00FF00u)); // the panel rim
}
} // namespace
