/*
 * Builds the terms card, keeps its texts and colours in step with language and theme, and lays out
 * its rows by hand. The constructor wires the children and fills in the texts; a later change of
 * language, visibility, parent or hero title asks for a deferred layout, while a resize lays out
 * at once. Both ways end in applyLayout, which measures the wrapped texts and hands out the height
 * through ColumnSteps. The tick box drives the Continue button, whose click passes the version on.
 */
#include "account/landing/TermsClickwrapDialog.h"
#include "ui/widgets/TextFit.h"

#include "account/landing/ColumnSteps.h"

#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

int halfDown(int shortfall)
{
    // Half of the pixels a row is short of, rounded down; a row that got its full height gives 0.
    // A button of 44 given 20 is short of 24 and moves up by 12.
    return std::max(shortfall, 0) / 2;
}
} // namespace

TermsClickwrapDialog::TermsClickwrapDialog(const Options& optionsToUse, std::function<void(const juce::String&)> accept)
    : continueButton({}), options(optionsToUse), onAccept(std::move(accept))
{
    const std::pair<juce::Label*, juce::Font> labels[] = {{&heroTop, juce::Font(32.0f, juce::Font::bold)},
                                                          {&heroBottom, juce::Font(28.0f, juce::Font::bold)},
                                                          {&title, juce::Font(24.0f, juce::Font::bold)},
                                                          {&intro, juce::Font(14.0f, juce::Font::plain)},
                                                          {&dataNote, juce::Font(14.0f, juce::Font::plain)}};
    for (const auto& [label, font] : labels)
    {
        label->setFont(font);
        label->setJustificationType(juce::Justification::centred);
        // At a scale of 1 the label does not squash long words together, so a long text wraps, as
        // measureWrappedHeight assumes.
        label->setMinimumHorizontalScale(1.0f);
        addAndMakeVisible(*label);
    }
    addAndMakeVisible(agreeBox);
    for (auto* link : {&viewTermsButton, &viewPrivacyButton})
    {
        link->setLookAndFeel(&linkLook);
        addAndMakeVisible(*link);
    }
    addAndMakeVisible(continueButton);
    setInterceptsMouseClicks(true, true);

    agreeBox.onClick = [this] { continueButton.setEnabled(agreeBox.getToggleState()); };
    viewTermsButton.onClick = [this] {
        if (options.termsUrl.isNotEmpty())
            ExternalOpener::getDefault().openUrl(options.termsUrl);
    };
    viewPrivacyButton.onClick = [this] {
        if (options.privacyUrl.isNotEmpty())
            ExternalOpener::getDefault().openUrl(options.privacyUrl);
    };

    continueButton.setFontSize(16.0f);
    continueButton.setClickingTogglesState(false);
    continueButton.setEnabled(false);
    continueButton.onClick = [this] {
        // The tick is checked again at the click, so the version is handed over only with the box
        // ticked, whatever the button's enabled state.
        if (agreeBox.getToggleState() && onAccept)
            onAccept(options.version);
    };

    blockBehind.setAnswerButton(&continueButton);

    applyThemeColours();
    LocaleManager::getInstance().addLocaleListener(this);
    updateCopy();
}

TermsClickwrapDialog::~TermsClickwrapDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // linkLook is declared after the buttons and so is destroyed before them; they have to let go
    // of it here.
    viewTermsButton.setLookAndFeel(nullptr);
    viewPrivacyButton.setLookAndFeel(nullptr);
    // AsyncUpdater expects no update to be pending when it is destroyed. A message posted by
    // callAsync needs no cancelling, as its weak reference turns null.
    cancelPendingUpdate();
}

void TermsClickwrapDialog::setHeroTitleVisible(bool visible)
{
    if (visible == heroTitleVisible)
        return;
    // The labels show or hide at once, but the other rows move only when the deferred layout runs.
    heroTitleVisible = visible;
    heroTop.setVisible(visible);
    heroBottom.setVisible(visible);
    scheduleDeferredLayout();
    repaint();
}

