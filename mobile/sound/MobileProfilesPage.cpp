// The profiles page: slot buttons and names, the embedded chooser, layout, theme and texts.

#include "mobile/sound/MobileProfilesPage.h"

#include "processor/ProcessorModels.h"
#include "common/ProfileNames.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "mobile/sound/MobileProfilePopup.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "processor/HearingProfileSlots.h"

namespace
{
const juce::String emDash = juce::String::fromUTF8("\xe2\x80\x94");
}

// The chooser is created hidden and appears with the first showForSlot. Its callbacks and the
// buttons' use weak references, while the theme colour and name watch lambdas hold the page
// directly and must not outlive it.
MobileProfilesPage::MobileProfilesPage(ProcessorModels& models) : parameters(models.parameters)
{
    LocaleManager::getInstance().addLocaleListener(this);
    popup = std::make_unique<MobileProfilePopup>(models.parameters, models.state, &models.stages.correction(),
                                                 &models.services);
    popup->setEmbedded();
    addChildComponent(*popup);
    juce::WeakReference<MobileProfilesPage> weak(this);
    popup->onClose = [weak] {
        if (auto* page = weak.get())
            page->popupClosed();
    };

    for (int i = 0; i < 2; ++i)
    {
        auto button = std::make_unique<HorizontalButton>("PROFILE " + juce::String(i + 1));
        button->setClickingTogglesState(false);
        button->setFontSize(16.0f);
        button->onClick = [weak, i] {
            if (auto* page = weak.get())
                page->showForSlot(i);
        };
        addAndMakeVisible(*button);
        (i == 0 ? slot1Button : slot2Button) = std::move(button);
        auto& label = getNameLabel(i);
        label.setFont(nameFont);
        label.setJustification(juce::Justification::centred);
        // The colour is a function of currentSlot, so a label changes colour only when it is asked
        // to refresh; applySelection does that after each change of slot.
        label.setThemeColour([this, i] {
            return i == currentSlot ? TemplateConstantsV2::CorePalette::ACCENT_PINK
                                    : TemplateConstantsV2::MobileUI::TEXT_WHITE_60;
        });
        addAndMakeVisible(label);
    }
    slotWatch = std::make_unique<HearingProfileSlots::Watch>(parameters, [this](int, HearingProfileSlots::Field field) {
        if (field == HearingProfileSlots::Field::name)
            slotNameChanged();
    });
    refreshSlotLabels();
}

MobileProfilesPage::~MobileProfilesPage()
{
    // The watch's callback holds a plain pointer to the page, so it goes first, before any member
    // it uses.
    slotWatch.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
    onProfileClosed = nullptr;
    onSlotShown = nullptr;
    if (popup != nullptr)
        popup->onClose = nullptr;
}

juce::String MobileProfilesPage::cleanProfileName(const juce::String& name)
{
    if (name.isEmpty())
        return {};
    auto result = name;
    // Takes the later of the two separators; each search gives -1 when its character is absent.
    // "tests/Left ear [id=42].csv" becomes "Left ear [id=42].csv" here and "Left ear" below.
    const int cut = juce::jmax(result.lastIndexOfChar('/'), result.lastIndexOfChar('\\'));
    if (cut >= 0)
        result = result.substring(cut + 1);
    const int id = result.indexOf(" [id=");
    // Above zero, not from zero: a name that starts with the tail is kept whole instead of
    // becoming empty.
    if (id > 0)
        result = result.substring(0, id).trim();
    return ProfileNames::readable(result);
}

void MobileProfilesPage::applySelection()
{
    slot1Button->setSelected(currentSlot == 0);
    slot1NameLabel.refreshThemeColours();
    slot2Button->setSelected(currentSlot == 1);
    slot2NameLabel.refreshThemeColours();
}

void MobileProfilesPage::selectSlot(int slot)
{
    currentSlot = slot > 0 ? 1 : 0;
    applySelection();
}

void MobileProfilesPage::showForSlot(int slot)
{
    currentSlot = slot > 0 ? 1 : 0;
    applySelection();
    // The chooser is switched before onSlotShown runs, so a listener finds it already showing the
    // new slot.
    if (popup != nullptr)
        popup->showForSlot(currentSlot);
    if (onSlotShown)
        onSlotShown(currentSlot);
}

