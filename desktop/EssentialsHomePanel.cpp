/*
 * Assembles the simplified home workspace: banner, graph and explainer on the left, the main card
 * above an accordion on the right, and a prompt bar along the bottom. EssentialsHomePanel owns the
 * parts, fills in their texts on every locale change and divides the space by asking the accordion
 * whether it is open and the prompt bar whether it is revealed. The accordion reports opening and
 * closing through a callback that makes the home lay itself out again; the prompt bar passes
 * prompts and undo requests on through callbacks of its own. registerDemoTargets() exposes the
 * same parts to a registry, translating the ids of the embedded mobile panels on the way.
 */
#include "desktop/EssentialsHomePanel.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "mobile/pages/MobileDspExpandPanel.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "processor/ProcessorModels.h"
#include "processor/ProductStateHistory.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String essentialsText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Callers pass their bounds reduced by half a pixel, which keeps the 1 px outline, centred on the
// edge of the area, fully inside the component. The alphas are bytes: 0x0d is about 5 % for the
// fill, 0x24 about 14 % for the outline.
void paintEssentialsSurface(juce::Graphics& g, juce::Rectangle<float> area)
{
    using namespace TemplateConstantsV2;
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0d)));
    g.fillRoundedRectangle(area, 12.0f);
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x24)));
    g.drawRoundedRectangle(area, 12.0f, 1.0f);
}

/** A button that is itself enabled and sits in no disabled parent. */
bool reallyEnabled(const juce::Component* c)
{
    // A null pointer skips the loop and counts as enabled, so a caller has to test for null
    // separately.
    for (; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return false;
    return true;
}
} // namespace

// ---- the small views ---------------------------------------------------------------------------

class EssentialsHomePanel::Banner : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        using namespace TemplateConstantsV2;
        paintEssentialsSurface(g, getLocalBounds().toFloat().reduced(0.5f));
        // Rows are cut from the top, and the path line gets what is left. At the 84 px the home
        // normally gives, 64 remain after the inset, 24 + 20 go to title and intro, and 20 are
        // left for the path beside its accent bar.
        auto area = getLocalBounds().reduced(16, 10);
        g.setColour(Text::PRIMARY);
        TextFit::draw(g, title, area.removeFromTop(24).toFloat(), juce::Font(18.0f, juce::Font::bold),
                      juce::Justification::centredLeft, 1, this);
        g.setColour(Text::PRIMARY.withAlpha(0.75f));
        TextFit::draw(g, intro, area.removeFromTop(20).toFloat(), juce::Font(13.0f), juce::Justification::centredLeft,
                      1, this);
        g.setColour(CorePalette::ACCENT_PINK);
        g.fillRoundedRectangle(area.removeFromLeft(4).toFloat().reduced(0.0f, 4.0f), 2.0f);
        area.removeFromLeft(6);
        g.setColour(Text::PRIMARY);
        TextFit::draw(g, path, area.toFloat(), juce::Font(12.0f, juce::Font::bold), juce::Justification::centredLeft, 1,
                      this);
    }
    juce::String title, intro, path;
};

class EssentialsHomePanel::TargetGraph : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        using namespace TemplateConstantsV2;
        paintEssentialsSurface(g, getLocalBounds().toFloat().reduced(0.5f));
        auto area = getLocalBounds().reduced(16, 12);
        g.setColour(Text::PRIMARY.withAlpha(0.7f));
        TextFit::draw(g, title, area.removeFromTop(20).toFloat(), juce::Font(13.0f, juce::Font::bold),
                      juce::Justification::centredLeft, 1, this);
        const auto plot = area.reduced(4).toFloat();
        // A very small panel leaves no room under the title; stopping here avoids drawing a grid
        // and curve of zero size.
        if (plot.isEmpty())
            return;
        g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x1f)));
        // Both loops include their end value, so the borders are drawn too: five horizontal lines
        // for four rows, ten vertical lines for nine columns.
        for (int i = 0; i <= 4; ++i)
            g.drawHorizontalLine(juce::roundToInt(plot.getY() + plot.getHeight() * static_cast<float>(i) / 4.0f),
                                 plot.getX(), plot.getRight());
        for (int i = 0; i <= 9; ++i)
            g.drawVerticalLine(juce::roundToInt(plot.getX() + plot.getWidth() * static_cast<float>(i) / 9.0f),
                               plot.getY(), plot.getBottom());
        // A gentle high-frequency lift, the shape most hearing corrections share.
        juce::Path curve;
        for (int i = 0; i <= 64; ++i)
        {
            const float t = static_cast<float>(i) / 64.0f;
            // Measured from the top of the plot, so a smaller value is drawn higher. It starts at
            // 0.5, the middle, and ends at 0.5 - 0.32 + 0.04 * sin(9), about 0.20; the sine only
            // adds a slight ripple. The curve depends on nothing but t, so it looks the same
            // whatever the settings are.
            const float lift = 0.5f - 0.32f * t * t + 0.04f * std::sin(t * 9.0f);
            const juce::Point<float> p{plot.getX() + plot.getWidth() * t, plot.getY() + plot.getHeight() * lift};
            if (i == 0)
                curve.startNewSubPath(p);
            else
                curve.lineTo(p);
        }
        g.setColour(CorePalette::ACCENT_PINK);
        g.strokePath(curve, juce::PathStrokeType(2.0f));
    }
    juce::String title;
};

