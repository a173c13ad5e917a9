/*
 * Builds the scrolling page behind the "learn more" tab: text blocks, a picture, a card of
 * download buttons and a way back home. The panel owns the page and shows it in a viewport; a
 * resize or a language change makes it measure the page at the visible width without moving
 * anything, then size it, and the page's own resized() places the children by the same arithmetic.
 * Texts must therefore be set before measuring, because the text heights decide everything below
 * them. A press of the home button travels from the button to the page's onReturnHome and from
 * there to the panel's.
 */
#include "onboarding/TessalyMarketingTabPanel.h"

#include "BinaryData.h"
#include "common/AppConstants.h"
#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/EmbeddedImages.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "onboarding/PlatformDownloadButtons.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "common/TextCase.h"
#include "ui/widgets/TextFit.h"

#include <cmath>

namespace
{
// Alpha runs from 0 to 255 and replaces the colour's own alpha: 0xEB is 235, about 92% opacity.
juce::Colour primaryAt(juce::uint8 alpha)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}

// Takes the address as a function and calls it only when the page is opened, so the address is
// worked out at each click and not when the button is built.
void openPage(juce::String (*address)())
{
    ExternalOpener::getDefault().openUrl(address());
}

// Does nothing for a null button or one already showing the label. A HorizontalButton gets the
// same words in both arguments of setStateTexts, so its label does not depend on its state.
void setButtonLabel(juce::Button* button, const juce::String& label)
{
    if (button == nullptr || button->getButtonText() == label)
        return;
    if (auto* pill = dynamic_cast<HorizontalButton*>(button))
        pill->setStateTexts(label, label);
    else
        button->setButtonText(label);
}
} // namespace

// ---- text block and picture ------------------------------------------------------------------------------

MarketingTextBlock::MarketingTextBlock() : colour(TemplateConstantsV2::Text::PRIMARY)
{
    setInterceptsMouseClicks(false, false);
}

// heightFor and paint both lay the text out through here, so at equal widths they break lines in
// the same places and the measured height fits what is drawn. Widths below 1 are raised to 1,
// which covers a block that has not been sized yet.
juce::TextLayout MarketingTextBlock::createLayout(float width) const
{
    // The framework's layout breaks at any ordinary space: the spaces the kit's rule keeps
    // (a product name, a figure and its unit) are made no-break ones.
    juce::AttributedString attributed;
    attributed.append(TextFit::withUnbreakableSpaces(text, font, juce::jmax(width, 1.0f)), font, colour);
    attributed.setJustification(justification);
    attributed.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    // The huge maximum height means that in practice only the width limits the layout; the caller
    // reads the resulting height from it.
    layout.createLayout(attributed, juce::jmax(width, 1.0f), 10000000.0f);
    return layout;
}

int MarketingTextBlock::heightFor(int width) const
{
    if (text.isEmpty())
        return 0;
    // Rounding up and adding 2 leaves a little slack, so a fractional height never cuts the last
    // line: 38.4 becomes 41.
    return static_cast<int>(std::ceil(createLayout(static_cast<float>(width)).getHeight())) + 2;
}

void MarketingTextBlock::paint(juce::Graphics& g)
{
    createLayout(static_cast<float>(getWidth())).draw(g, getLocalBounds().toFloat());
}

MarketingStaticImage::MarketingStaticImage()
{
    setInterceptsMouseClicks(false, false);
    image = EmbeddedImages::fromMemory(BinaryData::ty_marketing_png, BinaryData::ty_marketing_pngSize);
}

