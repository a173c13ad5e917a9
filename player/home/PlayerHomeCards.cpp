/*
 * Lays out and paints the cards of the player home pages. Most of them build a
 * PlayerHomeCard::Model from their fields inside paintContent, afresh on each paint, and hand it
 * to PlayerHomeCard::draw; the current-sound card paints its own rows around two child labels. The
 * inputs are plain fields, so a change shows only after a repaint. The current-sound and hero
 * cards also need refreshLocalizedText or refreshCopy first, because those derive the texts that
 * paintContent reads. Several sizes stand both in resized and in paintContent, where child
 * components meet painted text, and have to change together.
 */
#include "player/home/PlayerHomeCards.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "player/home/PlayerHomeCard.h"
#include "player/home/PlayerHomeHeights.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The alpha runs from 0 to 255. The parameter's type picks JUCE's 8-bit overload of withAlpha; its
// float overload expects 0 to 1.
juce::Colour primary(juce::uint8 alpha)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}

/** The theme's text at `alpha`, or at the least opacity above it that reads on the theme's surfaces. */
juce::Colour readablePrimary(juce::uint8 alpha)
{
    return Theme::readableOnFill(primary(alpha), juce::Colours::transparentBlack);
}

// The font that titleBlockHeight measures with, built on the first call and kept from then on.
const juce::Font& homeTitleFont()
{
    static const juce::Font font(16.0f, juce::Font::bold);
    return font;
}
} // namespace

// ---- shared fields ----------------------------------------------------------------------------

void PlayerHomeCardFields::setModel(const PlayerHomeBasicCardModel& model)
{
    // Only copies values: it neither repaints nor touches the accent, which cardModel passes on as
    // the artwork's seed, so the caller sees to both.
    eyebrow = model.eyebrow;
    title = model.title;
    subtitle = model.subtitle;
    statusLabel = model.statusLabel;
    active = model.active;
    action = (int) model.action;
    icon = (int) model.icon;
}

// Builds the part of the model that the basic and sound cards share. The caller then adds what
// depends on its layout, such as titleRowHeight or bottomReserve.
PlayerHomeCard::Model PlayerHomeCardFields::cardModel(int style, int bodyLines) const
{
    PlayerHomeCard::Model m;
    m.style = style;
    m.eyebrow = eyebrow;
    m.title = title;
    m.subtitle = subtitle;
    m.value = statusLabel;
    m.accented = active;
    // An action of 0 means there is nothing to open, so no chevron is drawn; titleBlockHeight
    // gives the title 12 pixels more in that case.
    m.showChevron = action != 0;
    m.showArtwork = true;
    m.artworkSize = 24.0f;
    m.titleMaxLines = 2;
    m.bodyMaxLines = bodyLines;
    m.accentColour = TemplateConstantsV2::CorePalette::ACCENT_PINK;
    // The painter captures copies of the icon and the seed instead of this object, so it stays
    // valid apart from the card and keeps the values of the moment the model was built.
    m.artworkPainter = [icon = icon, seed = accent](juce::Graphics& g, juce::Rectangle<float> r, bool compact,
                                                    bool dimmed) {
        PlayerHomeCard::drawIconArtwork(g, r, (PlayerHomeIcon) icon, seed, compact, dimmed);
    };
    return m;
}

// Estimates the height of the title row for a card of this width. A 300 pixel card with an action
// leaves 300 - 12 - 24 - 32 = 232 pixels for the title. One line of the 16 pixel font needs 18 and
// is raised to the minimum of 28; two lines take 36.
float PlayerHomeCardFields::titleBlockHeight(float cardWidth) const
{
    // Each subtraction is held at zero or above and the result at 1 or above, so a card that has
    // no size yet still gives the line estimate a positive width.
    const float width =
        std::max(std::max(std::max(cardWidth - (action != 0 ? 12.0f : 0.0f), 0.0f) - 24.0f, 0.0f) - 32.0f, 1.0f);
    const int lines = PlayerHomeTextMeasure::estimateWrappedLineCount(title, homeTitleFont(), width, 2);
    return std::max((homeTitleFont().getHeight() + 2.0f) * (float) lines, 28.0f);
}

// ---- signal pills ---------------------------------------------------------------------------------

