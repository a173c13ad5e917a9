/*
 * Runs the mobile home page, a scrolling column of cards whose places, section titles and total
 * height come from one calculation, computeGeometry. Player, parameter, language and device
 * changes rebuild the card models and texts, then call resized, which sizes the content and leads
 * to layoutContent. That method places the cards and records the press regions; the scrolling
 * content matches touches against those regions and invokeSwipeRegion passes them to the host's
 * callbacks. Models and texts must be updated before the layout, because card heights are measured
 * from them. A timer retries the hearing-test summary and keeps the preview curves current.
 */
#include "player/home/DspPagePlayerHome.h"

#include "services/inbox/InboxRegistry.h"
#include "account/signin/CustomErrorDialog.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "chrome/MobileDspInboxPanel.h"
#include "net/TempSession.h"
#include "player/home/PlayerHomeAdaptDriveCard.h"
#include "player/home/PlayerHomeCards.h"
#include "player/home/PlayerHomePageParts.h"
#include "player/home/PlayerHomePreviews.h"
#include "player/home/PlayerHomeTessalyCard.h"
#include "processor/ConvolutionProcessor.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileScrollBarStyle.h"

#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

constexpr float margin = 15.0f;
constexpr float sectionGap = 36.0f, titleBlock = 36.0f, titleGap = 8.0f;
// The pitch is the card height plus an 8 px gap. computeGeometry repeats that 8 when it adds up
// the block's height, so the three values have to change together.
constexpr float continueHeight = 86.0f, continuePitch = 94.0f;
constexpr float inboxHeight = 124.0f, inboxGap = 12.0f;
constexpr float swipeDistance = 48.0f, tapStrip = 48.0f, tapSlop = 10.0f;

// Text block, gap, preview area and bottom padding stacked up. With the text at its 96 px floor
// the card is 96 + 10 + 150 + 12 = 268 px high; longer texts on a narrow column push it further.
float soundCardHeight(float w, const juce::String& title, const juce::String& subtitle)
{
    return std::max(std::max(PlayerHomeSoundCard::getWideCardContentHeight(w, title, subtitle), 96.0f) + 10.0f + 150.0f
                        + 12.0f,
                    252.0f);
}

// Whether the target can be pressed is settled here, at registration. A callback installed
// afterwards does not turn a semantic target into a button, so the host's callbacks need to be in
// place before registerDemoTargets runs.
void registerButtonOrSemanticTarget(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                                    std::function<void()> action, const juce::String& description, bool hasAction)
{
    if (component == nullptr)
        return;
    if (hasAction)
        MobileDemoRegistration::registerButton(registry, id, component, std::move(action), description);
    else
        MobileDemoRegistration::registerSemantic(registry, id, component, description);
}
} // namespace

// ---- geometry -------------------------------------------------------------------------------------

/** Where the content's cards and section titles go for a content width; the one walk that the
    content layout, the section titles and the page height all read. */
struct DspPagePlayerHome::Geometry
{
    // All areas are in the content's coordinates. A rectangle that the walk does not reach stays
    // empty, and layoutContent records no press region for an empty area.
    juce::Rectangle<float> inbox, hero, currentSound, tessaly, hearing, adaptDrive, crossfeed, headphone, assistantCard,
        learn, setup, standing;
    // Runs parallel to continueModels: entry i is the place of model i.
    std::vector<juce::Rectangle<float>> continueCards;
    struct Title
    {
        juce::Rectangle<float> area;
        // Points at one of the page's own Section members. paintSectionTitles compares this
        // address to tell the sections apart, so it must not point to a copy.
        const Section* section;
    };
    std::vector<Title> titles;
    bool inboxShown = false;
    float height = 0.0f;
};