// Paints from back to front: a dark shape set 5 pixels lower, the plate, the picture or its
// substitute clipped to a rounded area 2 pixels inside the edge, and last the gradient frame.
void MarketingStaticImage::paint(juce::Graphics& g)
{
    namespace Palette = TemplateConstantsV2::CorePalette;
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    // The cast picks the withAlpha overload that takes 0 to 255 instead of the float one that
    // takes 0 to 1; 0x47 is 71, about 28%.
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x47)));
    g.fillRoundedRectangle(0.0f, 5.0f, W, H, 16.0f);
    g.setColour(Palette::DARK_PURPLE_BLACK.withAlpha(static_cast<juce::uint8>(0xF5)));
    g.fillRoundedRectangle(0.0f, 0.0f, W, H, 16.0f);

    const float w = juce::jmax(W - 4.0f, 0.0f);
    const float h = juce::jmax(H - 4.0f, 0.0f);
    {
        // The saved state ends with this block and lifts the clip. The frame drawn afterwards runs
        // along the outer edge, outside the clipped area, and would be cut off if the clip were
        // still in force.
        juce::Graphics::ScopedSaveState saved(g);
        juce::Path clip;
        clip.addRoundedRectangle(2.0f, 2.0f, w, h, 13.5f);
        g.reduceClipRegion(clip);
        if (image.isValid())
        {
            const float iw = static_cast<float>(image.getWidth());
            const float ih = static_cast<float>(image.getHeight());
            if (iw >= 1.0f && ih >= 1.0f)
            {
                // Taking the larger ratio makes the picture cover the area and overhang on one
                // axis. With w = 366, h = 204 and a 1000 by 500 image the ratios are 0.366 and
                // 0.408; s = 0.408 gives a width of 408, drawn from x = (366 - 408) / 2 + 2 = -19,
                // so 21 pixels are clipped on each side.
                const float s = juce::jmax(w / iw, h / ih);
                if (!g.isClipEmpty())
                    g.drawImageTransformed(image, juce::AffineTransform::scale(s).translated(
                                                      (w - iw * s) / 2.0f + 2.0f, (h - ih * s) / 2.0f + 2.0f));
            }
            else
            {
                g.drawImageAt(image, 0, 0);
            }
        }
        else
        {
            // Without a valid image the same area gets a translucent purple to pink gradient, so
            // the plate is not left bare.
            g.setGradientFill(juce::ColourGradient(
                Palette::ACCENT_PURPLE.withAlpha(static_cast<juce::uint8>(0x59)), 2.0f, 2.0f,
                Palette::ACCENT_PINK.withAlpha(static_cast<juce::uint8>(0x47)), w + 2.0f, h + 2.0f, false));
            g.fillRect(2.0f, 2.0f, w, h);
        }
    }
    g.setGradientFill(juce::ColourGradient(Palette::ACCENT_PURPLE, 0.0f, 0.0f, Palette::ACCENT_PINK, W, H, false));
    g.drawRoundedRectangle(0.5f, 0.5f, juce::jmax(W - 1.0f, 0.0f), juce::jmax(H - 1.0f, 0.0f), 16.0f, 1.4f);
}

// ---- content -------------------------------------------------------------------------------------------------

TessalyMarketingContent::TessalyMarketingContent()
{
    namespace Palette = TemplateConstantsV2::CorePalette;
    // Sets only the look of a block. The words come later from updateLocalizedText, so until that
    // has run the blocks are empty and measure 0 high.
    const auto style = [](MarketingTextBlock& block, juce::Font font, juce::Colour colour,
                          juce::Justification justification) {
        block.font = font;
        block.colour = colour;
        block.justification = justification;
    };
    const auto centred = juce::Justification::centred;
    const auto left = juce::Justification::centredLeft;
    style(title, juce::Font(28.0f, juce::Font::bold), TemplateConstantsV2::Text::PRIMARY, centred);
    style(titleAccent, juce::Font(28.0f, juce::Font::bold), Palette::ACCENT_PINK, centred);
    style(introduction, juce::Font(16.0f), primaryAt(0xEB), left);
    style(subtitle, juce::Font(20.0f, juce::Font::bold), TemplateConstantsV2::Text::PRIMARY, left);
    style(description, juce::Font(16.0f), primaryAt(0xEB), left);
    style(stepsHeading, juce::Font(20.0f, juce::Font::bold), TemplateConstantsV2::Text::PRIMARY, left);
    style(steps, juce::Font(16.0f), primaryAt(0xEB), left);
    style(setupTitle, juce::Font(20.0f, juce::Font::bold), Palette::ACCENT_PINK, left);
    style(setupSummary, juce::Font(16.0f), primaryAt(0xEB), left);
    style(aboutTitle, juce::Font(16.0f, juce::Font::bold), Palette::ACCENT_PURPLE.brighter(0.7f), left);
    style(aboutBody, juce::Font(15.0f), primaryAt(0xE0), left);
    style(downloadHeading, juce::Font(13.0f, juce::Font::bold), Palette::ACCENT_PINK, centred);

    learnMoreButton = std::make_unique<HorizontalButton>(juce::String());
    learnMoreButton->setFontSize(14.0f);
    learnMoreButton->setClickingTogglesState(false);
    learnMoreButton->darkStyle = true;
    learnMoreButton->onClick = [] { openPage(AppConstants::productPageUrl); };

    using PlatformDownloadButtons::Platform;
    iosButton = PlatformDownloadButtons::make(Platform::iOS);
    androidButton = PlatformDownloadButtons::make(Platform::android);
    macButton = PlatformDownloadButtons::make(Platform::mac);
    windowsButton = PlatformDownloadButtons::make(Platform::windows);
    windowsButton->setIconOffset(0.0f, -1.0f); // this page lifts every logo but Android's

    homeButton = std::make_unique<HorizontalButton>(juce::String());
    homeButton->setFontSize(16.0f);
    homeButton->setClickingTogglesState(false);
    homeButton->darkStyle = true;
    // The handler is looked up at the moment of the click, so onReturnHome may be set or replaced
    // after construction; while it is unset the button does nothing.
    homeButton->onClick = [safe = juce::Component::SafePointer<TessalyMarketingContent>(this)] {
        if (safe != nullptr && safe->onReturnHome)
            safe->onReturnHome();
    };

    // The list names its element type because the children are of different classes and need a
    // common base pointer. The page does not own them through this call: they are members, and the
    // buttons stay with their unique_ptrs.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &title, &titleAccent, &introduction, &picture, &subtitle, &description, &stepsHeading, &steps, &setupTitle,
             &setupSummary, &aboutTitle, &aboutBody, &downloadHeading, learnMoreButton.get(), iosButton.get(),
             androidButton.get(), macButton.get(), windowsButton.get(), homeButton.get()})
        addAndMakeVisible(child);
}