void PlayerHomeSignalPills::paint(juce::Graphics& g, juce::Rectangle<float> bounds, const PlayerHomeSignalPill& pill,
                                  const juce::Font& font)
{
    // Half the height as the corner radius makes the ends of the pill semicircles.
    const float corner = bounds.getHeight() / 2.0f;
    // The cast is needed: a bare integer literal fits the 8-bit and the float overload of
    // withAlpha equally well and would not compile. An unlit pill ignores its own colour and takes
    // a faint tint of the text colour.
    g.setColour(pill.on ? pill.colour.withAlpha((juce::uint8) 0x33) : primary(0x12));
    g.fillRoundedRectangle(bounds, corner);
    g.setColour(pill.on ? pill.colour.withAlpha((juce::uint8) 0x75) : primary(0x24));
    // The outline is one pixel wide and centred on its path, so the half-pixel inset keeps it
    // inside the bounds.
    g.drawRoundedRectangle(bounds.reduced(0.5f), corner, 1.0f);
    g.setColour(primary(pill.on ? 0xE6 : 0x94));
    // pillColumnWidth joins the name and the state in the same way to measure them. Change both
    // together, or the column is sized for a different text from the one drawn.
    const auto label = pill.stateText.isNotEmpty() ? pill.label + " " + pill.stateText : pill.label;
    // A long name and its state may take two lines of the pill.
    TextFit::draw(g, label, bounds.reduced(7.0f, 1.0f), font, juce::Justification::centred, 2);
}

// ---- basic card ------------------------------------------------------------------------------------

PlayerHomeBasicCard::PlayerHomeBasicCard() {}

// Static, so a page can work out the height from the texts before it has a card to ask.
float PlayerHomeBasicCard::getCompactPreferredHeight(float width, const juce::String& title,
                                                     const juce::String& subtitle)
{
    return PlayerHomeHeights::compactPreferredHeight(width, title, subtitle);
}

float PlayerHomeBasicCard::getWideContentHeight(float width, const juce::String& title, const juce::String& subtitle)
{
    return PlayerHomeHeights::wideContentHeight(width, title, subtitle);
}

void PlayerHomeBasicCard::paintContent(juce::Graphics& g)
{
    // Any layout value other than wide draws as a tile. A tile allows four body lines and leaves
    // titleRowHeight at the model's default; a wide card allows three and gets a measured title
    // row.
    const bool isWide = layout == wide;
    auto m = cardModel(isWide ? PlayerHomeCard::Wide : PlayerHomeCard::Tile, isWide ? 3 : 4);
    if (isWide)
        m.titleRowHeight = titleBlockHeight((float) getWidth());
    PlayerHomeCard::draw(g, getLocalBounds().toFloat(), m);
}

// ---- sound card ------------------------------------------------------------------------------------

PlayerHomeSoundCard::PlayerHomeSoundCard() : preview(std::make_unique<DemoFrequencyResponseCard>())
{
    preview->setEmbeddedMode(true);
    // With neither the preview nor its children taking the mouse, clicks over the curves reach the
    // card as if the preview were not there.
    preview->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*preview);
}

// Defaulted here because the header only forward-declares DemoFrequencyResponseCard, and
// unique_ptr needs the complete type to delete it.
PlayerHomeSoundCard::~PlayerHomeSoundCard() = default;

void PlayerHomeSoundCard::setPreviewCurves(bool left, bool right)
{
    if (preview == nullptr)
        return;
    preview->setShowLeft(left);
    preview->setShowRight(right);
}

float PlayerHomeSoundCard::getWideCardContentHeight(float width, const juce::String& title,
                                                    const juce::String& subtitle)
{
    return PlayerHomeHeights::wideContentHeight(width, title, subtitle);
}

void PlayerHomeSoundCard::resized()
{
    if (preview == nullptr)
        return;
    auto inner = getLocalBounds().toFloat().reduced(12.0f);
    // The preview takes the bottom 150 pixels inside the margin, or all there is in a lower card:
    // a height of 200 leaves 176 and gives 150, a height of 120 gives 96.
    preview->setBounds(inner.removeFromBottom(std::min(inner.getHeight(), previewHeight)).toNearestInt());
    preview->toFront(false);
}

void PlayerHomeSoundCard::paintContent(juce::Graphics& g)
{
    auto m = cardModel(PlayerHomeCard::Wide, 3);
    m.titleRowHeight = titleBlockHeight((float) getWidth());
    // Keeps the texts out of the preview's area. The reserve is 10 pixels more than the preview's
    // greatest height, so raise it along with previewHeight.
    m.bottomReserve = previewReserve;
    PlayerHomeCard::draw(g, getLocalBounds().toFloat(), m);
}