// Walks down the page with a running y, so the order of the calls below is the order on screen. It
// moves no component and can be called for a width that is not in use yet, as
// getPreferredContentHeight does.
DspPagePlayerHome::Geometry DspPagePlayerHome::computeGeometry(int contentWidth) const
{
    Geometry g;
    // A 360 px wide content leaves 330 px for the cards; a content narrower than the two margins
    // gives width 0 instead of a negative one.
    const float w = std::max((float) contentWidth - 2.0f * margin, 0.0f);
    float y = margin;
    // Hands out the next full-width strip and moves y past it. Calling it is what reserves the
    // space, so each call must stand for exactly one thing on the page.
    const auto row = [&](float h) {
        const juce::Rectangle<float> r(margin, y, w, std::max(h, 0.0f));
        y += std::max(h, 0.0f);
        return r;
    };
    const auto title = [&](const Section& section, float h) { g.titles.push_back({row(h), &section}); };
    // A header takes 36 px of space, 36 px of title block and 8 px below, so the first card starts
    // 80 px after the previous one ends.
    const auto section = [&](const Section& s) {
        y += sectionGap;
        title(s, titleBlock);
        y += titleGap;
    };
    // Gives null when there are fewer models than expected, as before the first rebuild, and the
    // callers below then drop the card or use a minimum height.
    const auto model = [this](size_t i) { return i < featureModels.size() ? &featureModels[i] : nullptr; };

    g.inboxShown = inboxPanel != nullptr && inboxPanel->isShown();
    if (g.inboxShown)
    {
        g.inbox = row(inboxHeight);
        y += inboxGap;
    }
    title(listeningRoom, 18.0f);
    y += 12.0f;
    g.hero = row(150.0f);

    y += sectionGap;
    title(continueListening, 18.0f);
    y += titleGap;
    // With no models the block keeps the height of one card, 86 px. Three models take 3 * 86 + 2 *
    // 8 = 274 px.
    const int n = std::max((int) continueModels.size(), 1);
    const float continueTop = y;
    for (size_t i = 0; i < continueModels.size(); ++i)
        g.continueCards.push_back({margin, continueTop + continuePitch * (float) i, w, continueHeight});
    y = continueTop + (float) n * continueHeight + (float) (n - 1) * 8.0f;

    section(yourSound);
    g.currentSound = row(180.0f);

    section(personalization);
    const float tessalyText = PlayerHomeTessalyCard::getWideCardContentHeight(w, hearingTestTitle, hearingTestSummary);
    // The 270 px floor applies to short texts: 96 + 10 + 142 + 12 is 260. A text block of 120 px
    // gives 284 and wins over the floor.
    g.tessaly = row(std::max(std::max(tessalyText, 96.0f) + 10.0f + 142.0f + 12.0f, 270.0f));

    section(soundLab);
    if (const auto* m = model(0))
        g.hearing = row(soundCardHeight(w, m->title, m->subtitle));
    else
        g.hearing = row(0.0f);
    y += 8.0f;
    g.adaptDrive = row(soundCardHeight(w, adaptDriveTitle, adaptDriveSubtitle));
    // The gap is added inside the condition, here and for the next card, so a missing model leaves
    // no hole in the column.
    if (const auto* m = model(1))
    {
        y += 8.0f;
        g.crossfeed = row(soundCardHeight(w, m->title, m->subtitle));
    }
    if (const auto* m = model(2))
    {
        y += 8.0f;
        g.headphone = row(soundCardHeight(w, m->title, m->subtitle));
    }

    section(assistant);
    // Half the column less half of an 8 px gap: a 330 px column gives 161. Below a column of 272
    // px the card stops shrinking at 132.
    const float cw = std::max((w - 8.0f) * 0.5f, 132.0f);
    float assistantRow = 132.0f;
    // featureSlots maps a place on the page to an index in featureModels, so the assistant, learn
    // and setup cards can sit in a different order from their models.
    if (const auto* m = model((size_t) featureSlots[0]))
        assistantRow =
            std::max(assistantRow, PlayerHomeBasicCard::getCompactPreferredHeight(cw, m->title, m->subtitle));
    // Only the rectangle is narrowed; the row has already used up its full height in the column.
    g.assistantCard = row(assistantRow).withWidth(cw);

    // Reserves a row each time it is called, so learn, setup and the inbox card must be requested
    // in their order on the page. A missing model still gets a 96 px row.
    const auto wideCard = [&](const PlayerHomeBasicCardModel* m) {
        return row(m != nullptr ? std::max(PlayerHomeBasicCard::getWideContentHeight(w, m->title, m->subtitle), 96.0f)
                                : 96.0f);
    };
    section(help);
    g.learn = wideCard(model((size_t) featureSlots[1]));
    section(listeningSetup);
    g.setup = wideCard(model((size_t) featureSlots[2]));

    // The inbox section exists once attachInbox has created its card; until then the page ends
    // with the listening setup.
    if (inboxStandingCard != nullptr)
    {
        section(inboxSection);
        g.standing = wideCard(&inboxStandingModel);
    }
    g.height = y + margin;
    return g;
}

int DspPagePlayerHome::getPreferredContentHeight(int contentWidth) const
{
    // Rounding up keeps the bottom edge inside the content when text heights are fractional.
    return (int) std::ceil(computeGeometry(contentWidth).height);
}

// ---- the scrolling content ---------------------------------------------------------------------------

class DspPagePlayerHome::ScrollContent : public juce::Component
{
public:
    explicit ScrollContent(DspPagePlayerHome& p) : page(p) {}

    // Closes the loop started by the page's resized: setting a new content size arrives here, and
    // the page then places its cards.
    void resized() override { page.layoutContent(); }
    // Titles are drawn after the cards, in the strips that computeGeometry keeps free between
    // them.
    void paintOverChildren(juce::Graphics& g) override { page.paintSectionTitles(g); }

    // Remembers where the press began and the first region that contains it. An index is kept
    // instead of a pointer because a refresh during the gesture rebuilds the list.
    void mouseDown(const juce::MouseEvent& e) override
    {
        pressPosition = e.position;
        pressedRegion = -1;
        swipeConsumed = false;
        const auto& regions = page.swipeRegions;
        for (size_t i = 0; i < regions.size(); ++i)
            if (regions[i].bounds.toFloat().contains(e.position))
            {
                pressedRegion = (int) i;
                break;
            }
    }

    void mouseDrag(const juce::MouseEvent& e) override
    {
        if (pressedRegion < 0 || swipeConsumed)
            return;
        const float dx = e.position.x - pressPosition.x, dy = e.position.y - pressPosition.y;
        // A swipe has to go at least 48 px left and be clearly horizontal, so that vertical
        // scrolling does not trigger it. Moving 60 px left and 40 px down counts, as 1.25 * 40 is
        // 50; 60 left and 50 down does not.
        if (dx <= -swipeDistance && std::abs(dx) >= 1.25f * std::abs(dy))
        {
            // Set before the callback: drag events keep coming while the finger moves, and the
            // region must fire once per press. It also stops the release from counting as a tap.
            swipeConsumed = true;
            invokePressed();
        }
    }

    void mouseUp(const juce::MouseEvent& e) override
    {
        // The gesture state is copied and cleared first, so that every early return below leaves
        // the component ready for the next press.
        const int pressed = pressedRegion;
        const bool consumed = swipeConsumed;
        pressedRegion = -1;
        swipeConsumed = false;
        // The size is checked again because a layout between press and release may have left fewer
        // regions.
        if (pressed < 0 || consumed || (size_t) pressed >= page.swipeRegions.size())
            return;
        // More than 10 px between press and release counts as a drag, not a tap.
        if (e.position.getDistanceFrom(pressPosition) > tapSlop)
            return;
        const auto bounds = page.swipeRegions[(size_t) pressed].bounds.toFloat();
        // Taps count in the rightmost 48 px of a card, or in the whole card if it is narrower. On
        // a region from 15 to 345 the strip begins at 297. A swipe may start anywhere on the
        // region.
        const auto strip = bounds.withLeft(bounds.getRight() - std::min(bounds.getWidth(), tapStrip));
        if (strip.contains(pressPosition))
        {
            // Taken by value: the callback can cause a new layout, which clears swipeRegions and
            // would leave a reference into it dangling.
            const auto region = page.swipeRegions[(size_t) pressed];
            page.invokeSwipeRegion(region);
        }
    }

private:
    void invokePressed()
    {
        if (pressedRegion >= 0 && (size_t) pressedRegion < page.swipeRegions.size())
        {
            const auto region = page.swipeRegions[(size_t) pressedRegion];
            page.invokeSwipeRegion(region);
        }
    }