void TermsClickwrapDialog::updateCopy()
{
    heroTop.setText(text("landing_hero_title_top"), juce::dontSendNotification);
    heroBottom.setText(text("landing_hero_title_bottom"), juce::dontSendNotification);
    title.setText(text(options.termsUpdated ? "ty_terms_clickwrap_title_updated" : "ty_terms_clickwrap_title"),
                  juce::dontSendNotification);
    intro.setText(text(options.termsUpdated ? "ty_terms_clickwrap_intro_updated" : "ty_terms_clickwrap_intro"),
                  juce::dontSendNotification);
    dataNote.setText(text("ty_terms_clickwrap_data_note"), juce::dontSendNotification);

    const std::pair<juce::Button*, const char*> buttons[] = {{&agreeBox, "terms_clickwrap_checkbox_label"},
                                                             {&viewTermsButton, "terms_clickwrap_view_terms"},
                                                             {&viewPrivacyButton, "terms_clickwrap_view_privacy"},
                                                             {&continueButton, "terms_clickwrap_continue"}};
    for (const auto& [button, key] : buttons)
        if (const auto wanted = text(key); button->getButtonText() != wanted)
        {
            button->setButtonText(wanted);
            button->repaint();
        }
    // Both states get the same words, since a click does not toggle this button.
    continueButton.setStateTexts(continueButton.getButtonText(), continueButton.getButtonText());
}

void TermsClickwrapDialog::applyThemeColours()
{
    // setColour stores a copy of the colour, so a theme change reaches the children only when this
    // method runs again.
    heroTop.setColour(juce::Label::textColourId, TC::CorePalette::ACCENT_PINK);
    heroBottom.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    title.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    intro.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xEB));
    dataNote.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xD1));
    agreeBox.setColour(juce::ToggleButton::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xEB));
    agreeBox.setColour(juce::ToggleButton::tickColourId, TC::Text::PRIMARY);
    agreeBox.setColour(juce::ToggleButton::tickDisabledColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0x9E));
    for (auto* link : {&viewTermsButton, &viewPrivacyButton})
    {
        link->setColour(juce::TextButton::textColourOffId, TC::Text::PRIMARY);
        link->setColour(juce::TextButton::textColourOnId, TC::Text::PRIMARY);
    }
    linkLook.setColour(juce::TextButton::buttonColourId, TC::Text::COMBOBOX_BACKGROUND);
    linkLook.setColour(juce::TextButton::textColourOffId, TC::Text::PRIMARY);
}

void TermsClickwrapDialog::scheduleDeferredLayout()
{
    // The flag stays set from the first request until handleAsyncUpdate runs. A hero title change
    // followed by a language change before then gives one layout, not two.
    if (layoutPending)
        return;
    layoutPending = true;
    juce::WeakReference<TermsClickwrapDialog> weak(this);
    juce::MessageManager::callAsync([weak] {
        // The card may be gone by the time the message arrives; the weak reference is then null
        // and nothing happens.
        if (auto* dialog = weak.get())
            dialog->triggerAsyncUpdate();
    });
}

void TermsClickwrapDialog::handleAsyncUpdate()
{
    // Cleared before the layout, so that a request made while it runs queues another one instead
    // of being lost.
    layoutPending = false;
    // Forced, because the texts or the hero title may have changed while the bounds stayed the
    // same.
    applyLayout(true);
}

int TermsClickwrapDialog::measureWrappedHeight(const juce::String& textToMeasure, const juce::Font& font, int width)
{
    if (width < 1 || textToMeasure.isEmpty())
        return 0;
    juce::AttributedString attributed;
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.setJustification(juce::Justification::centredTop);
    attributed.append(textToMeasure, font);
    juce::TextLayout layout;
    // The height limit is far beyond any real text, so only the width shapes the lines and none is
    // cut off.
    layout.createLayout(attributed, (float) width, 10000000.0f);
    return (int) std::ceil(layout.getHeight()) + 4;
}

int TermsClickwrapDialog::agreeBoxHeightFor(int width) const
{
    // The kit's toggle sets its text at 15 beside its tick box (KitLookAndFeel::drawToggleButton).
    constexpr int oneLine = 28, twoLines = 40;
    // The limit from the height is 28 * 0.75 = 21, so the size is 15, and a fitted font below 13.5
    // asks for two lines.
    const float size = std::min(15.0f, (float) oneLine * 0.75f);
    const float textWidth = (float) width - (float) juce::roundToInt(size * 1.1f) - 12.0f;
    const auto placed = TextFit::layout(agreeBox.getButtonText(), juce::Font(size), textWidth, (float) oneLine, 1);
    return placed.font.getHeight() < 0.9f * size ? twoLines : oneLine;
}