void PlayerHomeSoundCard::refreshThemeColours()
{
    repaint();
    if (preview != nullptr)
        preview->refreshThemeColours();
}

// ---- current-sound card ----------------------------------------------------------------------------

PlayerHomeCurrentSoundCard::PlayerHomeCurrentSoundCard()
    : eyebrowFont(12.0f, juce::Font::bold), titleFont(16.0f, juce::Font::bold), bodyFont(14.0f, juce::Font::plain),
      smallFont(12.0f, juce::Font::plain), pillFont(10.5f, juce::Font::bold)
{
    for (auto* label : {&profile1Label, &profile2Label})
    {
        label->setFont(bodyFont);
        label->setJustification(juce::Justification::centredLeft);
        // The colour is passed as a function, not a value, so it can be worked out again from the
        // theme in force later.
        label->setThemeColour([] { return primary(0xAD); });
        addAndMakeVisible(*label);
    }
    // Run once with the inputs still empty, so the card starts with its "not selected" and "this
    // device" texts.
    refreshLocalizedText();
}

// Call this after changing the names, the device or the pills, and after a change of language. The
// profile names fall back to a "not selected" text when empty.
void PlayerHomeCurrentSoundCard::refreshLocalizedText()
{
    eyebrowText = text("dsppage_home_current_sound_caps");
    titleText = text("dsppage_home_current_sound");
    signalPathText = text("dsppage_home_signal_path_caps");
    lowDriveHintText = text("mobiledsp_low_drive_hint");
    profile1Text = profile1Name.isNotEmpty() ? profile1Name : text("dsppage_home_profile1_not_selected");
    profile2Text = profile2Name.isNotEmpty() ? profile2Name : text("dsppage_home_profile2_not_selected");
    profile1Label.setText("P1 " + profile1Text);
    profile2Label.setText("P2 " + profile2Text);
    // An empty name is tested first, so it reads as this device even when deviceIsLocal is false.
    // The remote suffix is added only to a name that is there.
    if (deviceName.isEmpty())
        deviceText = text("dsppage_home_this_device");
    else
        deviceText = deviceIsLocal ? deviceName : deviceName + text("dsppage_home_remote_suffix");
    resized(); // the pills' column takes the width their words need
    repaint();
}

float PlayerHomeCurrentSoundCard::pillColumnWidth() const
{
    // 106 pixels, or as wide as the language's heading and pills need on one line ("CHAÎNE DU
    // SIGNAL", "Gain adaptatif Désactivé"), up to two fifths of the card: past that a pill takes two
    // lines.
    float needed = std::ceil(eyebrowFont.getStringWidthFloat(signalPathText)) + 2.0f;
    for (const auto& pill : pills)
    {
        const auto label = pill.stateText.isNotEmpty() ? pill.label + " " + pill.stateText : pill.label;
        // Twice 7 is the text inset that PlayerHomeSignalPills::paint takes off the two sides, and
        // the last pixel is slack for rounding.
        needed = std::max(needed, std::ceil(pillFont.getStringWidthFloat(label)) + 2.0f * 7.0f + 1.0f);
    }
    // Takes off the two 12 pixel margins and the 24 pixels of the chevron. A 360 pixel card leaves
    // 312, so the limit is 124.8: pills needing 140 get 124.8, pills needing 90 get 106. In a 200
    // pixel card two fifths is only 60.8, and the minimum of 106 wins.
    const float inner = std::max((float) getWidth() - 24.0f - 24.0f, 0.0f);
    return std::max(106.0f, std::min(needed, 0.4f * inner));
}

// The column for the heading and pills, left of the chevron. Both paintContent and
// visiblePillCount start from it, which keeps the count in step with the drawing.
juce::Rectangle<float> PlayerHomeCurrentSoundCard::rightColumn() const
{
    auto inner = getLocalBounds().toFloat().reduced(12.0f);
    inner.removeFromRight(24.0f); // the chevron
    return inner.removeFromRight(std::min(inner.getWidth(), pillColumnWidth()));
}

void PlayerHomeCurrentSoundCard::resized()
{
    auto inner = getLocalBounds().toFloat().reduced(12.0f);
    // paintContent uses the same expression for its left column, so the labels line up with the
    // painted texts.
    const float leftWidth = std::max((float) getWidth() - 12.0f - 24.0f - pillColumnWidth() - 10.0f, 0.0f);
    auto column = inner.withWidth(std::min(leftWidth, inner.getWidth()));
    // Skips the eyebrow row of 19 and the title row of 25 that paintContent draws. The labels then
    // take 24 each, the 48 pixels that paintContent passes over.
    column.removeFromTop(std::min(column.getHeight(), 19.0f + 25.0f));
    profile1Label.setBounds(column.removeFromTop(std::min(column.getHeight(), 24.0f)).toNearestInt());
    profile2Label.setBounds(column.removeFromTop(std::min(column.getHeight(), 24.0f)).toNearestInt());
}

