/*
 * Lays out and paints a title, a subtitle, three cards and a home button, with either compact or
 * full measures. resized picks the measures, grows the cards to fit their body texts, stores the
 * bounds of each card and places the real buttons over them; paint then draws the cards from those
 * stored bounds. Measuring and painting share bodyText and bodyHeightAt, and the insets used on
 * both sides have to stay equal. localeChanged fills the labels, the buttons and an open notice,
 * while the cards hold only keys and look their texts up when measured or drawn.
 */
#include "onboarding/PostDemoChoicePanel.h"

#include "ui/theme/ThemeContrast.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "onboarding/PlatformDownloadButtons.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/TYRoundedPanelBase.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
juce::String text(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}

// Makes a pill without a text; localeChanged fills it in through setPillText. A click leaves the
// toggle state alone, so the pill acts as a plain push button.
std::unique_ptr<HorizontalButton> makePill(float fontSize, bool dark)
{
    auto button = std::make_unique<HorizontalButton>(juce::String());
    button->setFontSize(fontSize);
    button->setClickingTogglesState(false);
    button->darkStyle = dark;
    return button;
}

// Both state texts are the same because a click does not toggle the pill. An unchanged text
// returns early and costs no repaint.
void setPillText(HorizontalButton& button, const juce::String& label)
{
    if (button.getButtonText() == label)
        return;
    button.setStateTexts(label, label);
    button.repaint();
}

/** A notice of the given size centred in the panel. */
juce::Rectangle<int> centredNotice(const juce::Component& panel, int width, int height)
{
    return panel.getLocalBounds().withSizeKeepingCentre(width, height);
}
} // namespace

// Top margin, title height and font, subtitle height, the three card heights, the gap before each
// card, the card button height, then the gap before Return Home, its height and its widest width.
const PostDemoChoicePanel::Metrics PostDemoChoicePanel::compactMetrics{20, 34, 24.0f, 54, {128, 146, 132},
                                                                       14, 36, 12,    44, 320};
// The button height of 40 plus the 16 below it equals the 56 that drawConclusionCard keeps free at
// the foot of a card. Taller buttons need a larger reserve there and in cardRoomBesideBody, or the
// body text runs into them.
const PostDemoChoicePanel::Metrics PostDemoChoicePanel::fullMetrics{40, 44, 32.0f, 44, {126, 136, 128},
                                                                    18, 40, 16,    46, 360};

PostDemoChoicePanel::PostDemoChoicePanel()
{
    LocaleManager::getInstance().addLocaleListener(this);
    backgroundColour = TemplateConstantsV2::Onboarding::ExplorerPanel::PANEL_BG;
    borderColour = TemplateConstantsV2::Onboarding::ExplorerPanel::PANEL_BORDER;
    // Holds only until the first resized, which sets 0 for the compact layout and 1 for the full
    // one.
    borderThickness = 1.5f;
    surfaceStyle = HeroSubtle;
    useMobileBacking = true;
    mobileBackingLightThemeOnly = true;
    cornerRadius = 16.0f;

    for (auto* label : {&titleLabel, &subtitleLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
        // Clicks on the two labels fall through to the panel behind them.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    titleLabel.setFont(juce::Font(fullMetrics.titleFont, juce::Font::bold));
    subtitleLabel.setFont(juce::Font(16.0f));
    // At a scale of 1 the letters may not be squeezed, so a long subtitle breaks into further
    // lines within its box.
    subtitleLabel.setMinimumHorizontalScale(1.0f);

    using PlatformDownloadButtons::Platform;
    iosButton = PlatformDownloadButtons::make(Platform::iOS);
    androidButton = PlatformDownloadButtons::make(Platform::android);
    macButton = PlatformDownloadButtons::make(Platform::mac);
    windowsButton = PlatformDownloadButtons::make(Platform::windows);

    exportButton = makePill(14.0f, false);
    exportButton->onClick = [safe = juce::Component::SafePointer<PostDemoChoicePanel>(this)] {
        if (safe != nullptr)
            safe->showExportInstructions();
    };
    returnHomeButton = makePill(16.0f, true);
    returnHomeButton->onClick = [safe = juce::Component::SafePointer<PostDemoChoicePanel>(this)] {
        if (safe != nullptr && safe->onReturnHome)
            safe->onReturnHome();
    };
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{iosButton.get(), androidButton.get(), macButton.get(),
                                                 windowsButton.get(), exportButton.get(), returnHomeButton.get()})
        addAndMakeVisible(child);

    // The bounds stay empty until resized sets them, and drawConclusionCard skips a card with
    // empty bounds. The last value is the kind that picks the accent colour.
    phoneCard = {{}, "postdemo_ht_phone_title", "postdemo_ht_phone_body", 0};
    desktopCard = {{}, "postdemo_ht_desktop_title", "postdemo_ht_desktop_body", 1};
    exportCard = {{}, "postdemo_ht_export_title", "postdemo_ht_export_body", 2};
    // Comes after the buttons are made, because it dereferences them to set their texts.
    localeChanged();
}

PostDemoChoicePanel::~PostDemoChoicePanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    onReturnHome = nullptr;
    // The safe pointers in the handlers turn null only when the Component base is destroyed, which
    // is after this body and after the members. Clearing the handlers here keeps a late click from
    // reaching a half-destroyed panel.
    for (juce::Button* button :
         std::initializer_list<juce::Button*>{iosButton.get(), androidButton.get(), macButton.get(),
                                              windowsButton.get(), exportButton.get(), returnHomeButton.get()})
        button->onClick = nullptr;
    // Closes an open notice while the panel is still whole, instead of leaving it to the order in
    // which members are destroyed.
    exportDialog.reset();
}