class EssentialsHomePanel::GraphExplainer : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        using namespace TemplateConstantsV2;
        paintEssentialsSurface(g, getLocalBounds().toFloat().reduced(0.5f));
        g.setColour(Text::PRIMARY.withAlpha(0.8f));
        TextFit::draw(g, text, getLocalBounds().reduced(16, 8).toFloat(), juce::Font(13.0f),
                      juce::Justification::centredLeft, 3, this);
    }
    juce::String text;
};

// ---- accordion -----------------------------------------------------------------------------------

void EssentialsAdvancedCard::StripPulse::timerCallback()
{
    // Steps of 0.02 make one full pulse last 50 ticks, and fmod keeps the phase below 1 so it
    // never grows large enough to lose precision. Only the strip is repainted, not the whole card.
    phase = std::fmod(phase + 0.02f, 1.0f);
    card.repaint(card.getLocalBounds().removeFromTop(collapsedHeight));
}

EssentialsAdvancedCard::EssentialsAdvancedCard(std::unique_ptr<juce::Component> page)
    : stripPulse(std::make_unique<StripPulse>(*this))
{
    // A plain pointer to the object stripPulse owns; refreshStripPulse() and paint() go through it
    // and test it for null.
    collapsedStripTimer = stripPulse.get();
    viewport.setScrollBarsShown(true, false);
    // The viewport takes over ownership and deletes the page with itself. Without a page the card
    // still opens, showing just the hint.
    if (page != nullptr)
        viewport.setViewedComponent(page.release(), true);
    addChildComponent(viewport);
    hintLabel.setJustificationType(juce::Justification::centredLeft);
    // Clicks pass through the label to whatever lies beneath it.
    hintLabel.setInterceptsMouseClicks(false, false);
    hintLabel.setFont(juce::Font(12.0f));
    addChildComponent(hintLabel);
    relabel();
}

EssentialsAdvancedCard::~EssentialsAdvancedCard()
{
    stopTimer();
    // The pulse holds a reference to this card and repaints it, so it must not tick once the card
    // is being torn down.
    stripPulse->stopTimer();
}

void EssentialsAdvancedCard::relabel()
{
    title = essentialsText("desktop_essentials_advanced_title");
    hintLabel.setText(essentialsText("desktop_essentials_advanced_hint"), juce::dontSendNotification);
    hintLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY.withAlpha(0.7f));
    repaint();
}

void EssentialsAdvancedCard::setOpen(bool shouldOpen)
{
    // Setting the current state again does nothing, so onOpenChanged reports real changes only and
    // the scroll position of an open card is not reset.
    if (shouldOpen == open)
        return;
    open = shouldOpen;
    viewport.setVisible(open);
    hintLabel.setVisible(open);
    if (open)
    {
        // Opening starts at the top of the page again, wherever it was scrolled to when the card
        // was closed.
        if (auto* content = viewport.getViewedComponent())
        {
            content->setTopLeftPosition(0, 0);
            viewport.setViewPosition(0, 0);
        }
        dragging = dragScrolls = false;
        dragStartY = 0;
        toFront(false);
    }
    else
    {
        stopTimer();
        heldSnapshot = nullptr;
        dragging = dragScrolls = false;
    }
    // Called after open has its new value, because the home's handler lays out at once and reads
    // isOpen() to choose the card's height. The resized() below still runs for the case where no
    // handler is set or the bounds come out unchanged.
    if (onOpenChanged)
        onOpenChanged(open);
    refreshStripPulse();
    resized();
    repaint();
}