// Walks the column as the pill loop in paintContent does, without drawing. At a height of 160 the
// margins leave 136 and the heading with its gap 112; each pill uses 20 plus a gap of 6, so four
// fit and 8 pixels remain.
int PlayerHomeCurrentSoundCard::visiblePillCount() const
{
    auto column = rightColumn();
    column.removeFromTop(std::min(column.getHeight(), 18.0f + 6.0f));
    int count = 0;
    for (size_t i = 0; i < pills.size() && column.getHeight() >= 20.0f; ++i)
    {
        column.removeFromTop(20.0f);
        // The gap is cut to what is left, so a last pill with exactly 20 pixels still counts
        // though no gap fits below it.
        column.removeFromTop(std::min(column.getHeight(), 6.0f));
        ++count;
    }
    return count;
}

// Paints the chevron, then the left column from top to bottom, then the pills. The profile names
// are missing here because their labels are child components that paint themselves.
void PlayerHomeCurrentSoundCard::paintContent(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    PlayerHomeCard::drawChevron(g, juce::Rectangle<float>(24.0f, 24.0f)
                                       .withPosition(bounds.getRight() - 24.0f - 6.0f, bounds.getCentreY() - 12.0f));

    auto inner = bounds.reduced(12.0f);
    auto column = inner.withWidth(
        std::min(std::max(bounds.getWidth() - 12.0f - 24.0f - pillColumnWidth() - 10.0f, 0.0f), inner.getWidth()));
    // Takes the next row off the left column, cut to the height that is left. At a card height of
    // 120 the column has 96: the rows down to the labels use 92, and the device line gets the last
    // 4.
    const auto take = [&column](float h) { return column.removeFromTop(std::min(column.getHeight(), h)); };

    g.setFont(eyebrowFont);
    g.setColour(primary(0x94));
    g.drawText(eyebrowText, take(19.0f), juce::Justification::centredLeft, true);

    auto titleRow = take(25.0f);
    PlayerHomeCard::drawIconArtwork(
        g, juce::Rectangle<float>(22.0f, 22.0f).withCentre(titleRow.withWidth(24.0f).getCentre()),
        PlayerHomeIcon::Waves, 89, true, false);
    g.setFont(titleFont);
    g.setColour(primary(0xFF));
    g.drawText(titleText, titleRow.withTrimmedLeft(std::min(titleRow.getWidth(), 30.0f)),
               juce::Justification::centredLeft, true);

    take(48.0f); // the two profile labels
    g.setFont(smallFont);
    g.setColour(readablePrimary(0x8A));
    g.drawText(deviceText, take(20.0f), juce::Justification::centredLeft, true);
    if (showLowDriveHint)
    {
        take(2.0f);
        g.setColour(TemplateConstantsV2::Status::NOTICE_YELLOW);
        TextFit::draw(g, lowDriveHintText, take(30.0f), juce::Font(12.0f, juce::Font::bold),
                      juce::Justification::topLeft, 2, this); // wraps onto a second line
    }
    // The swipe hint is drawn straight from the input field, without passing through
    // refreshLocalizedText. It sits at the bottom of whatever the rows above have left.
    if (swipeHint.isNotEmpty() && column.getHeight() > 0.0f)
    {
        g.setColour(readablePrimary(0x6B));
        TextFit::draw(g, swipeHint, column, smallFont, juce::Justification::bottomLeft, 2, this);
    }

    auto right = rightColumn();
    g.setFont(eyebrowFont);
    g.setColour(readablePrimary(0x80));
    g.drawText(signalPathText, right.removeFromTop(std::min(right.getHeight(), 18.0f)),
               juce::Justification::centredLeft, true);
    right.removeFromTop(std::min(right.getHeight(), 6.0f));
    for (const auto& pill : pills)
    {
        // Pills that do not fit whole are left out, from the end of the list, so the order of the
        // vector decides which ones stay in a low card.
        if (right.getHeight() < 20.0f)
            break;
        PlayerHomeSignalPills::paint(g, right.removeFromTop(20.0f), pill, pillFont);
        right.removeFromTop(std::min(right.getHeight(), 6.0f));
    }
}