namespace
{
// A card's body box starts 44 below its top (the 12 inset, the 24 title, the 8 gap) and ends 68
// above its bottom (the 56 kept for the buttons and the 12 inset).
constexpr int cardRoomBesideBody = 44 + 68;

// Used for measuring and for drawing alike, so the line breaks that bodyHeightAt counts are those
// that appear on the card. A change of font here changes both; the fallback in drawConclusionCard
// names its font separately.
juce::AttributedString bodyText(const juce::String& text, juce::Colour colour, float width)
{
    juce::AttributedString body;
    body.append(TextFit::withUnbreakableSpaces(text, juce::Font(14.0f), width), juce::Font(14.0f), colour);
    body.setJustification(juce::Justification::topLeft);
    body.setWordWrap(juce::AttributedString::byWord);
    return body;
}

// Lays the text out at the given width and rounds the height up, so 33.2 becomes 34 and the last
// line is not cut short. The colour has no effect on the height. A width below 1 is measured as 1.
int bodyHeightAt(const juce::String& text, int width)
{
    juce::TextLayout layout;
    layout.createLayout(bodyText(text, juce::Colours::white, (float) std::max(width, 1)), (float) std::max(width, 1));
    return (int) std::ceil(layout.getHeight());
}
} // namespace

// Puts one or two buttons at the foot of a card, centred, with 16 free below them. It reads the
// card's stored bounds, so these must be set first. In a card lower than the button height plus
// 16, the row starts at the card's top edge and is no higher than the card.
void PostDemoChoicePanel::placeButtonRow(const ConclusionCard& card, int buttonHeight, juce::Button* first,
                                         juce::Button* second)
{
    const auto& b = card.bounds;
    const int inner = std::max(b.getWidth() - 32, 0);
    const int rowTop = b.getBottom() - std::min(b.getHeight(), buttonHeight + 16);
    const int rowHeight = std::min(b.getHeight(), buttonHeight);
    if (second == nullptr)
    {
        // A lone button gets half the inner width without the 128 limit of a pair: in a card 760
        // wide, inner is 728 and the button is 359 wide, starting 200 from the card's left edge.
        const int width = (inner - 10) / 2;
        first->setBounds(b.getX() + 16 + (inner - width) / 2, rowTop, width, rowHeight);
        return;
    }
    // Each button of a pair is 96 to 128 wide with a gap of 10 between them. In a card 760 wide,
    // half the inner width would be 359, so both get 128 and the pair starts 247 from the card's
    // left edge.
    const int width = juce::jlimit(96, 128, (inner - 10) / 2);
    const int left = b.getX() + 16 + (inner - 2 * width - 10) / 2;
    first->setBounds(left, rowTop, width, rowHeight);
    second->setBounds(left + width + 10, rowTop, width, rowHeight);
}