int EssentialsAdvancedCard::preferredHeight() const
{
    if (!open)
        return collapsedHeight;
    const auto* content = viewport.getViewedComponent();
    // The 28 px are the hint's 24 plus the 4 px gap that resized() takes off, so at this height
    // the viewport is exactly as tall as the page. A page of 420 px gives collapsedHeight + 448.
    return collapsedHeight + (content != nullptr ? content->getHeight() : 0) + 28;
}

void EssentialsAdvancedCard::refreshStripPulse()
{
    if (collapsedStripTimer == nullptr)
        return;
    // The pulse is visible only on the closed strip, so the timer runs only while the card is
    // closed and showing. Testing isTimerRunning() first keeps repeated calls from restarting the
    // interval.
    if (!open && isShowing())
    {
        if (!collapsedStripTimer->isTimerRunning())
            collapsedStripTimer->startTimer(stripPulseMs);
    }
    else if (collapsedStripTimer->isTimerRunning())
    {
        collapsedStripTimer->stopTimer();
    }
}

void EssentialsAdvancedCard::visibilityChanged()
{
    refreshStripPulse();
}

// isShowing() also depends on the parents, so it is still false when the constructor runs; being
// attached to a hierarchy is another moment at which the pulse may have to start or stop.
void EssentialsAdvancedCard::parentHierarchyChanged()
{
    refreshStripPulse();
}

void EssentialsAdvancedCard::timerCallback()
{
    // The card's own timer, separate from the strip pulse, ends at its first tick.
    stopTimer();
}

void EssentialsAdvancedCard::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    paintEssentialsSurface(g, getLocalBounds().toFloat().reduced(0.5f));
    auto strip = getLocalBounds().removeFromTop(collapsedHeight).reduced(16, 0);
    if (!open && collapsedStripTimer != nullptr)
    {
        // Maps the sine to 0 to 1 and then to an alpha between 0.25 and 0.60: phase 0.25 gives the
        // brightest dot, phase 0.75 the faintest. The dot and its gap take 18 px off the strip, so
        // the title stands further right while the card is closed.
        const float glow = 0.5f + 0.5f * std::sin(collapsedStripTimer->phase * juce::MathConstants<float>::twoPi);
        g.setColour(CorePalette::ACCENT_PINK.withAlpha(0.25f + 0.35f * glow));
        g.fillEllipse(strip.removeFromLeft(10).withSizeKeepingCentre(8, 8).toFloat());
        strip.removeFromLeft(8);
    }
    g.setColour(Text::PRIMARY);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawFittedText(title, strip, juce::Justification::centredLeft, 1);
    g.drawFittedText(open ? "-" : "+", strip, juce::Justification::centredRight, 1);
}

void EssentialsAdvancedCard::resized()
{
    // On a closed card nothing remains below the strip, so hint and viewport both end up with zero
    // height.
    auto area = getLocalBounds().withTrimmedTop(collapsedHeight).reduced(8, 0);
    hintLabel.setBounds(area.removeFromBottom(juce::jmin(area.getHeight(), 24)));
    viewport.setBounds(area.withTrimmedBottom(4));
    // Only the width follows the viewport, less its scroll bar; the page keeps its own height,
    // which is what makes it scroll when it is taller than the viewport. The minimum of 1 covers
    // layouts before the card has a size.
    if (auto* content = viewport.getViewedComponent())
        content->setSize(juce::jmax(1, viewport.getMaximumVisibleWidth()), content->getHeight());
}

void EssentialsAdvancedCard::mouseUp(const juce::MouseEvent& e)
{
    // Tests where the press began, not where it ended, and ignores drags, so a gesture that starts
    // in the page and is released over the strip does not close the card.
    if (e.getMouseDownY() < collapsedHeight && e.mouseWasClicked())
        setOpen(!open);
}

// ---- prompt bar ----------------------------------------------------------------------------------