void PlayerHomeCurrentSoundCard::refreshThemeColours()
{
    // The labels are separate components with their own colours, so repainting the card alone
    // would not renew them.
    profile1Label.refreshThemeColours();
    profile2Label.refreshThemeColours();
    repaint();
}

// ---- continue card ---------------------------------------------------------------------------------

void PlayerHomeContinueCard::setModel(const PlayerHomeListeningCard& card, int seed)
{
    model = card;
    artworkSeed = seed;
    repaint();
}

void PlayerHomeContinueCard::paintContent(juce::Graphics& g)
{
    PlayerHomeCard::Model m;
    m.style = PlayerHomeCard::Row;
    m.eyebrow = model.eyebrow;
    m.title = model.title;
    m.subtitle = model.subtitle;
    // A placeholder is dimmed but keeps its chevron if it has an action. An unavailable record is
    // dimmed and loses the chevron whatever its action is.
    m.dimmed = model.placeholder || model.unavailable;
    m.showChevron = model.action != PlayerHomeListeningAction::None && !model.unavailable;
    m.showArtwork = true;
    m.accented = false;
    m.artworkSize = 42.0f;
    m.titleMaxLines = 2;
    m.bodyMaxLines = 3;
    m.accentColour = TemplateConstantsV2::CorePalette::ACCENT_PINK;
    m.artworkPainter = [icon = model.icon, seed = artworkSeed](juce::Graphics& gr, juce::Rectangle<float> r,
                                                               bool compact, bool dimmed) {
        PlayerHomeCard::drawIconArtwork(gr, r, icon, seed, compact, dimmed);
    };
    PlayerHomeCard::draw(g, getLocalBounds().toFloat(), m);
}

// ---- hero card -------------------------------------------------------------------------------------

PlayerHomeHeroCard::PlayerHomeHeroCard()
    : contextBadge(text("dsppage_home_current_sound")), playPauseButton(text("dsppage_home_resume")),
      readyBadge(text("dsppage_home_ready"))
{
    // The card itself lets clicks through to what lies behind it, while its child buttons can
    // still take them.
    setInterceptsMouseClicks(false, true);
    for (auto* button : {&contextBadge, &playPauseButton, &readyBadge})
    {
        button->setFontSize(12.0f);
        // A click must not flip a button's toggle state by itself.
        button->setClickingTogglesState(false);
        addAndMakeVisible(*button);
    }
    contextBadge.setBadgeStyle(true, true, true);
    readyBadge.setInterceptsMouseClicks(false, false);
    // Asks the controller at the moment of the click instead of trusting isPlaying, which is the
    // page's input and may lag behind. The button's text changes only when the page updates that
    // input and calls refreshCopy.
    playPauseButton.onClick = [] {
        auto& controller = PlayerController::getInstance();
        if (controller.isPlaying())
            controller.pause(PlayerController::CommandSource::ui);
        else
            controller.play(PlayerController::CommandSource::ui);
    };
    refreshCopy();
}

PlayerHomeHeroCard::~PlayerHomeHeroCard()
{
    playPauseButton.onClick = nullptr;
}

void PlayerHomeHeroCard::refreshCopy()
{
    eyebrowText = text(hasCurrentTrack ? "dsppage_home_now_playing_caps" : "dsppage_home_local_library_caps");
    if (hasCurrentTrack)
    {
        // Falls back from the track's title to its file name: "/Music/Album/Song.flac" with no
        // title gives "Song". With neither, the title stays empty.
        titleText = track.title.isNotEmpty()
                        ? track.title
                        : (track.file.getFullPathName().isNotEmpty() ? track.file.getFileNameWithoutExtension()
                                                                     : juce::String());
        subtitleText = PlayerHomeModelBuilder::trackSubtitle(track);
    }
    else
    {
        titleText = playlistName.isNotEmpty() ? playlistName : text("dsppage_home_ready_to_play");
        subtitleText = text("dsppage_home_import_or_queue");
    }

    // The footnote is the first of these that has a text: the playlist name, the folder holding
    // the track's file ("Album" for "/Music/Album/Song.flac"), or the queue. An empty queue gives
    // the local library text, and 12 tracks give "12" followed by the suffix.
    footnoteText = playlistName;
    if (footnoteText.isEmpty())
    {
        const auto path = track.file.getFullPathName();
        if (path.isNotEmpty())
            footnoteText = juce::File(path.upToLastOccurrenceOf("/", false, false)).getFileName();
    }
    if (footnoteText.isEmpty())
        footnoteText = queueLength < 1 ? text("dsppage_home_local_library")
                                       : juce::String(queueLength) + text("dsppage_home_in_queue_suffix");

    if (hasCurrentTrack)
    {
        // Hashes the id so that a track gets the same seed each time: "ab" gives 97 * 31 + 98 =
        // 3105. The sum is unsigned because long ids overflow it, which wraps there but would be
        // undefined for a signed int.
        juce::uint32 h = 0;
        for (auto c : track.id)
            h = h * 31u + (juce::uint32) c;
        accentSeed = (int) h;
    }
    else
        accentSeed = 17;

    const auto setText = [](HorizontalButton& button, const juce::String& newText) {
        // refreshCopy may run often, so a button is touched only when its text really differs.
        if (button.getButtonText() != newText)
        {
            button.setButtonText(newText);
            button.repaint();
        }
    };
    setText(contextBadge, text("dsppage_home_current_sound"));
    setText(playPauseButton, text(isPlaying ? "dsppage_home_playing" : "dsppage_home_resume"));
    setText(readyBadge, text("dsppage_home_ready"));
    repaint();
}