    DspPagePlayerHome& page;
    juce::Point<float> pressPosition;
    int pressedRegion = -1;
    bool swipeConsumed = false;
};

// ---- construction ---------------------------------------------------------------------------------

DspPagePlayerHome::DspPagePlayerHome(PlayerController* playerController)
    : PlayerController::Relay(PlayerHomePageParts::homeNotices),
      controller(playerController != nullptr ? *playerController : PlayerController::getInstance()),
      sectionTitleFont(16.0f, juce::Font::bold), sectionSubtitleFont(12.0f, juce::Font::plain),
      tessaly(*this, tessalyHooks()),
      bindings(*this, PlayerHomeBindings::PageKind::mobile, PlayerHomePageParts::bindingHooks(*this, true))
{
    borderThickness = 1.4f;
    useMobileBacking = true;
    LocaleManager::getInstance().addLocaleListener(this);

    // These texts go into the audio-device feature card, so they are set before refreshDspState
    // builds the models.
    audioDeviceTitle = text("dsppage_home_audio_device");
    audioDeviceDetails = text("dsppage_home_audio_device_details");
    audioDeviceAction = text("dsppage_home_setup");

    // The strings come before the first refresh, because that refresh already lays the page out
    // and measures them.
    refreshSectionHeaderStrings();
    content = std::make_unique<ScrollContent>(*this);

    cards.build(*content);
    cards.currentSound->swipeHint = text("dsppage_home_swipe_sound");

    viewport = std::make_unique<VerticalOnlyViewport>();
    // The false leaves ownership of the content with this page; the viewport merely shows it.
    viewport->setViewedComponent(content.get(), false);
    MobileScrollBarStyle::applyToViewport(*viewport);
    viewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(*viewport);

    // Listening starts after the cards exist. The refreshes below then load the current state,
    // which no notice would announce.
    controller.addListener(this);
    refreshFromPlayerState();
    refreshDspState();
    applyFallbackResponsePreview();
    applyFallbackCrossfeedResponsePreview();
    applyFallbackHeadphoneCorrectionPreview();
    syncTessalyCardState();
    syncPrimarySoundCards();
    startTimer(tickMs);
}

DspPagePlayerHome::~DspPagePlayerHome()
{
    // The tick goes first, so no preview update can run while the rest is being taken down.
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    // The bindings, destroyed first of the members, unregister from the trees without refreshing.
    if (inboxPanel != nullptr)
    {
        // A SafePointer to this page still counts it as alive while this destructor runs, so the
        // callbacks are removed to keep a late change from calling resized on a page that is going
        // away.
        inboxPanel->onOpenInbox = nullptr;
        inboxPanel->onShownChanged = nullptr;
    }
    // Makes the viewport let go of the content, which this page owns, so that neither is left
    // pointing at the other once destroyed.
    if (viewport != nullptr)
        viewport->setViewedComponent(nullptr, false);
    controller.removeListener(this);
}

juce::Component* DspPagePlayerHome::getContent() const noexcept
{
    return content.get();
}

juce::Viewport* DspPagePlayerHome::getViewport() const noexcept
{
    return viewport.get();
}

// Runs in the constructor's initialiser list. The added hook captures just the page pointer and
// looks at the dialog members when a result arrives, not while the page is being built.
PlayerHomeTessalyFeed::Hooks DspPagePlayerHome::tessalyHooks()
{
    auto h = PlayerHomePageParts::tessalyHooks(*this);
    h.resultApplied = [this](const PlayerHomeTessalySummary& summary) {
        // The notice appears once: after tessalyErrorShown is set, later results that report the
        // cloud as unavailable stay silent.
        if (summary.cloudUnavailable && !tessalyErrorShown && tessalyErrorDialog == nullptr)
            showTessalyFetchErrorNotification();
    };
    return h;
}

// ---- layout -----------------------------------------------------------------------------------------

void DspPagePlayerHome::resized()
{
    if (viewport != nullptr)
        viewport->setBounds(getLocalBounds());
    if (content == nullptr)
        return;
    int width = viewport != nullptr ? viewport->getMaximumVisibleWidth() : 0;
    // Before the viewport has a usable width the page's own width stands in, so the first layout
    // is not computed for zero.
    if (width <= 0)
        width = getWidth();
    // A column shorter than the page is stretched to the page's height, so the content covers the
    // whole visible area.
    const int height = std::max(getPreferredContentHeight(width), getHeight());
    // setSize leads to layoutContent through ScrollContent, but JUCE reports no resize when the
    // size is unchanged. New models can need new regions at the same size, so the layout is then
    // called directly.
    if (content->getWidth() != width || content->getHeight() != height)
        content->setSize(width, height);
    else
        layoutContent();
}