EssentialsPromptBar::EssentialsPromptBar(HistoryModel* historyToUse) : history(historyToUse)
{
    promptField.setMultiLine(false);
    promptField.setReturnKeyStartsNewLine(false);
    promptField.addListener(this);
    addAndMakeVisible(promptField);
    askButton = std::make_unique<HorizontalButton>("ASK");
    askButton->setClickingTogglesState(false);
    // The field starts empty; textEditorTextChanged() enables the button once there is text to
    // send.
    askButton->setEnabled(false);
    askButton->onClick = [this] { submitPrompt(); };
    addAndMakeVisible(*askButton);
    undoButton = std::make_unique<HorizontalButton>("UNDO");
    undoButton->setClickingTogglesState(false);
    undoButton->setEnabled(false);
    // The bar only passes the request on and does not touch the history itself; without a handler
    // the click has no effect.
    undoButton->onClick = [this] {
        if (onUndoRequested)
            onUndoRequested();
    };
    addChildComponent(*undoButton);
    receiptLabel.setJustificationType(juce::Justification::centredLeft);
    receiptLabel.setFont(juce::Font(12.0f));
    addChildComponent(receiptLabel);
    // Has to follow the creation of both buttons, since relabel() uses them without a null check.
    relabel();
}

EssentialsPromptBar::~EssentialsPromptBar()
{
    promptField.removeListener(this);
}

void EssentialsPromptBar::relabel()
{
    using namespace TemplateConstantsV2;
    promptField.setTextToShowWhenEmpty(essentialsText("desktop_essentials_prompt_hint"),
                                       Text::PRIMARY.withAlpha(0.85f));
    promptField.setColour(juce::TextEditor::textColourId, Text::PRIMARY);
    promptField.setColour(juce::TextEditor::backgroundColourId,
                          Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x10)));
    promptField.setColour(juce::TextEditor::outlineColourId, Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x30)));
    const auto ask = essentialsText("desktop_essentials_ask");
    askButton->setStateTexts(ask, ask);
    const auto undo = essentialsText("desktop_essentials_undo");
    undoButton->setStateTexts(undo, undo);
    receiptLabel.setColour(juce::Label::textColourId, Text::PRIMARY.withAlpha(0.8f));
    resized(); // the buttons' width follows their texts
    repaint();
}

void EssentialsPromptBar::submitPrompt()
{
    // Surrounding blanks are dropped, so "  too loud " is sent as "too loud". Input made of blanks
    // alone sends nothing and stays in the field. The return key comes here directly, without
    // passing the disabled ASK button, so this test is what stops empty prompts.
    const auto text = promptField.getText().trim();
    if (text.isEmpty())
        return;
    promptField.clear();
    promptField.resized();
    promptUndo.clearUndoHistory();
    promptField.repaint();
    // Set here directly rather than left to the text-change callback. The handler runs last, when
    // the text is already copied and the field empty, so a handler that calls back into this
    // method finds nothing to send a second time.
    if (askButton != nullptr)
        askButton->setEnabled(false);
    if (onPromptSubmitted)
        onPromptSubmitted(text);
}

void EssentialsPromptBar::reveal()
{
    // Takes effect once: a later call returns here and leaves receipt and UNDO as the first one
    // set them. The extra height for the second row comes from the home's resized(), which reads
    // isRevealed().
    if (revealed)
        return;
    revealed = true;
    auto line = receiptText;
    // A receipt text already held by the bar wins; the history is asked only when there is none.
    // The bullet is written as UTF-8 bytes and therefore needs CharPointer_UTF8, as juce::String
    // expects plain ASCII from a bare char pointer.
    if (line.isEmpty() && history != nullptr)
    {
        const auto receipt = history->essentialsReceipt();
        line = receipt.isNotEmpty() ? juce::String(juce::CharPointer_UTF8("\xe2\x80\xa2 ")) + receipt : juce::String();
    }
    receiptLabel.setText(line, juce::dontSendNotification);
    receiptLabel.setVisible(true);
    if (undoButton != nullptr)
    {
        bool canUndo = false;
        if (history != nullptr)
        {
            const auto& rows = history->rows();
            // Undo needs an earlier row to return to and an index inside the list. With three
            // rows, index 1 or 2 allows it, while 0, -1 or 3 do not.
            canUndo = rows.currentIndex >= 1 && rows.currentIndex < static_cast<int>(rows.rows.size());
        }
        undoButton->setEnabled(canUndo);
        undoButton->setVisible(true);
    }
}