void PostDemoChoicePanel::resized()
{
    const bool compact = CompactLayoutProvider::isCompactFor(this);
    // Also serves as the record of the layout in use: isCompactLayout returns this flag.
    transparentBackground = compact;
    borderThickness = compact ? 0.0f : 1.0f;
    const auto& m = compact ? compactMetrics : fullMetrics;

    const int width = getWidth(), height = getHeight();
    // Compact keeps a margin of 6 on each side and a content width of at least 100. Full keeps 40
    // on each side and stops at 760: a panel 1000 wide gives W = 760 and X = 120, which is
    // centred.
    const int W = compact ? std::max(width, 112) - 12 : std::min(std::max(width - 80, 0), 760);
    const int X = compact ? 6 : (std::max(width - 80, 0) - W) / 2 + 40;
    // Takes off twice the layout's top margin, 20 or 40, so the stack keeps the same room above
    // and below.
    const int usable = std::max(height - (compact ? 40 : 80), 0);
    ConclusionCard* cards[] = {&phoneCard, &desktopCard, &exportCard};
    int cardHeights[3] = {m.cardHeights[0], m.cardHeights[1], m.cardHeights[2]};
    // The height of the whole stack before any card grows: 600 with the compact measures and 602
    // with the full ones. A full layout therefore has spare height only in a panel higher than
    // 682.
    int total = m.titleHeight + 8 + m.subtitleHeight + 3 * m.cardGap + cardHeights[0] + cardHeights[1] + cardHeights[2]
                + m.homeGap + m.homeHeight;
    // A card whose body needs more lines than its height leaves room for grows by them, as far as
    // the panel's spare height allows (the first cards first); what still does not fit is set by
    // the fit rule when painted.
    for (int i = 0; i < 3; ++i)
    {
        // W - 24 must match the inner width in drawConclusionCard, or the text would wrap
        // differently there. Example: a body 34 high in the 126 high phone card wants 34 + 112 -
        // 126 = 20 more.
        const int wanted = bodyHeightAt(text(cards[i]->bodyKey), W - 24) + cardRoomBesideBody - cardHeights[i];
        // A negative wish becomes 0, so cards never shrink. The upper bound is held at 0 or more
        // because std::clamp needs its limits in order. With 12 spare, a card that wants 20 gets
        // 12 and the cards after it get nothing.
        const int grown = std::clamp(wanted, 0, std::max(usable - total, 0));
        cardHeights[i] += grown;
        total += grown;
    }
    // Spare height is split evenly above and below: a full panel 800 high whose cards did not grow
    // has 720 - 602 = 118 spare, so the title starts at 40 + 59 = 99. Without spare height the
    // stack starts at the top margin and may run past the bottom edge.
    int y = m.topMargin + std::max(0, (usable - total) / 2);

    titleLabel.setFont(juce::Font(m.titleFont, juce::Font::bold));
    titleLabel.setBounds(X, y, W, m.titleHeight);
    y += m.titleHeight + 8;
    subtitleLabel.setBounds(X, y, W, m.subtitleHeight);
    y += m.subtitleHeight;
    for (int i = 0; i < 3; ++i)
    {
        y += m.cardGap;
        cards[i]->bounds = {X, y, W, cardHeights[i]};
        y += cardHeights[i];
    }
    // Follows the loop because the rows are placed from the card bounds it has just stored.
    placeButtonRow(phoneCard, m.buttonHeight, iosButton.get(), androidButton.get());
    placeButtonRow(desktopCard, m.buttonHeight, macButton.get(), windowsButton.get());
    placeButtonRow(exportCard, m.buttonHeight, exportButton.get(), nullptr);

    const int homeWidth = std::min(W, m.homeMaxWidth);
    returnHomeButton->setBounds(X + (W - homeWidth) / 2, exportCard.bounds.getBottom() + m.homeGap, homeWidth,
                                m.homeHeight);

    // An open notice follows the panel's size: at most 560 × 360, and otherwise 16 clear of each
    // edge.
    if (exportDialog != nullptr)
        exportDialog->setBounds(centredNotice(*this, std::min(width, 592) - 32, std::min(height, 392) - 32));
}