// Undoes the popup's hiding and posts the rest, so that the list is rebuilt after the popup's own
// close call has returned. The owner is told last, when the list is up to date.
void MobileProfilesPage::popupClosed()
{
    if (popup == nullptr)
        return;
    popup->setVisible(true); // the embedded chooser stays on the page
    juce::WeakReference<MobileProfilesPage> weak(this);
    juce::MessageManager::callAsync([weak] {
        auto* page = weak.get();
        if (page == nullptr || page->popup == nullptr)
            return;
        page->popup->rebuildFilteredList(); // the drive column follows what was chosen
        page->popup->repaint();
        if (page->onProfileClosed)
            page->onProfileClosed(page->currentSlot);
    });
}

// Reads both names afresh from the parameters and both button texts from the locale, so one method
// serves name changes and language changes. An empty name shows as a dash.
void MobileProfilesPage::refreshSlotLabels()
{
    auto& locale = LocaleManager::getInstance();
    for (int i = 0; i < 2; ++i)
    {
        auto name = cleanProfileName(HearingProfileSlots(parameters, nullptr).name(i));
        if (name.isEmpty())
            name = emDash;
        const auto buttonText =
            locale.getString(i == 0 ? "mobile_library_profile_slot1" : "mobile_library_profile_slot2");
        getSlotButton(i).setStateTexts(buttonText, buttonText);
        getNameLabel(i).setText(name);
    }
    applySelection();
    repaint();
}

// Every size is cut from what is still left, so a tiny page gives zero sizes and no negative ones.
// At 320 by 300 the columns are 144 wide with an 8 pixel gap, the buttons start at 8, the names at
// 44, and the chooser at 72 with a height of 228.
void MobileProfilesPage::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int top = juce::jmin(height, 8);
    const int buttonHeight = juce::jmax(juce::jmin(height - top, 36), 0);
    const int rest = height - top - buttonHeight;
    const int labelHeight = juce::jmax(juce::jmin(rest, 20), 0);
    const int inner = juce::jmax(width - 24, 0);
    const int column1 = juce::jmax(juce::jmin(inner, (inner - 8) / 2), 0);
    const int gap = juce::jmin(inner - column1, 8);
    // Takes the odd pixel: an inner width of 297 splits into 144, 8 and 145.
    const int column2 = juce::jmax(inner - column1 - gap, 0);
    slot1Button->setBounds(12, top, column1, buttonHeight);
    slot1NameLabel.setBounds(12, top + buttonHeight, column1, labelHeight);
    slot2Button->setBounds(12 + column1 + gap, top, column2, buttonHeight);
    slot2NameLabel.setBounds(12 + column1 + gap, top + buttonHeight, column2, labelHeight);
    const int gap2 = juce::jmax(juce::jmin(rest - labelHeight, 8), 0);
    popup->setBounds(0, top + buttonHeight + labelHeight + gap2, width, juce::jmax(rest - labelHeight - gap2, 0));
}

void MobileProfilesPage::refreshThemeColours()
{
    popup->refreshThemeColours();
    applySelection();
    repaint();
}

void MobileProfilesPage::localeChanged()
{
    // When called off the message thread the refresh is posted and this call ends; only the
    // message thread touches the labels.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileProfilesPage& page) { page.refreshSlotLabels(); }, false))
        return;
    refreshSlotLabels();
}

void MobileProfilesPage::slotNameChanged()
{
    // A slot's name may change on another thread. On the message thread the labels follow at once,
    // otherwise through a posted message that does nothing if the page has gone.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        refreshSlotLabels();
        return;
    }
    juce::WeakReference<MobileProfilesPage> weak(this);
    juce::MessageManager::callAsync([weak] {
        if (auto* page = weak.get())
            page->refreshSlotLabels();
    });
}

void MobileProfilesPage::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = MobileDemoRegistration;
    juce::WeakReference<MobileProfilesPage> weak(this);
    // The targets act through showForSlot, as a tap does, so the chooser and onSlotShown follow.
    for (int i = 0; i < 2; ++i)
        Reg::registerButton(
            registry,
            i == 0 ? MobileDemoTargetIds::Button::librarySheetSlot1 : MobileDemoTargetIds::Button::librarySheetSlot2,
            &getSlotButton(i),
            [weak, i] {
                if (auto* page = weak.get())
                    page->showForSlot(i);
            },
            i == 0 ? "Profiles tab slot P1: edit this slot (loads the browser for it)."
                   : "Profiles tab slot P2: edit this slot (loads the browser for it).");
}