void DspPagePlayerHome::layoutContent()
{
    if (content == nullptr)
        return;
    const auto g = computeGeometry(content->getWidth());
    // The regions are rebuilt from scratch in each layout, so they match the models and card
    // places of this pass. Indexes into the old list lose their meaning here.
    swipeRegions.clear();
    const float w = std::max((float) content->getWidth() - 2.0f * margin, 0.0f);
    const auto place = [](juce::Component* c, juce::Rectangle<float> r) {
        if (c == nullptr)
            return;
        c->setBounds(r.toNearestInt());
        // Raises the card without giving it keyboard focus. The order of the place calls is
        // therefore also the stacking order.
        c->toFront(false);
    };
    // Action is a code that invokeSwipeRegion understands. Index picks a feature model for code 7,
    // while code and path belong to the continue-listening cards. Empty areas are skipped.
    const auto region = [&](juce::Rectangle<float> r, int action, int index = -1, int code = 0,
                            juce::String path = {}) {
        if (w > 0.0f && r.getHeight() > 0.0f)
            swipeRegions.push_back({r.toNearestInt(), action, index, code, std::move(path)});
    };

    if (inboxPanel != nullptr)
    {
        // Visibility follows the same flag that decided whether the column has a row for the
        // panel, so it cannot cover the cards below.
        inboxPanel->setVisible(g.inboxShown);
        if (g.inboxShown)
            place(inboxPanel.get(), g.inbox);
    }
    place(cards.hero.get(), g.hero);
    for (size_t i = 0; i < g.continueCards.size(); ++i)
    {
        const auto& m = continueModels[i];
        // An unavailable item or one without an action still gets its card, but pressing it does
        // nothing because it has no region.
        if (m.action != PlayerHomeListeningAction::None && !m.unavailable)
            region(g.continueCards[i], 8, -1, (int) m.action, m.file.getFullPathName());
    }
    place(cards.currentSound.get(), g.currentSound);
    region(g.currentSound, 1);
    place(cards.tessaly.get(), g.tessaly);
    region(g.tessaly, 2);

    place(cards.hearing.get(), g.hearing);
    // Action 0 means that the model leads nowhere: the card is placed but cannot be pressed. The
    // crossfeed and headphone cards follow the same rule.
    if (!featureModels.empty() && (int) featureModels[0].action != 0)
        region(g.hearing, 7, 0);
    place(cards.adaptDrive.get(), g.adaptDrive);
    region(g.adaptDrive, 4);
    if (cards.crossfeed != nullptr)
    {
        // Hidden when its model is missing; otherwise it would stay at its previous place while
        // the column closes up over it.
        cards.crossfeed->setVisible(featureModels.size() > 1);
        if (featureModels.size() > 1)
        {
            place(cards.crossfeed.get(), g.crossfeed);
            if ((int) featureModels[1].action != 0)
                region(g.crossfeed, 7, 1);
        }
    }
    if (cards.headphone != nullptr)
    {
        cards.headphone->setVisible(featureModels.size() > 2);
        if (featureModels.size() > 2)
        {
            place(cards.headphone.get(), g.headphone);
            if ((int) featureModels[2].action != 0)
                region(g.headphone, 7, 2);
        }
    }
    // In the order of featureSlots: entry n is the area for the model that slot n names.
    const juce::Rectangle<float> featureAreas[] = {g.assistantCard, g.learn, g.setup};
    for (size_t slot = 0; slot < 3; ++slot)
    {
        const auto modelIndex = featureSlots[slot];
        // The first three models belong to the sound-lab cards, so the feature card for model 3 is
        // card 0.
        auto* card = getFeatureCard(modelIndex - 3);
        // rebuildSoundLabCards shows a card only if its model exists, so passing this check also
        // makes the featureModels access below valid.
        if (card == nullptr || !card->isVisible())
            continue;
        place(card, featureAreas[slot]);
        if (slot > 0 || (int) featureModels[(size_t) modelIndex].action != 0)
            region(featureAreas[slot], 7, modelIndex);
    }
    if (inboxStandingCard != nullptr)
    {
        place(inboxStandingCard.get(), g.standing);
        // Code 9 leads straight to onOpenInbox, without looking at the card's model.
        region(g.standing, 9);
    }
    // Brings the cards in line with the models before they are placed; a card created here would
    // otherwise have no bounds until the next layout.
    syncContinueListeningCards();
    for (size_t i = 0; i < cards.continueCards.size() && i < g.continueCards.size(); ++i)
        place(cards.continueCards[i].get(), g.continueCards[i]);
}

void DspPagePlayerHome::drawSectionTitle(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title,
                                         const juce::String& subtitle) const
{
    g.setColour(TemplateConstantsV2::Text::PRIMARY);
    g.setFont(sectionTitleFont);
    // The title takes the top 17 px off the local copy of the area, and the subtitle gets the
    // rest: 19 px of a 36 px block.
    g.drawText(title, area.removeFromTop(std::min(area.getHeight(), 17.0f)), juce::Justification::centredLeft, true);
    if (subtitle.isNotEmpty())
    {
        g.setFont(sectionSubtitleFont);
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x94));
        g.drawText(subtitle, area, juce::Justification::centredLeft, true);
    }
}

void DspPagePlayerHome::paintSectionTitles(juce::Graphics& g) const
{
    if (content == nullptr)
        return;
    // Recomputed for each paint from the content's current width, so the titles follow the same
    // walk as the cards and no second copy of the positions has to be kept up to date.
    for (const auto& t : computeGeometry(content->getWidth()).titles)
    {
        // The first two sections have title strips of 18 px, which leave no room for a second
        // line.
        const bool withSubtitle = t.section != &listeningRoom && t.section != &continueListening;
        drawSectionTitle(g, t.area, t.section->title, withSubtitle ? t.section->subtitle : juce::String());
    }
}

// ---- gestures ----------------------------------------------------------------------------------------