// Drops the callbacks before the members are destroyed, so nothing can call out of a
// half-destroyed page. The buttons are used without a null check, which relies on the constructor
// having made all six.
TessalyMarketingContent::~TessalyMarketingContent()
{
    onReturnHome = nullptr;
    for (juce::Button* button :
         std::initializer_list<juce::Button*>{learnMoreButton.get(), iosButton.get(), androidButton.get(),
                                              macButton.get(), windowsButton.get(), homeButton.get()})
        button->onClick = nullptr;
}

// Refills every text and then lays the page out again at its present width. It does not change the
// page's own height; the owner must measure and resize afterwards, as the panel's localeChanged
// does.
void TessalyMarketingContent::updateLocalizedText()
{
    // A lookup function, when set, replaces the locale manager for every key on the page, so it
    // has to answer all of them.
    const auto text = [this](const char* key) {
        return lookup ? lookup(key) : LocaleManager::getInstance().getString(key);
    };
    const auto set = [](MarketingTextBlock& block, const juce::String& value) {
        block.text = value;
        block.repaint();
    };
    set(title, TextCase::toUpperCase(text("ty_marketing_title")));
    set(titleAccent, TextCase::toUpperCase(text("ty_marketing_title_accent")));
    set(introduction, text("ty_marketing_intro"));
    set(subtitle, text("ty_marketing_subtitle"));
    set(description, text("ty_marketing_description"));
    set(stepsHeading, text("ty_marketing_steps_heading"));
    set(steps, "1. " + text("ty_marketing_step_1") + "\n\n" + "2. " + text("ty_marketing_step_2") + "\n\n" + "3. "
                   + text("ty_marketing_step_3"));
    set(setupTitle, text("ty_marketing_setup_title"));
    set(setupSummary, text("ty_marketing_setup_summary"));
    set(aboutTitle, text("ty_marketing_ai_title"));
    set(aboutBody, text("ty_marketing_ai_body"));
    setButtonLabel(learnMoreButton.get(), text("tessaly_nav_learn_more"));
    // A result equal to the key in square brackets is taken as a missing translation and replaced
    // by a fixed English heading. This is the one text here with such a fallback; the others show
    // whatever the lookup returns.
    const juce::String headingKey = "ty_marketing_download_heading";
    const auto heading = text("ty_marketing_download_heading");
    set(downloadHeading, heading == "[" + headingKey + "]" ? juce::String("DOWNLOAD ONYR ONE") : heading);
    setButtonLabel(homeButton.get(), text("ty_marketing_home_button"));
    // Called directly because JUCE calls resized() only when the size changes, while new words can
    // alter the text heights at an unchanged size.
    resized();
    repaint();
}