void PlayerHomeHeroCard::resized()
{
    auto inner = getLocalBounds().reduced(12);
    // Leaves room for the artwork and a gap of 12. The 94 is the artworkSize set in paintContent.
    inner.removeFromLeft(std::min(inner.getWidth(), 94 + 12));
    auto textColumn = inner;
    const int badgeWidth = std::min(textColumn.getWidth(), 108);
    // Sits beside the eyebrow, one pixel inside its 25 pixel row at top and bottom. The width of
    // 108 matches eyebrowTrailingInset in paintContent, which keeps the eyebrow clear of the
    // badge.
    contextBadge.setBounds(textColumn.getRight() - badgeWidth, 13, badgeWidth,
                           std::max(std::min(inner.getHeight(), 25) - 2, 0));
    auto rows = textColumn;
    // This copy only measures what is left under the 96 pixels of text rows; the buttons are then
    // cut from the bottom of textColumn. A card 150 high has 126 inside, which leaves a button row
    // of 30; at 120 nothing is left and the row has no height.
    rows.removeFromTop(std::min(rows.getHeight(), 25 + 28 + 23 + 20));
    auto buttonRow = textColumn.removeFromBottom(std::min(rows.getHeight(), 32));
    playPauseButton.setBounds(buttonRow.removeFromLeft(std::min(buttonRow.getWidth(), 92)));
    buttonRow.removeFromLeft(std::min(buttonRow.getWidth(), 8));
    // The status badge shows only at its whole width: in a narrow card it would be cut to a
    // letter or two, so it gives way to the transport button.
    constexpr int readyBadgeWidth = 82;
    // The margins take 24 pixels, the artwork with its gap 106, and the play button with its gap
    // 100, so the badge appears from a card width of 312.
    readyBadge.setVisible(buttonRow.getWidth() >= readyBadgeWidth);
    readyBadge.setBounds(buttonRow.removeFromLeft(std::min(buttonRow.getWidth(), readyBadgeWidth)));
}

void PlayerHomeHeroCard::paintContent(juce::Graphics& g)
{
    PlayerHomeCard::Model m;
    m.style = PlayerHomeCard::Hero;
    m.eyebrow = eyebrowText;
    m.title = titleText;
    m.subtitle = subtitleText;
    m.footer = footnoteText;
    m.showArtwork = true;
    m.artworkSize = 94.0f;
    m.eyebrowTrailingInset = 108.0f;
    m.titleMaxLines = 2;
    m.bodyMaxLines = 3;
    m.accentColour = TemplateConstantsV2::CorePalette::ACCENT_PINK;
    // The icon is fixed here, so the artwork differs between tracks only through the seed that
    // refreshCopy worked out.
    m.artworkPainter = [seed = accentSeed](juce::Graphics& gr, juce::Rectangle<float> r, bool compact, bool dimmed) {
        PlayerHomeCard::drawIconArtwork(gr, r, (PlayerHomeIcon) 0, seed, compact, dimmed);
    };
    PlayerHomeCard::draw(g, getLocalBounds().toFloat(), m);
}

void PlayerHomeHeroCard::refreshThemeColours()
{
    for (auto* button : {&contextBadge, &playPauseButton, &readyBadge})
        button->repaint();
    repaint();
}