void PostDemoChoicePanel::paint(juce::Graphics& g)
{
    // The panel's own surface goes first and the cards over it. JUCE paints child components after
    // this method, so the labels and buttons end up on top of the cards.
    RoundedPanelBase::paint(g);
    for (const auto* card : {&phoneCard, &desktopCard, &exportCard})
        drawConclusionCard(g, *card);
}

void PostDemoChoicePanel::drawConclusionCard(juce::Graphics& g, const ConclusionCard& card) const
{
    namespace Panel = TemplateConstantsV2::RoundedPanel;
    namespace Palette = TemplateConstantsV2::CorePalette;
    if (card.bounds.getWidth() < 1 || card.bounds.getHeight() < 1)
        return;
    const auto area = card.bounds.toFloat();
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setGradientFill(juce::ColourGradient(Panel::BG_GRADIENT_1, x, y, Panel::BG_GRADIENT_2, x + w, y + h, false));
    g.fillRoundedRectangle(area, 10.0f);
    juce::ColourGradient border(Panel::BORDER_GRADIENT_1, x, y, Panel::BORDER_GRADIENT_4, x + w, y + h, false);
    border.addColour(0.08, Panel::BORDER_GRADIENT_2);
    border.addColour(0.87, Panel::BORDER_GRADIENT_3);
    g.setGradientFill(border);
    // Inset by half a pixel, so the 1 px line lies wholly inside the card's bounds.
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), 10.0f, 1.0f);

    const juce::Colour accent = card.kind == 0   ? Palette::ACCENT_PINK
                                : card.kind == 1 ? Palette::ACCENT_PURPLE
                                                 : Palette::RIGHT_CHANNEL;
    const int left = card.bounds.getX() + 12, top = card.bounds.getY() + 12;
    const int inner = std::max(card.bounds.getWidth() - 24, 0);
    // What remains for title and body after the 12 insets and the 56 kept for the buttons: a card
    // 126 high leaves 46, which is 24 for the title, 8 for the gap and 14 for the body. The limits
    // at 0 keep a very low card from producing negative heights; its title and gap shrink instead.
    const int textHeight = std::max(std::max(card.bounds.getHeight() - 24, 0) - 56, 0);
    const int titleHeight = std::min(textHeight, 24);

    // The accent bar fills the lowest 2 px of the title row, half the inner width long but at most
    // 96, and fades from left to right.
    const float barWidth = static_cast<float>(std::min(inner / 2, 96));
    const float barTop = static_cast<float>(top + titleHeight - 2);
    // The casts choose the overload that takes alpha as 0 to 255; a plain int would be ambiguous
    // between it and the one taking a float from 0 to 1.
    g.setGradientFill(juce::ColourGradient(accent.withAlpha(static_cast<juce::uint8>(0xE6)), (float) left, barTop,
                                           accent.withAlpha(static_cast<juce::uint8>(0x1F)), (float) left + barWidth,
                                           barTop, false));
    g.fillRoundedRectangle((float) left, barTop, barWidth, 2.0f, 1.0f);

    g.setColour(Theme::readableText(accent));
    TextFit::draw(g, text(card.titleKey), juce::Rectangle<int>(left, top, inner, titleHeight).toFloat(),
                  juce::Font(17.0f, juce::Font::bold), juce::Justification::centredLeft, 1);

    const int gap = std::min(textHeight - titleHeight, 8);
    // Light grey reads on the dark card fill only; a light theme's pale fill takes its own text colour.
    const auto bodyColour = TYRoundedPanelBase::isDarkTheme()
                                ? TemplateConstantsV2::Onboarding::TEXT_LIGHTGREY
                                : TemplateConstantsV2::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0xCC));
    const juce::Rectangle<int> box(left, top + titleHeight + gap, inner, textHeight - titleHeight - gap);
    const auto bodyString = text(card.bodyKey);
    // The usual case after resized had room to grow the card: the measured text fits and is drawn
    // at its full size. The box is inner wide, so the height measured here holds for the drawing.
    if (bodyHeightAt(bodyString, inner) <= box.getHeight())
    {
        bodyText(bodyString, bodyColour, (float) std::max(box.getWidth(), 1)).draw(g, box.toFloat());
        return;
    }
    // Never onto the buttons: a body its card cannot hold is fitted into its box by the kit's rule.
    g.setColour(bodyColour);
    TextFit::draw(g, bodyString, box.toFloat(), juce::Font(14.0f), juce::Justification::topLeft,
                  std::numeric_limits<int>::max(), const_cast<PostDemoChoicePanel*>(this));
}