// One routine both measures and places, so the two results cannot drift apart. cardBounds is
// updated in either mode and paint draws from it; a width of 0 or less returns early and leaves it
// as it was.
int TessalyMarketingContent::layoutContent(int width, bool applyBounds)
{
    if (width <= 0)
        return 0;
    // The column keeps 15 pixels free on each side, is at most 760 wide and at least 1, and is
    // centred. Width 400 gives b = 370 and e = 15; width 1000 gives b = 760 and e = 120.
    const int b = juce::jmin(juce::jmax(width, 31) - 30, 760);
    const int e = (width - b) / 2;

    const auto place = [applyBounds](juce::Component& c, int x, int y, int w, int h) {
        if (applyBounds)
            c.setBounds(x, y, w, h);
    };
    // Running lower edge of the last block placed. The column and card helpers move it on, and
    // each call reads it before the helper changes it, so the order of the calls is the order on
    // the page.
    int bottom = 0;
    const auto column = [&](MarketingTextBlock& block, int y) {
        const int h = block.heightFor(b);
        place(block, e, y, b, h);
        bottom = y + h;
    };
    column(title, 28);
    column(titleAccent, bottom);
    column(introduction, bottom + 22);
    const int pictureTop = bottom + 24;
    // Aims at a 16:9 picture within 178 to 300 pixels: b = 370 gives 208, b = 760 would give 427
    // and is held at 300.
    const int pictureHeight = juce::jlimit(178, 300, static_cast<int>(b * 0.5625));
    place(picture, e, pictureTop, b, pictureHeight);
    bottom = pictureTop + pictureHeight;
    column(subtitle, bottom + 28);
    column(description, bottom + 12);
    column(stepsHeading, bottom + 18);
    column(steps, bottom + 10);

    // The card's frame starts here, while its texts are inset by 18 on each side. Its height is
    // known only after the last text and the buttons, so cardBounds is filled in further down.
    const int cardTop = bottom + 24;
    const int cardX = e + 18;
    const int cardWidth = b - 36;
    const auto card = [&](MarketingTextBlock& block, int y) {
        // With b at 36 or less no width remains inside the card, so its texts take no height
        // instead of being wrapped at 1 pixel.
        const int h = b < 37 ? 0 : block.heightFor(cardWidth);
        place(block, cardX, y, cardWidth, h);
        bottom = y + h;
    };
    card(setupTitle, cardTop + 18);
    card(setupSummary, bottom + 30);
    card(aboutTitle, bottom + 14);
    card(aboutBody, bottom + 6);
    card(downloadHeading, bottom + 18);
    const int o = bottom;

    // Two button columns with a gap of 12, centred in the card. For b = 370 and e = 15, u is held
    // at 128, the pair is 268 wide and gx = 33 + (334 - 268) / 2 = 66. For b = 260, u = 106 and
    // the pair fills the inner width of 224 exactly.
    const int u = juce::jlimit(96, 128, (b - 48) / 2);
    const int gx = e + 18 + (cardWidth - (2 * u + 12)) / 2;
    place(*iosButton, gx, o + 10, u, 40);
    place(*androidButton, gx + u + 12, o + 10, u, 40);
    place(*macButton, gx, o + 60, u, 40);
    place(*windowsButton, gx + u + 12, o + 60, u, 40);
    place(*learnMoreButton, gx, o + 110, 2 * u + 12, 40);
    // The learn-more button ends at o + 150, so the card closes 18 pixels below it, matching the
    // inset at its top. Changing a button row means changing this figure, the home button's
    // position and the returned height together.
    cardBounds = {e, cardTop, b, o + 168 - cardTop};

    const int m = juce::jmin(b, 360);
    place(*homeButton, e + (b - m) / 2, o + 192, m, 46);
    // The home button ends at o + 238, which leaves 96 pixels of empty space at the foot of the
    // page.
    return o + 334;
}

void TessalyMarketingContent::resized()
{
    layoutContent(getWidth(), true);
}