void DspPagePlayerHome::invokeSwipeRegion(const SwipeRegion& region)
{
    // Callbacks that the host has not installed are skipped, so their presses do nothing.
    const auto run = [](const std::function<void()>& callback) {
        if (callback)
            callback();
    };
    switch (region.action)
    {
        case 1: run(onOpenHearingPersonalization); break;
        case 2: run(onOpenHearingTest); break;
        case 3: run(onOpenResponseGraph); break;
        case 4: run(onOpenAdaptiveDrive); break;
        case 5: run(onOpenCrossfeed); break;
        case 6: run(onOpenHeadphoneCorrection); break;
        case 7:
        {
            // Checked again at the time of the press, since the region may have been recorded
            // before the models were rebuilt.
            if (region.index < 0 || (size_t) region.index >= featureModels.size())
                return;
            // A second step of lookup: the region names the model and the model's current action
            // picks the callback. Region code 7 with index 1 opens the crossfeed page if that
            // model's action is 3.
            switch ((int) featureModels[(size_t) region.index].action)
            {
                case 1: run(onOpenHearingPersonalization); break;
                case 2: run(onOpenAdaptiveDrive); break;
                case 3: run(onOpenCrossfeed); break;
                case 4: run(onOpenHeadphoneCorrection); break;
                case 5:
                    if (onOpenAssistant)
                        onOpenAssistant(assistantAutoMode);
                    break;
                case 6: run(onOpenAccount); break;
                case 7: run(onOpenLearn); break;
                case 8: run(onOpenAudioSettings); break;
                default: break;
            }
            break;
        }
        case 8:
            // An empty path becomes an empty juce::File, so the host can tell an action without a
            // file from one with a file.
            if (region.code != 0 && onListeningAction)
                onListeningAction(region.code, region.path.isNotEmpty() ? juce::File(region.path) : juce::File());
            break;
        case 9: run(onOpenInbox); break;
        default: break;
    }
}

// ---- player state ------------------------------------------------------------------------------------

void DspPagePlayerHome::scheduleRefreshFromPlayerState()
{
    // Posting lets the notifying call return before the page reads the player. The page may be
    // destroyed before the message is delivered, which the SafePointer detects.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<DspPagePlayerHome>(this)] {
        if (safe != nullptr)
            safe->refreshFromPlayerState();
    });
}

void DspPagePlayerHome::refreshFromPlayerState()
{
    const auto player = PlayerHomePageParts::readPlayer(controller, cards.hero.get());
    currentTrack = player.track;
    loadedPlaylistName = player.playlistName;
    queueLength = player.queueLength;
    hasCurrentTrack = player.hasCurrentTrack;
    isPlaying = player.isPlaying;
    // At most three items are requested, which keeps this block at 274 px or less.
    continueModels = PlayerHomeModelBuilder::buildContinueListeningCards(controller, 3);
    syncContinueListeningCards();
    // Needed after the models change, because their number sets the height of the block: going
    // from one card to three moves everything below down by 188 px.
    resized();
    repaint();
    if (content != nullptr)
        content->repaint();
}

void DspPagePlayerHome::syncContinueListeningCards()
{
    if (content != nullptr)
        PlayerHomePageParts::syncContinueCards(*content, cards.continueCards, continueModels);
}

// ---- DSP state ----------------------------------------------------------------------------------------

void DspPagePlayerHome::updateProfileNames()
{
    PlayerHomePageParts::readProfileNames(bindings.parameters, profile1Name, profile2Name);
}

void DspPagePlayerHome::refreshLowDriveHint()
{
    PlayerHomePageParts::refreshLowDriveHint(cards.currentSound.get(), bindings.parameters);
}

void DspPagePlayerHome::refreshDspState()
{
    updateProfileNames();
    // Everything further down reads these flags: the pills, the feature models, the drive card and
    // the previews' on or off state. Reading them later would show the previous settings.
    signal = PlayerHomeSignalFlags::read(bindings.parameters);
    signalPills = PlayerHomeModelBuilder::buildSignalPills(PlayerHomePageParts::signalPathState(signal), false);
    PlayerHomePageParts::pushCurrentSound(cards.currentSound.get(), profile1Name, profile2Name, activeDeviceName,
                                          activeDeviceIsLocal, signalPills);
    refreshLowDriveHint();
    syncTessalyCardState();
    // Has to come before resized, since the heights of the sound-lab and feature cards are
    // measured from the new models' texts.
    rebuildSoundLabCards();
    updateResponsePreview();
    updateCrossfeedResponsePreview();
    updateHeadphoneCorrectionPreview();
    updateHearingTestPreview();
    resized();
    repaint();
    if (content != nullptr)
        content->repaint();
}

// Rebuilds all feature models from the signal flags and device texts, then spreads them over two
// sets of cards: the first three go to the sound-lab cards, the rest to the feature cards. Callers
// follow it with a layout.
void DspPagePlayerHome::rebuildSoundLabCards()
{
    featureModels = PlayerHomeModelBuilder::buildFeatureCards(
        PlayerHomePageParts::featureCardState(signal, audioDeviceTitle, audioDeviceDetails, audioDeviceAction));
    syncPrimarySoundCards();
    if (content == nullptr)
        return;
    // The size is compared before subtracting because it is unsigned: 2 - 3 would wrap round to a
    // huge card count.
    PlayerHomePageParts::growFeatureCards(*content, cards.features,
                                          featureModels.size() > 3 ? featureModels.size() - 3 : 0);
    static constexpr int accents[] = {257, 295, 314};
    for (size_t i = 0; i < cards.features.size(); ++i)
    {
        auto& card = *cards.features[i];
        const int modelIndex = (int) i + 3;
        // A model that no slot names yields the end position, which the slot < 3 test below turns
        // into a hidden card. That test also guards the index into accents.
        const auto slot =
            std::find(std::begin(featureSlots), std::end(featureSlots), modelIndex) - std::begin(featureSlots);
        const bool visible = (size_t) modelIndex < featureModels.size() && slot < 3;
        card.setVisible(visible);
        if (!visible)
            continue;
        card.setModel(featureModels[(size_t) modelIndex]);
        // Must agree with computeGeometry, which measures slot 0 with the compact height and the
        // other two with the wide one.
        card.layout = slot == 0 ? PlayerHomeBasicCard::compact : PlayerHomeBasicCard::wide;
        card.accent = accents[slot];
        card.repaint();
        card.toFront(false);
    }
}