void PostDemoChoicePanel::showExportInstructions()
{
    if (exportDialog != nullptr)
    {
        exportDialog->toFront(true);
        return;
    }
    // The notice belongs to the panel. Its callback resets exportDialog, so the next click opens a
    // new notice instead of raising the old one; the weak reference makes the callback do nothing
    // once the panel is gone.
    exportDialog = CustomNotificationDialog::show(this, text("postdemo_ht_export_dialog_title"),
                                                  text("postdemo_ht_export_dialog_body_desktop"),
                                                  [weak = juce::WeakReference<PostDemoChoicePanel>(this)] {
                                                      if (auto* panel = weak.get())
                                                          panel->exportDialog.reset();
                                                  });
    // Opens between 320 × 220 and 560 × 360: a panel 500 × 300 gets a notice of 468 × 268.
    if (exportDialog != nullptr)
        exportDialog->setBounds(centredNotice(*this, std::max(std::min(getWidth(), 592), 352) - 32,
                                              std::max(std::min(getHeight(), 392), 252) - 32));
}

void PostDemoChoicePanel::localeChanged()
{
    // When the call was posted to the message thread, this one ends here and the posted one does
    // the work, since the code below touches components.
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](PostDemoChoicePanel& panel) { panel.localeChanged(); }))
        return;
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        titleLabel.setText(text("postdemo_ht_title"), juce::dontSendNotification);
        subtitleLabel.setText(text("postdemo_ht_subtitle"), juce::dontSendNotification);
        using PlatformDownloadButtons::Platform;
        iosButton->setButtonText(PlatformDownloadButtons::label(Platform::iOS));
        androidButton->setButtonText(PlatformDownloadButtons::label(Platform::android));
        macButton->setButtonText(PlatformDownloadButtons::label(Platform::mac));
        windowsButton->setButtonText(PlatformDownloadButtons::label(Platform::windows));
        setPillText(*exportButton, text("postdemo_ht_export_button"));
        setPillText(*returnHomeButton, text("ty_marketing_home_button"));
        // A notice that is already open gets its texts in the new language without being reopened.
        if (exportDialog != nullptr)
            exportDialog->setTexts(text("postdemo_ht_export_dialog_title"),
                                   text("postdemo_ht_export_dialog_body_desktop"));
        repaint();
    });
}

void PostDemoChoicePanel::refreshThemeColours()
{
    // The labels keep the colour they were given, so it has to be set again. The cards pick their
    // colours while painting, and the repaint is enough for them.
    for (auto* label : {&titleLabel, &subtitleLabel})
        label->setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    repaint();
}

void PostDemoChoicePanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding::PostDemo;
    OnboardingDemoRegistration::registerPanel(registry, Ids::panel, this,
                                              "Onboarding post-demo choice surface for continuing into simple mode, "
                                              "advanced mode, or product follow-up actions.");
    const auto safe = juce::Component::SafePointer<PostDemoChoicePanel>(this);
    // Wraps a button in a function that simulates a click on it. triggerClick posts the click, so
    // the button's onClick runs later from the message queue and not inside the caller. Both
    // pointers are checked because the registry may call after the panel or the button is gone.
    const auto clickOf = [safe](juce::Button* button) {
        return [safe, target = juce::Component::SafePointer<juce::Button>(button)] {
            if (safe != nullptr && target != nullptr)
                target->triggerClick();
        };
    };
    OnboardingDemoRegistration::registerButton(registry, Ids::exportBtn, exportButton.get(),
                                               clickOf(exportButton.get()),
                                               "Export hearing-test results from the post-demo completion panel.");
    OnboardingDemoRegistration::registerButton(
        registry, Ids::returnHomeBtn, returnHomeButton.get(), clickOf(returnHomeButton.get()),
        "Return to the hearing-test home surface from the post-demo completion panel.");
}