// Draws only the backdrop, which lies behind the children: a glow at the top of the page and then
// the card at the position of the last layout.
void TessalyMarketingContent::paint(juce::Graphics& g)
{
    namespace Palette = TemplateConstantsV2::CorePalette;
    namespace Panel = TemplateConstantsV2::RoundedPanel;
    const float W = static_cast<float>(getWidth());
    g.setGradientFill(juce::ColourGradient(Palette::ACCENT_PINK.withAlpha(static_cast<juce::uint8>(0x3D)), W / 2.0f,
                                           0.0f, juce::Colours::transparentBlack, W / 2.0f, 120.0f, false));
    // The ellipse is wider than the page by 80 on each side, so its ends fall outside. The
    // gradient has faded out at y = 120, before the ellipse ends at 140, so no lower edge shows.
    g.fillEllipse(-80.0f, -20.0f, juce::jmax(W + 160.0f, 0.0f), 160.0f);

    // The rectangle is empty until a first layout at a positive width has run.
    if (cardBounds.getWidth() <= 0 || cardBounds.getHeight() <= 0)
        return;
    const auto area = cardBounds.toFloat();
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setGradientFill(juce::ColourGradient(Panel::BG_GRADIENT_1, x, y, Panel::BG_GRADIENT_2, x + w, y + h, false));
    g.fillRoundedRectangle(area, 15.0f);
    g.setGradientFill(juce::ColourGradient(Palette::ACCENT_PINK.withAlpha(static_cast<juce::uint8>(0x1F)), x, y,
                                           juce::Colours::transparentBlack, x + w / 2.0f, y + 46.0f, false));
    g.fillRoundedRectangle(x, y, w, 46.0f, 15.0f);
    // The accent bar stops 12 pixels short of the card at top and bottom. It covers x + 5 to x +
    // 8, within the 18 pixel inset, so it stays clear of the texts.
    const float barHeight = juce::jmax(h - 24.0f, 0.0f);
    g.setGradientFill(juce::ColourGradient(Palette::ACCENT_PURPLE, x + 5.0f, y + 12.0f, Palette::ACCENT_PINK, x + 5.0f,
                                           y + 12.0f + barHeight, false));
    g.fillRoundedRectangle(x + 5.0f, y + 12.0f, 3.0f, barHeight, 1.5f);
    juce::ColourGradient border(Panel::BORDER_GRADIENT_1, x, y, Panel::BORDER_GRADIENT_4, x + w, y + h, false);
    border.addColour(0.08, Panel::BORDER_GRADIENT_2);
    border.addColour(0.87, Panel::BORDER_GRADIENT_3);
    g.setGradientFill(border);
    // Moving the outline in by half a pixel puts the 1 pixel stroke on whole pixels and keeps it
    // inside the card.
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f), 15.0f, 1.0f);
}

void TessalyMarketingContent::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding::Overlay;
    const auto safe = juce::Component::SafePointer<TessalyMarketingContent>(this);
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::tessalyMarketingPanel, this,
        "Tessaly marketing content panel shown from onboarding product overlays.");
    // Holds the id by reference, so a row must name a constant that outlives the loop, not a
    // temporary string.
    struct Row
    {
        const juce::String& id;
        juce::Button* button;
        const char* description;
    };
    const Row rows[] = {
        {Ids::tessalyMarketingIosBtn, iosButton.get(), "Open the ONYR ONE link from Tessaly marketing."},
        {Ids::tessalyMarketingOnyrAiBtn, learnMoreButton.get(),
         "Open the ONYR AI learn-more link from Tessaly marketing."},
        {Ids::tessalyMarketingAndroidBtn, androidButton.get(),
         "Open the Android download link from Tessaly marketing."},
        {Ids::tessalyMarketingMacBtn, macButton.get(), "Open the Mac download link from Tessaly marketing."},
        {Ids::tessalyMarketingWindowsBtn, windowsButton.get(),
         "Open the Windows download link from Tessaly marketing."},
        {Ids::tessalyMarketingReturnHomeBtn, homeButton.get(), "Return home from Tessaly marketing."},
    };
    // The registered action may be kept longer than the page lives, so it holds weak pointers to
    // the page and the button and does nothing once either is gone. triggerClick posts the click,
    // so the button's own onClick runs on a later message, as it would for a user.
    for (const auto& row : rows)
        OnboardingDemoRegistration::registerButton(
            registry, row.id, row.button,
            [safe, button = juce::Component::SafePointer<juce::Button>(row.button)] {
                if (safe != nullptr && button != nullptr)
                    button->triggerClick();
            },
            row.description);
}