// Each card is updated only if its model exists; a card without one keeps its old content.
// layoutContent then hides the crossfeed and headphone cards, while the hearing card's row shrinks
// to zero height.
void DspPagePlayerHome::syncPrimarySoundCards()
{
    if (cards.hearing != nullptr && !featureModels.empty())
    {
        cards.hearing->setModel(featureModels[0]);
        cards.hearing->repaint();
    }
    // This card has no entry in featureModels. Its state comes from signal.levelingOn, so the
    // flags have to be read before this runs.
    if (cards.adaptDrive != nullptr)
        cards.adaptDrive->setCardState(PlayerHomePageParts::adaptDriveModel(
            text("mobileadaptdrive_title"), text("dsppage_home_card_adaptdrive_subtitle"), signal.levelingOn));
    if (cards.crossfeed != nullptr && featureModels.size() >= 2)
    {
        cards.crossfeed->setModel(featureModels[1]);
        cards.crossfeed->repaint();
    }
    if (cards.headphone != nullptr && featureModels.size() >= 3)
    {
        cards.headphone->setModel(featureModels[2]);
        cards.headphone->repaint();
    }
}

// Loads the texts of the current language. Several are also measured by computeGeometry, so a
// layout has to follow a change of language.
void DspPagePlayerHome::refreshSectionHeaderStrings()
{
    listeningRoom = {text("dsppage_home_local_listening_room"), {}};
    continueListening = {text("dsppage_home_continue_listening"), {}};
    yourSound = {text("dsppage_home_your_sound"), text("dsppage_home_your_sound_subtitle")};
    personalization = {text("dsppage_home_personalization"), text("dsppage_home_personalization_subtitle")};
    soundLab = {text("dsppage_home_sound_lab"), text("dsppage_home_sound_lab_subtitle")};
    assistant = {text("dsppage_home_onyr_ai"), text("dsppage_home_onyr_ai_subtitle")};
    help = {text("dsppage_home_help_caps"), text("dsppage_home_guided_walkthroughs")};
    listeningSetup = {text("dsppage_home_listening_setup"), text("dsppage_home_audio_device_readiness")};
    // The inbox texts exist once the card does; attachInbox makes the first call itself.
    if (inboxStandingCard != nullptr)
        refreshInboxStandingCard();
    // This pair and the drive pair below are what computeGeometry measures to size the
    // hearing-test and drive cards.
    hearingTestTitle = text("dsppage_home_tessaly_hearing_test");
    hearingTestSummary = text("dsppage_home_tessaly_no_saved_tests_summary");
    adaptDriveTitle = text("mobileadaptdrive_title");
    adaptDriveSubtitle = text("dsppage_home_card_adaptdrive_subtitle");
}

// ---- previews ------------------------------------------------------------------------------------------

void DspPagePlayerHome::updateResponsePreview()
{
    if (cards.hearing == nullptr)
        return;
    // The flag goes in as the earlier state and is set when the update reports success. From then
    // on applyFallbackResponsePreview leaves this preview alone.
    if (PlayerHomePreviews::updateHearing(cards.hearing->getPreview(),
                                          PlayerHomePreviews::sourceOf(bindings.convolutionProcessor),
                                          signal.correctionOn, responsePreviewShown))
        responsePreviewShown = true;
}

void DspPagePlayerHome::applyFallbackResponsePreview()
{
    if (cards.hearing != nullptr && !responsePreviewShown)
        PlayerHomePreviews::applyHearingFallback(cards.hearing->getPreview());
}

void DspPagePlayerHome::updateCrossfeedResponsePreview()
{
    // The crossfeed curve is worked out from parameter values, whereas the hearing and headphone
    // previews read from their processors.
    if (cards.crossfeed != nullptr)
        PlayerHomePreviews::updateCrossfeed(cards.crossfeed->getPreview(), bindings.parameters, signal.crossfeedOn);
}

void DspPagePlayerHome::applyFallbackCrossfeedResponsePreview()
{
    if (cards.crossfeed != nullptr)
        PlayerHomePreviews::applyCrossfeedFallback(cards.crossfeed->getPreview());
}

void DspPagePlayerHome::updateHeadphoneCorrectionPreview()
{
    if (cards.headphone != nullptr)
        PlayerHomePreviews::updateHeadphone(cards.headphone->getPreview(),
                                            PlayerHomePreviews::sourceOf(bindings.postDSPEQProcessor),
                                            signal.headphoneOn);
}

void DspPagePlayerHome::applyFallbackHeadphoneCorrectionPreview()
{
    if (cards.headphone != nullptr)
        PlayerHomePreviews::applyHeadphoneFallback(cards.headphone->getPreview());
}

void DspPagePlayerHome::updateHearingTestPreview()
{
    PlayerHomePageParts::updateHearingTestPreview(cards.tessaly.get(), bindings.convolutionProcessor);
}

// ---- hearing-test summary ---------------------------------------------------------------------------

void DspPagePlayerHome::syncTessalyCardState()
{
    PlayerHomePageParts::syncTessalyCard(cards.tessaly.get(), tessaly);
}

void DspPagePlayerHome::showTessalyFetchErrorNotification()
{
    juce::Component* parent = getTopLevelComponent();
    // A top-level component without a size could not show the dialog, so the page itself becomes
    // the parent in that case.
    if (parent == nullptr || parent->getWidth() < 1 || parent->getHeight() < 1)
        parent = this;
    // Set before the dialog is created, so that a further result arriving meanwhile does not open
    // a second one.
    tessalyErrorShown = true;
    tessalyErrorDialog = CustomErrorDialog::show(parent, text("dsppage_home_tessaly_unavailable_title"),
                                                 text("dsppage_home_tessaly_unavailable_message"),
                                                 [safe = juce::Component::SafePointer<DspPagePlayerHome>(this)] {
                                                     // Checked here and again in the posted call, because
                                                     // the page can be destroyed between the two.
                                                     if (safe == nullptr)
                                                         return;
                                                     // The dialog calls this from its own button: let it return first.
                                                     juce::MessageManager::callAsync([safe] {
                                                         if (safe != nullptr)
                                                             safe->tessalyErrorDialog.reset();
                                                     });
                                                 });
}