void EssentialsPromptBar::textEditorTextChanged(juce::TextEditor&)
{
    // Trims just as submitPrompt() does, so the button is never enabled for input that would be
    // ignored there.
    if (askButton != nullptr)
        askButton->setEnabled(promptField.getText().trim().isNotEmpty());
}

void EssentialsPromptBar::textEditorReturnKeyPressed(juce::TextEditor&)
{
    submitPrompt();
}

void EssentialsPromptBar::paint(juce::Graphics& g)
{
    paintEssentialsSurface(g, getLocalBounds().toFloat().reduced(0.5f));
}

void EssentialsPromptBar::resized()
{
    // The height decides whether there is a second row. At 50 px the inset leaves 34, the field
    // takes 32 and the 4 px gap uses up the rest, so UNDO and receipt get no height; at 76 px, 60
    // - 32 - 4 leaves exactly the 24 px of the UNDO button.
    auto area = getLocalBounds().reduced(12, 8);
    auto top = area.removeFromTop(juce::jmin(area.getHeight(), 32));
    // The two buttons stand in one column, one width: 88 px, or what the longer text needs to read
    // whole at its size (German RÜCKGÄNGIG), up to a third of the bar.
    int buttonWidth = 88;
    if (askButton != nullptr)
        buttonWidth = std::max(buttonWidth, askButton->getWidthToShowWhole(top.getHeight()));
    if (undoButton != nullptr)
        buttonWidth = std::max(buttonWidth, undoButton->getWidthToShowWhole(24));
    // The cap is applied last and beats the 88 px minimum: a bar 200 px wide has 176 inside, which
    // limits both buttons to 58.
    buttonWidth = juce::jmin(buttonWidth, area.getWidth() / 3);
    if (askButton != nullptr)
        askButton->setBounds(top.removeFromRight(juce::jmin(top.getWidth(), buttonWidth)));
    top.removeFromRight(8);
    promptField.setBounds(top);
    area.removeFromTop(4);
    if (undoButton != nullptr)
        undoButton->setBounds(area.removeFromRight(juce::jmin(area.getWidth(), buttonWidth))
                                  .withSizeKeepingCentre(buttonWidth, juce::jmin(area.getHeight(), 24)));
    receiptLabel.setBounds(area);
}

// ---- the home ------------------------------------------------------------------------------------

juce::String EssentialsHomePanel::essentialsIdFor(const juce::String& id)
{
    // Rewrites ids of the form simple.<kind>.<name> to <kind>.essentials.<name>, so the embedded
    // mobile panels can register here under ids of their own. For example, simple.button.save
    // becomes button.essentials.save.
    static const juce::String mobilePrefix{"simple."};
    static const juce::String redundant{"essentials"};
    if (!id.startsWith(mobilePrefix))
        return id;
    const auto rest = id.substring(mobilePrefix.length());
    const int dot = rest.indexOfChar('.');
    const auto head = dot < 0 ? rest : rest.substring(0, dot);
    auto tail = dot < 0 ? juce::String() : rest.substring(dot + 1);
    // An id without a second part, such as "simple.panel", is returned unchanged, as is one
    // without the prefix.
    if (head.isEmpty() || tail.isEmpty())
        return id;
    // The two panels as a whole map to fixed ids of this workspace instead of following the
    // general pattern.
    if (head == "panel" && tail == "dspMain")
        return LegacyDemoTargetIds::Panel::essentialsCard;
    if (head == "panel" && tail == "dspExpand")
        return LegacyDemoTargetIds::Panel::essentialsAdvancedModule;
    // Avoids naming essentials twice: simple.control.essentialsMode becomes
    // control.essentials.mode. A name that is just "essentials" is kept, since nothing would be
    // left of it.
    if (tail.startsWith(redundant) && tail.length() > redundant.length())
    {
        const auto remainder = tail.substring(redundant.length());
        tail = remainder.substring(0, 1).toLowerCase() + remainder.substring(1);
    }
    return head + ".essentials." + tail;
}