// ---- tab panel -------------------------------------------------------------------------------------------------

TessalyMarketingTabPanel::TessalyMarketingTabPanel()
{
    LocaleManager::getInstance().addLocaleListener(this);
    content = std::make_unique<TessalyMarketingContent>();
    content->onReturnHome = [safe = juce::Component::SafePointer<TessalyMarketingTabPanel>(this)] {
        if (safe != nullptr && safe->onReturnHome)
            safe->onReturnHome();
    };
    // The false keeps ownership with the content pointer; with true the viewport would delete the
    // page as well.
    viewport.setViewedComponent(content.get(), false);
    viewport.setScrollBarsShown(true, false, false, false);
    // JUCE reads a thickness of 0 as the look-and-feel's default width, not as a hidden bar.
    viewport.setScrollBarThickness(0);
    // Lets the page be dragged with the mouse as well as by touch.
    viewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                              TemplateConstantsV2::Slider::MINI_THUMB_INNER);
    addAndMakeVisible(viewport);
    // Fills in the texts for the first time and sizes the page. It uses content, so it has to come
    // after the page is created.
    localeChanged();
}

// The listener goes before the page because localeChanged uses content without a check, and the
// viewport lets go of the page before it is deleted.
TessalyMarketingTabPanel::~TessalyMarketingTabPanel()
{
    onReturnHome = nullptr;
    content->onReturnHome = nullptr;
    LocaleManager::getInstance().removeLocaleListener(this);
    viewport.setViewedComponent(nullptr, false);
    content.reset();
}

void TessalyMarketingTabPanel::paint(juce::Graphics& g)
{
    namespace Overlay = TemplateConstantsV2::DialogOverlay;
    // The 1 pixel inset leaves room for the border: a 1.4 stroke centred on that edge reaches 0.7
    // outwards and still lies inside the component.
    const float w = juce::jmax(static_cast<float>(getWidth()) - 2.0f, 0.0f);
    const float h = juce::jmax(static_cast<float>(getHeight()) - 2.0f, 0.0f);
    g.setColour(Overlay::BACKGROUND.withAlpha(static_cast<juce::uint8>(0xB8)));
    g.fillRoundedRectangle(1.0f, 1.0f, w, h, 15.0f);
    juce::ColourGradient border(Overlay::BORDER_1, 1.0f, 1.0f, Overlay::BORDER_3, w + 1.0f, h + 1.0f, false);
    border.addColour(0.5, Overlay::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(1.0f, 1.0f, w, h, 15.0f, 1.4f);
}

// Measures first, since the height depends on how the texts wrap at the visible width. The page is
// made at least as tall as the viewport: a 700 pixel page in a 900 pixel viewport becomes 900.
// setSize then makes the page place its children, if the size has changed.
void TessalyMarketingTabPanel::sizeContent()
{
    const int width = juce::jmax(viewport.getMaximumVisibleWidth(), 1);
    const int height = juce::jmax(content->layoutContent(width, false), viewport.getHeight());
    content->setSize(width, height);
}

void TessalyMarketingTabPanel::resized()
{
    viewport.setBounds(1, 1, juce::jmax(getWidth() - 2, 0), juce::jmax(getHeight() - 2, 0));
    sizeContent();
}

// Off the message thread the call is handed over and ends here; the posted call comes back through
// this method. The texts must be updated before sizeContent, or the page would be measured with
// the old words.
void TessalyMarketingTabPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(*this,
                                                   [](TessalyMarketingTabPanel& panel) { panel.localeChanged(); }))
        return;
    content->updateLocalizedText();
    sizeContent();
    repaint();
}

// Registers the panel itself and then passes the registry on, so the page adds its own panel and
// its six buttons.
void TessalyMarketingTabPanel::registerDemoTargets(TargetRegistry& registry)
{
    OnboardingDemoRegistration::registerPanel(registry, OnboardingDemoTargetIds::Onboarding::Overlay::tessalyMarketing,
                                              this,
                                              "Tessaly marketing tab shown inside the onboarding product overlay.");
    if (content != nullptr)
        content->registerDemoTargets(registry);
}