// ---- inbox and devices -------------------------------------------------------------------------------

void DspPagePlayerHome::attachInbox(Inbox::Registry* registry)
{
    // The content must already exist, since the panel and the card become its children. Without a
    // registry the page stays as it was, with no inbox section.
    if (registry == nullptr || content == nullptr)
        return;
    inboxPanel = std::make_unique<MobileDspInboxPanel>(registry, false);
    inboxPanel->onOpenInbox = [safe = juce::Component::SafePointer<DspPagePlayerHome>(this)] {
        if (safe != nullptr && safe->onOpenInbox)
            safe->onOpenInbox();
    };
    // Showing the panel inserts 124 + 12 = 136 px at the top of the column and hiding it removes
    // them, so every card has to be placed again.
    inboxPanel->onShownChanged = [safe = juce::Component::SafePointer<DspPagePlayerHome>(this)] {
        if (safe != nullptr)
            safe->resized();
    };
    // Added hidden, then set to the panel's own state, so it does not appear before a layout has
    // reserved its row.
    content->addChildComponent(*inboxPanel);
    inboxPanel->setVisible(inboxPanel->isShown());
    // Stored before refreshInboxStandingCard below, which reads the registry's messages to choose
    // the texts.
    inboxRegistry = registry;
    inboxStandingCard = std::make_unique<PlayerHomeBasicCard>();
    inboxStandingCard->layout = PlayerHomeBasicCard::wide;
    inboxStandingCard->accent = 371;
    content->addAndMakeVisible(*inboxStandingCard);
    refreshInboxStandingCard();
    resized();
}

void DspPagePlayerHome::refreshInboxStandingCard()
{
    // Without a registry the inbox counts as empty, and the section then shows no subtitle.
    const bool hasItems = inboxRegistry != nullptr && !inboxRegistry->displayMessages.empty();
    inboxSection = {text("inbox_title"), hasItems ? text("inbox_home_section_subtitle") : juce::String()};
    inboxStandingModel.eyebrow = text("inbox_title");
    inboxStandingModel.title = text(hasItems ? "inbox_card_standing_title" : "inbox_title");
    inboxStandingModel.subtitle = text(hasItems ? "inbox_card_standing_subtitle" : "inbox_card_subtitle_default");
    inboxStandingModel.statusLabel = text("inbox_action_open_panel");
    inboxStandingModel.active = false;
    // The press region of this card carries code 9, so a press there opens the inbox and does not
    // read this action.
    inboxStandingModel.action = PlayerHomeFeatureAction::Learn;
    inboxStandingModel.icon = PlayerHomeIcon::Help;
    if (inboxStandingCard != nullptr)
    {
        inboxStandingCard->setModel(inboxStandingModel);
        inboxStandingCard->repaint();
    }
}

void DspPagePlayerHome::setActiveDeviceName(const juce::String& name, bool isLocalDevice)
{
    // Off the message thread the call posts itself with copies of its arguments and returns, so
    // the device members are written on one thread only.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync(
            [safe = juce::Component::SafePointer<DspPagePlayerHome>(this), name, isLocalDevice] {
                if (safe != nullptr)
                    safe->setActiveDeviceName(name, isLocalDevice);
            });
        return;
    }
    activeDeviceName = name;
    activeDeviceIsLocal = isLocalDevice;
    // Uses the profile names and pills from the last refreshDspState. No layout follows, as the
    // current-sound row has a fixed height of 180 px.
    PlayerHomePageParts::pushCurrentSound(cards.currentSound.get(), profile1Name, profile2Name, name, isLocalDevice,
                                          signalPills);
    repaint();
    if (content != nullptr)
        content->repaint();
}

void DspPagePlayerHome::setAudioDeviceSummary(const juce::String& title, const juce::String& details,
                                              const juce::String& action)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync(
            [safe = juce::Component::SafePointer<DspPagePlayerHome>(this), title, details, action] {
                if (safe != nullptr)
                    safe->setAudioDeviceSummary(title, details, action);
            });
        return;
    }
    // Records whether the host supplied any text, which localeChanged checks before it replaces
    // the three strings. A call with three empty strings clears the flag and brings back the
    // translated defaults.
    audioDeviceSummarySet = title.isNotEmpty() || details.isNotEmpty() || action.isNotEmpty();
    audioDeviceTitle = title.isNotEmpty() ? title : text("dsppage_home_audio_device");
    audioDeviceDetails = details.isNotEmpty() ? details : text("dsppage_home_audio_device_details");
    audioDeviceAction = action.isNotEmpty() ? action : text("dsppage_home_setup");
    // The new texts can change the height of the setup card, so the models are rebuilt first and
    // the page is laid out after.
    rebuildSoundLabCards();
    resized();
    repaint();
    if (content != nullptr)
        content->repaint();
}

// ---- language, theme, timer ------------------------------------------------------------------------

void DspPagePlayerHome::localeChanged()
{
    // Returns true when the call has been posted to the message thread; the posted call then does
    // the work below.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](DspPagePlayerHome& view) { view.localeChanged(); }, false))
        return;
    if (cards.currentSound != nullptr)
        cards.currentSound->swipeHint = text("dsppage_home_swipe_sound");
    // Texts that came from the host stay as they are; just the built-in defaults are translated
    // again.
    if (!audioDeviceSummarySet)
    {
        audioDeviceTitle = text("dsppage_home_audio_device");
        audioDeviceDetails = text("dsppage_home_audio_device_details");
        audioDeviceAction = text("dsppage_home_setup");
    }
    // The strings are reloaded before the two refreshes, which measure them and build new models
    // in the new language.
    refreshSectionHeaderStrings();
    refreshFromPlayerState();
    refreshDspState();
    repaint();
    if (content != nullptr)
        content->repaint();
}