EssentialsHomePanel::EssentialsHomePanel(ProcessorModels* models)
    : banner(std::make_unique<Banner>()), graph(std::make_unique<TargetGraph>()),
      explainer(std::make_unique<GraphExplainer>())
{
    addAndMakeVisible(*banner);
    addAndMakeVisible(*graph);
    addAndMakeVisible(*explainer);
    std::unique_ptr<juce::Component> page;
    // Without models there is no main card and no accordion page, and the prompt bar gets no
    // history. The rest is still built, so later code tests mainCard and advancedPage for null but
    // not the other parts.
    if (models != nullptr)
    {
        mainCard = std::make_unique<MobileDspMainPanel>(*models);
        addAndMakeVisible(*mainCard);
        auto expand = std::make_unique<MobileDspExpandPanel>(*models);
        // The accordion's strip does the opening and closing, so the page itself stays expanded
        // and shows no header.
        expand->setHeaderVisible(false);
        expand->setExpanded(true);
        // The card's resized() replaces the width but keeps the 420 px height, which then sets how
        // far the page scrolls.
        expand->setSize(360, 420);
        // Must be read before the move below empties expand. The viewport inside advancedCard owns
        // the page, so this pointer is valid only as long as that card keeps it.
        advancedPage = expand.get();
        page = std::move(expand);
    }
    advancedCard = std::make_unique<EssentialsAdvancedCard>(std::move(page));
    advancedCard->onOpenChanged = [safe = juce::Component::SafePointer<EssentialsHomePanel>(this)](bool) {
        if (auto* home = safe.getComponent())
            home->resized();
    };
    addAndMakeVisible(*advancedCard);
    promptBar = std::make_unique<EssentialsPromptBar>(models != nullptr ? &models->history : nullptr);
    addAndMakeVisible(*promptBar);
    // Registered last because localeChanged() uses every part without a null check. The direct
    // call below supplies the first texts, without waiting for a language change.
    LocaleManager::getInstance().addLocaleListener(this);
    localeChanged();
}

EssentialsHomePanel::~EssentialsHomePanel()
{
    // Unregistering first keeps a locale change from reaching a panel whose parts are already
    // being destroyed.
    LocaleManager::getInstance().removeLocaleListener(this);
}

void EssentialsHomePanel::localeChanged()
{
    // Components may be touched only on the message thread. From another thread the call is posted
    // to run there later, and this run ends before it changes anything.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](EssentialsHomePanel& view) { view.localeChanged(); }, false))
        return;
    // These are plain strings, and assigning them redraws nothing; the repaint() at the end covers
    // the children as well.
    banner->title = essentialsText("desktop_essentials_title");
    banner->intro = essentialsText("desktop_essentials_intro");
    banner->path = essentialsText("desktop_essentials_path");
    graph->title = essentialsText("desktop_essentials_graph_title");
    explainer->text = essentialsText("desktop_essentials_graph_explainer");
    advancedCard->relabel();
    promptBar->relabel();
    repaint();
}

// Paints no background, so the gaps between the parts show whatever lies behind the panel.
void EssentialsHomePanel::paint(juce::Graphics&) {}

void EssentialsHomePanel::resized()
{
    auto area = getLocalBounds().reduced(8);
    promptBar->setBounds(area.removeFromBottom(juce::jmin(area.getHeight(), promptBar->isRevealed() ? 76 : 50)));
    area.removeFromBottom(8);
    // The right column takes 45 % of the width but at least 320 px, and the left side gets the
    // rest. A panel 1000 px wide has 984 inside, giving 442 right and 534 left; at 600 px, 45 %
    // would be 262, so the right side takes 320 and leaves 256. If space runs out, the left side
    // is the one that vanishes.
    auto right = area.removeFromRight(juce::jmin(area.getWidth(), juce::jmax(320, area.getWidth() * 9 / 20)));
    area.removeFromRight(8);
    banner->setBounds(area.removeFromTop(juce::jmin(area.getHeight(), 84)));
    area.removeFromTop(8);
    explainer->setBounds(area.removeFromBottom(juce::jmin(area.getHeight(), 64)));
    area.removeFromBottom(8);
    graph->setBounds(area);

    // Open, the accordion takes three fifths of the column and its page scrolls inside that. At a
    // panel height of 700 with the low prompt bar, the column is 626 px: 375 for the accordion, 8
    // for the gap, 243 for the main card.
    const int advancedHeight = advancedCard->isOpen()
                                   ? juce::jmax(EssentialsAdvancedCard::collapsedHeight, right.getHeight() * 3 / 5)
                                   : EssentialsAdvancedCard::collapsedHeight;
    advancedCard->setBounds(right.removeFromBottom(juce::jmin(right.getHeight(), advancedHeight)));
    right.removeFromBottom(8);
    if (mainCard != nullptr)
        mainCard->setBounds(right);
}

void EssentialsHomePanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    namespace Panel = LegacyDemoTargetIds::Panel;
    namespace Button = LegacyDemoTargetIds::Button;
    namespace Control = LegacyDemoTargetIds::Control;
    registerPanel(
        registry, Panel::essentials, this,
        "ESSENTIALS home route: the whole simplified workspace (banner, target graph, VIZIZAR OROREZEDAZ card, "
        "prompt bar). Open it with state.essentialsPanelVisible = 1 or button.nav.essentials.");
    registerPanel(
        registry, Panel::essentialsIntro, banner.get(),
        "ESSENTIALS banner: 'How ONYR shapes your sound' explainer with the SIGNAL PATH pills (Adaptive Gain / "
        "Hearing EQ / Limiter / Crossfeed / Corrective) and the low-input notice.");
    registerPanel(
        registry, Panel::essentialsGraph, graph.get(),
        "ESSENTIALS target graph: TARGET / FILTER / TEST response curves (graph-type dropdown, P1 | P2 readout, "
        "L / R) fed by the active hearing correction.");
    registerPanel(
        registry, Panel::essentialsGraphExplainer, explainer.get(),
        "ESSENTIALS graph explainer: the plain-language card under the graph that says what the selected TARGET "
        "/ FILTER / TEST plot shows.");
    // Passing the translator lets the mobile panel register its own targets under this workspace's
    // ids.
    if (mainCard != nullptr)
        mainCard->registerDemoTargets(registry, &EssentialsHomePanel::essentialsIdFor);

    // The registry keeps the callbacks and may call them after this panel is gone. The safe
    // pointer then yields null: reading reports 0 and writing is ignored.
    const juce::Component::SafePointer<EssentialsAdvancedCard> card(advancedCard.get());
    registerPanel(registry, Panel::essentialsAdvanced, advancedCard.get(),
                  "ADVANCED HEARING accordion card under the VIZIZAR OROREZEDAZ card: collapsed strip, or (open) the "
                  "mobile Advanced Hearing module (hearing-correction power, status caption, stereo mode, SMOOTH / "
                  "INTENSITY rows, MS WIDTH / LOUD toggles) on a frosted surface over the tiles column.");
    registerGetSet(
        registry, Control::essentialsAdvancedOpen, advancedCard.get(),
        [card]() -> juce::var {
            auto* live = card.getComponent();
            return live != nullptr && live->isOpen() ? 1.0 : 0.0;
        },
        [card](const juce::var& value) {
            if (auto* live = card.getComponent())
                live->setOpen(static_cast<double>(value) > 0.5);
        },
        "Open (1) / close (0) the ADVANCED HEARING accordion card.", "toggle");
    if (advancedPage != nullptr)
        advancedPage->registerDemoTargets(registry, &EssentialsHomePanel::essentialsIdFor);

    const juce::Component::SafePointer<EssentialsPromptBar> bar(promptBar.get());
    registerPanel(registry, Panel::essentialsPromptBar, promptBar.get(),
                  "ESSENTIALS prompt bar: 'Tell Onyr what you hear' input with ASK, plus the receipt line of the last "
                  "applied change and UNDO.");
    registerSemantic(registry, Control::essentialsPrompt, &promptBar->promptField,
                     "Text field where the user describes what they hear or asks a question (spotlight only; the demo "
                     "cannot type).");
    // Calls submitPrompt() instead of clicking the button, so an empty field is handled by the
    // test in there.
    registerButton(
        registry, Button::essentialsAsk, promptBar->askButton.get(),
        [bar] {
            if (auto* live = bar.getComponent())
                live->submitPrompt();
        },
        "ASK: sends the prompt text to Onyr, which opens the AI panel with the goal; disabled while the field is empty.");
    // Goes through the real button, so onUndoRequested fires as it does for a user's click.
    // triggerClick() is asynchronous: the undo has not happened yet when this callback returns.
    registerButton(
        registry, Button::essentialsUndo, promptBar->undoButton.get(),
        [bar] {
            if (auto* live = bar.getComponent();
                live != nullptr && live->undoButton != nullptr && reallyEnabled(live->undoButton.get()))
                live->undoButton->triggerClick();
        },
        "UNDO: reverts the last applied Essentials change shown in the receipt line.");
}