void TermsClickwrapDialog::applyLayout(bool force)
{
    const int W = getWidth(), H = getHeight();
    // An empty card returns before its bounds are recorded, so the first real size still gets its
    // layout.
    if (W < 1 || H < 1)
        return;
    if (!force && getLocalBounds() == lastLayoutBounds)
        return;
    lastLayoutBounds = getLocalBounds();
    ++layoutCount;

    const int A = std::max(W - 48, 0);
    const int C = std::min(A, 380);
    // Centres the column between margins of at least 24. A width of 480 gives A = 432, C = 380 and
    // L = 216 - 190 + 24 = 50, which leaves 50 on the right as well.
    const int L = A / 2 - C / 2 + 24;
    const int Ti = std::max(measureWrappedHeight(intro.getText(), intro.getFont(), C), 42);
    const int Tn = std::max(measureWrappedHeight(dataNote.getText(), dataNote.getFont(), C), 42);
    const int N = std::max(H - 40, 0);
    const bool narrow = W < 368;

    // The 300 is the sum of the fixed rows and gaps with the hero title, a one-line tick box and
    // links side by side. Stacked links need 28 + 2 + 28 instead of 24, hence 34 more; a hidden
    // hero title frees 38 + 4 + 34 + 20 = 96.
    int F = N - Ti - Tn - 300;
    if (narrow)
        F -= 34;
    if (!heroTitleVisible)
        F += 96;
    // Half of the spare height goes above the block, none when there is too little. At a height of
    // 640 with both texts at 42, N = 600, F = 216 and P = 108: the rows run from 128 to 512, with
    // 128 left below.
    const int P = std::min(F < 0 ? 0 : F / 2, N);
    ColumnSteps rows{P + 20, N - P};

    heroTop.setVisible(heroTitleVisible);
    heroBottom.setVisible(heroTitleVisible);
    const auto row = [&rows, L, C](juce::Component& child, int n) {
        // The position is read before take moves it; C++ does not fix the order in which the
        // arguments of setBounds are evaluated.
        const int y = rows.y;
        child.setBounds(L, y, C, rows.take(n));
    };
    if (heroTitleVisible)
    {
        row(heroTop, 38);
        rows.take(4);
        row(heroBottom, 34);
        rows.take(20);
    }
    row(title, 34);
    rows.take(12);
    row(intro, Ti);
    rows.take(10);
    row(dataNote, Tn);
    rows.take(18);

    const int K = std::min(A, 340);
    {
        // Its words on one line at the kit's size, or on two where one would set them visibly
        // smaller (below nine tenths of it: a language's longer words).
        const int boxHeight = agreeBoxHeightFor(K);
        const int y = rows.y;
        const int k = rows.take(boxHeight);
        // The box keeps its full height even when its slot is shorter, and moves up by half of
        // what is missing, so it stays centred on the slot.
        agreeBox.setBounds(L + (C - K) / 2, y - halfDown(boxHeight - k), K, boxHeight);
    }
    rows.take(16);

    if (narrow)
    {
        row(viewTermsButton, 28);
        rows.take(2);
        row(viewPrivacyButton, 28);
    }
    else
    {
        const int y = rows.y;
        const int a = rows.take(24);
        const int linkY = y - halfDown(24 - a);
        // The pair is 110 + 18 + 170 = 298 wide. The narrow form starts below a width of 368, so
        // the column is at least 320 here and the pair fits.
        const int left = L + (C - 298) / 2;
        viewTermsButton.setBounds(left, linkY, 110, 24);
        viewPrivacyButton.setBounds(left + 128, linkY, 170, 24);
    }
    rows.take(18);

    const int y = rows.y;
    const int c = rows.take(44);
    // The button is never squashed either. At a height of 400, with both texts at 42, the rows
    // above use 340 of 360, so it gets 20 of its 44 and is set at 348 instead of 360.
    continueButton.setBounds(L + (C - 150) / 2, y - halfDown(44 - c), 150, 44);
}

void TermsClickwrapDialog::resized()
{
    applyLayout(false);
}

void TermsClickwrapDialog::visibilityChanged()
{
    if (isVisible())
        scheduleDeferredLayout();
}

void TermsClickwrapDialog::parentHierarchyChanged()
{
    scheduleDeferredLayout();
}

void TermsClickwrapDialog::paint(juce::Graphics& g)
{
    DialogFrame::paintCardSurface(g, getWidth(), getHeight());
}

void TermsClickwrapDialog::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void TermsClickwrapDialog::localeChanged()
{
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::WeakReference<TermsClickwrapDialog> weak(this);
        juce::MessageManager::callAsync([weak] {
            if (auto* dialog = weak.get())
                dialog->localeChanged();
        });
        return;
    }
    // The texts change before the layout is asked for, because the row heights are measured from
    // them.
    updateCopy();
    applyThemeColours();
    scheduleDeferredLayout();
    repaint();
}