void DspPagePlayerHome::refreshThemeColours()
{
    if (viewport != nullptr)
        MobileScrollBarStyle::applyToViewport(*viewport);
    cards.refreshThemeColours();
    if (inboxStandingCard != nullptr)
        inboxStandingCard->refreshThemeColours();
    repaint();
    if (content != nullptr)
        content->repaint();
}

void DspPagePlayerHome::timerCallback()
{
    // Makes the first request from the tick instead of the constructor. The feed's own flags keep
    // it from being repeated while a fetch is running or after one has been requested.
    if (!tessaly.requested && !tessaly.fetchInFlight)
        requestTessalyTestsRefresh(false);
    // Covers a page opened before sign-in: an earlier request brought no tests and asked for a
    // retry, and a session token is there now. The flags are read afresh, so a request started
    // just above is not doubled while it is in flight.
    if (tessaly.requested && !tessaly.fetchInFlight && !tessaly.hasTests && tessaly.retryOnSignIn
        && TempSession::getToken().isNotEmpty())
        requestTessalyTestsRefresh(true);
    // The previews are refreshed on each tick as well as after a DSP refresh, so a curve that
    // becomes ready without a notice still appears.
    updateResponsePreview();
    updateCrossfeedResponsePreview();
    updateHeadphoneCorrectionPreview();
    updateHearingTestPreview();
}

// ---- demonstration targets ---------------------------------------------------------------------------

void DspPagePlayerHome::registerDemoTargets(TargetRegistry& registry)
{
    using namespace MobileDemoTargetIds;
    // The registered actions can be called after the page is gone; each one checks this pointer
    // first.
    const juce::Component::SafePointer<DspPagePlayerHome> safe(this);
    // Takes a pointer to the callback member, not a copy of the callback, so a press runs whatever
    // the host has installed at that moment.
    const auto call = [safe](std::function<void()> DspPagePlayerHome::*member) {
        return [safe, member] {
            if (safe != nullptr && (safe.getComponent()->*member))
                (safe.getComponent()->*member)();
        };
    };
    MobileDemoRegistration::registerPanel(registry, Panel::playerHome, this,
                                          "Home tab landing page for the player experience, with playback context, "
                                          "personalization shortcuts, AI tools, and listening setup summaries.");
    MobileDemoRegistration::registerPanel(registry, Panel::playerHomeHero, cards.hero.get(),
                                          "Hero card at the top of player home showing the current track or playlist "
                                          "and quick playback status.");
    if (cards.hero != nullptr)
        MobileDemoRegistration::registerButton(
            registry, Button::playerHomePlayPause, &cards.hero->playPauseButton,
            [safe] {
                // Goes through the button's own click, so a demonstration takes the same route as
                // a user's press.
                if (safe != nullptr && safe->cards.hero != nullptr)
                    safe->cards.hero->playPauseButton.triggerClick();
            },
            "Resume or pause playback from the player-home hero card.");
    const juce::String soundSheet = "Open VIZIZAR OROREZEDAZ (Sound tab sheet) from the player-home ";
    registerButtonOrSemanticTarget(registry, Button::playerHomeCurrentSound, cards.currentSound.get(),
                                   call(&DspPagePlayerHome::onOpenHearingPersonalization),
                                   soundSheet + "Current Sound card: drive, correction, limiter preset and moods.",
                                   onOpenHearingPersonalization != nullptr);
    registerButtonOrSemanticTarget(registry, Button::playerHomeTessaly, cards.tessaly.get(),
                                   call(&DspPagePlayerHome::onOpenHearingTest),
                                   "Open the Tessaly hearing-test flow from player home to review saved tests or start "
                                   "a new hearing check.",
                                   onOpenHearingTest != nullptr);
    registerButtonOrSemanticTarget(registry, Button::playerHomeHearing, cards.hearing.get(),
                                   call(&DspPagePlayerHome::onOpenHearingPersonalization),
                                   soundSheet + "Hearing card: drive, correction, limiter preset and moods.",
                                   onOpenHearingPersonalization != nullptr);
    registerButtonOrSemanticTarget(registry, Button::playerHomeCrossfeed, cards.crossfeed.get(),
                                   call(&DspPagePlayerHome::onOpenCrossfeed),
                                   "Open the Crossfeed page from player home to tune speaker-like channel blending and "
                                   "spatial width.",
                                   onOpenCrossfeed != nullptr);
    registerButtonOrSemanticTarget(registry, Button::playerHomeHeadphoneEQ, cards.headphone.get(),
                                   call(&DspPagePlayerHome::onOpenHeadphoneCorrection),
                                   "Open the Headphone EQ page from player home to review corrective EQ and loaded "
                                   "headphone compensation.",
                                   onOpenHeadphoneCorrection != nullptr);
    // Cannot use call() because this callback takes an argument. The card is found through
    // featureSlots, less the three sound-lab models, as in layoutContent.
    registerButtonOrSemanticTarget(
        registry, Button::playerHomeAskAI, getFeatureCard(featureSlots[0] - 3),
        [safe] {
            if (safe != nullptr && safe->onOpenAssistant)
                safe->onOpenAssistant(assistantAutoMode);
        },
        "Open Ask ONYR from player home: one prompt box that tunes the preset, answers questions, or builds a tutorial.",
        onOpenAssistant != nullptr);
    registerButtonOrSemanticTarget(
        registry, Button::playerHomeLearn, getFeatureCard(featureSlots[1] - 3), call(&DspPagePlayerHome::onOpenLearn),
        "Open Learn from player home to browse guided walkthroughs and product education.", onOpenLearn != nullptr);
    // Registered with no action and false, so this card can be pointed out in a demonstration but
    // not pressed through the registry.
    registerButtonOrSemanticTarget(registry, Panel::playerHomeAudioSetup, getFeatureCard(featureSlots[2] - 3), {},
                                   "Listening setup summary card on player home showing the active device and "
                                   "readiness status for local playback.",
                                   false);
}
