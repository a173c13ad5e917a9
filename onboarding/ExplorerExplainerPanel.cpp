/*
 * Fills a panel with a title, a stack of feature rows and two mode choices, and forwards a click
 * on either choice to a callback the owner may set. The constructor builds the children once;
 * after that applyTexts() writes the strings for the current language and pathway, while resized()
 * measures those strings and places the children. FeatureItem measures and paints its description
 * through one shared function, so the row height worked out in resized() suits what paint() draws.
 * The demo actions press the real buttons and so end in the same callbacks.
 */
#include "onboarding/ExplorerExplainerPanel.h"
#include "ui/widgets/TextFit.h"

#include "ui/theme/ThemeContrast.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <cmath>
#include <utility>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The fixed sizes of one layout. */
struct Metrics
{
    // Both tables below fill these fields by position, so a field that is added or moved has to
    // change at the same place in both.
    int margin, titleHeight;
    float titleFont;
    int subtitleHeight, afterSubtitle, minFeatureHeight, featureGap, afterFeatures, modeTitleHeight;
    float modeTitleFont;
    int afterModeTitle;
    // Sums the parts whose height doesn't depend on a text: 40 + 36 + 12 + 16 + 30 + 8 = 142 for
    // the compact table and 50 + 40 + 20 + 24 + 36 + 24 = 194 for the normal one. Margins and
    // feature rows stay out, because resized() subtracts them separately.
    int fixedHeight() const
    {
        return titleHeight + subtitleHeight + afterSubtitle + afterFeatures + modeTitleHeight + afterModeTitle;
    }
};

constexpr Metrics compactMetrics{20, 40, 24.0f, 36, 12, 50, 10, 16, 30, 20.0f, 8};
constexpr Metrics normalMetrics{40, 50, 32.0f, 40, 20, 60, 16, 24, 36, 22.0f, 24};

// The bytes go through fromUTF8 because juce::String expects plain ASCII in an ordinary char
// literal.
const juce::String hearingIcon = juce::String::fromUTF8("\xF0\x9F\x91\x82"); // ear
const juce::String soundIcon = juce::String::fromUTF8("\xF0\x9F\x8E\xB5");   // musical note
const juce::String anytimeIcon = juce::String::fromUTF8("\xF0\x9F\x94\x84"); // arrows

// Leaves the button alone when its label is already right, so a repeated applyTexts() causes no
// needless update. The buttons don't toggle, so both arguments get the same label.
void setButtonLabel(HorizontalButton* button, const juce::String& label)
{
    if (button != nullptr && button->getButtonText() != label)
        button->setStateTexts(label, label);
}
} // namespace

// ---- feature item ---------------------------------------------------------------------------------------

juce::TextLayout ExplorerExplainerPanel::FeatureItem::makeDescriptionLayout(float width) const
{
    // Both paint() and resized() come here, so measured and drawn text wrap by the same font and
    // rules. The width is raised to at least 1 because resized() can pass a negative one: a
    // compact panel with no room inside its margins gives 0 - 62.
    juce::AttributedString attributed;
    attributed.append(TextFit::withUnbreakableSpaces(description, juce::Font(16.0f), juce::jmax(width, 1.0f)),
                      juce::Font(16.0f), TemplateConstantsV2::Onboarding::TEXT_PRIMARY_70);
    attributed.setJustification(juce::Justification::centredLeft);
    attributed.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    // The huge height limit keeps lines from being dropped, so getHeight() tells what the whole
    // text needs.
    layout.createLayout(attributed, juce::jmax(width, 1.0f), 10000000.0f);
    return layout;
}

void ExplorerExplainerPanel::FeatureItem::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // The columns give way from the right as the item narrows: 450 px gives icon 50, gap 12 and
    // text 388, while 55 px gives 50, 5 and 0. The 50 + 12 is the 62 that resized() subtracts
    // before it measures.
    const int iconColumn = juce::jmin(w, 50);
    const int gap = juce::jmin(w - iconColumn, 12);
    const int x = iconColumn + gap;
    const int textWidth = w - iconColumn - gap;
    // These 24 px are also counted into the row height in resized(); the two have to change
    // together.
    const int titleHeight = juce::jmin(h, 24);

    // This colour serves the icon and the title; the description's layout carries its own.
    g.setColour(Theme::readableText(TemplateConstantsV2::Onboarding::TEXT_PRIMARY));
    // The icons are emoji; Symbola draws them (in the text colour) where the default face has none.
    g.setFont(juce::Font("Symbola", 32.0f, juce::Font::plain));
    g.drawText(icon, 0, 0, iconColumn, h, juce::Justification::centredLeft, false);
    g.setFont(juce::Font(18.0f, juce::Font::bold));
    g.drawText(title, x, 0, textWidth, titleHeight, juce::Justification::centredLeft, true);
    makeDescriptionLayout(static_cast<float>(textWidth))
        .draw(g, juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(titleHeight),
                                        static_cast<float>(textWidth), static_cast<float>(h - titleHeight)));
}

// ---- the panel ----------------------------------------------------------------------------------------------

ExplorerExplainerPanel::ExplorerExplainerPanel()
{
    cornerRadius = 16.0f;
    surfaceStyle = HeroSubtle;

    const auto setUp = [this](juce::Label& label, juce::Font font, juce::Colour colour) {
        label.setFont(font);
        label.setColour(juce::Label::textColourId, colour);
        label.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(label);
    };
    namespace Colours = TemplateConstantsV2::Onboarding;
    // The fonts of the two headings are starting values; resized() replaces them with those of the
    // chosen table.
    setUp(titleLabel, juce::Font(32.0f, juce::Font::bold), Colours::TEXT_PRIMARY);
    setUp(subtitleLabel, juce::Font(16.0f), Colours::TEXT_PRIMARY_80);
    hearingItem = std::make_unique<FeatureItem>(hearingIcon);
    soundItem = std::make_unique<FeatureItem>(soundIcon);
    anytimeItem = std::make_unique<FeatureItem>(anytimeIcon);
    for (auto* item : {hearingItem.get(), soundItem.get(), anytimeItem.get()})
        addAndMakeVisible(item);
    setUp(modeTitleLabel, juce::Font(22.0f, juce::Font::bold), Colours::TEXT_PRIMARY);
    setUp(essentialsDescription, juce::Font(16.0f), Colours::TEXT_PRIMARY_60);
    setUp(advancedDescription, juce::Font(16.0f), Colours::TEXT_PRIMARY_60);

    // A click handler that runs after the panel is gone finds a null pointer and does nothing. The
    // callbacks are read at click time, so the owner can set or replace them after construction.
    const auto safe = juce::Component::SafePointer<ExplorerExplainerPanel>(this);
    const auto makeButton = [this](std::unique_ptr<HorizontalButton>& button, std::function<void()> click) {
        button = std::make_unique<HorizontalButton>(juce::String());
        button->setFontSize(16.0f);
        button->setClickingTogglesState(false);
        button->onClick = std::move(click);
        addAndMakeVisible(*button);
    };
    makeButton(essentialsButton, [safe] {
        if (safe != nullptr && safe->onChooseEssentials)
            safe->onChooseEssentials();
    });
    makeButton(advancedButton, [safe] {
        if (safe != nullptr && safe->onChooseAdvanced)
            safe->onChooseAdvanced();
    });

    LocaleManager::getInstance().addLocaleListener(this);
    // Has to follow the creation of the feature items, because applyTexts() dereferences them. It
    // gives the children their first texts.
    localeChanged();
}

// Unregisters first, so that no later language change is sent to a panel being torn down. The
// handlers are then cleared while the buttons still exist, since members are destroyed only after
// this body.
ExplorerExplainerPanel::~ExplorerExplainerPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    onChooseEssentials = nullptr;
    onChooseAdvanced = nullptr;
    essentialsButton->onClick = nullptr;
    advancedButton->onClick = nullptr;
}

void ExplorerExplainerPanel::setImportPathway(bool imported)
{
    if (imported == importPathway)
        return;
    importPathway = imported;
    applyTexts();
    repaint();
}

// Rewrites the strings from the current language and importPathway. The sound item is filled even
// while resized() keeps it hidden, so its text is ready when the panel leaves the compact layout.
void ExplorerExplainerPanel::applyTexts()
{
    titleLabel.setText(text("explorer_welcome_title"), juce::dontSendNotification);
    subtitleLabel.setText(text(importPathway ? "explorer_import_subtitle" : "explorer_welcome_subtitle"),
                          juce::dontSendNotification);
    // The title and description are plain fields, so the item has to be told to repaint.
    const auto setItem = [](FeatureItem& item, const char* titleKey, const char* descriptionKey) {
        item.title = text(titleKey);
        item.description = text(descriptionKey);
        item.repaint();
    };
    if (importPathway)
    {
        setItem(*hearingItem, "explorer_import_feature1_title", "explorer_import_feature1_desc");
        setItem(*anytimeItem, "explorer_import_feature3_title", "explorer_import_feature3_desc");
    }
    else
    {
        setItem(*hearingItem, "explorer_feature1_title", "explorer_feature1_desc");
        setItem(*anytimeItem, "explorer_feature3_title", "explorer_feature3_desc");
    }
    setItem(*soundItem, "explorer_feature2_title", "explorer_feature2_desc");
    modeTitleLabel.setText(text("explorer_mode_title"), juce::dontSendNotification);
    essentialsDescription.setText(text("explorer_essentials_desc"), juce::dontSendNotification);
    advancedDescription.setText(text("explorer_advanced_desc"), juce::dontSendNotification);
    setButtonLabel(essentialsButton.get(), text("explorer_essentials_button"));
    setButtonLabel(advancedButton.get(), text("explorer_advanced_button"));
}

void ExplorerExplainerPanel::localeChanged()
{
    // A call from another thread ends here; the posted call enters again on the message thread and
    // does the work.
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](ExplorerExplainerPanel& panel) { panel.localeChanged(); }))
        return;
    // The flag is static, so all panels share one and not one each.
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        applyTexts();
        repaint();
    });
}

// A hidden label counts as 0, which lets a hidden advanced description drop out of the sums in
// resized(). As an example, text 37.3 px high in a label with 1 px borders gives 38 + 2 + 4 = 44.
int ExplorerExplainerPanel::wrappedLabelHeight(const juce::Label& label, int width)
{
    if (!label.isVisible())
        return 0;
    const auto border = label.getBorderSize();
    juce::AttributedString attributed;
    attributed.append(label.getText(), label.getFont(), juce::Colours::white);
    attributed.setJustification(juce::Justification::centred);
    attributed.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(attributed, static_cast<float>(juce::jmax(1, width - border.getLeftAndRight())));
    return static_cast<int>(std::ceil(layout.getHeight())) + border.getTopAndBottom() + 4;
}

// Works in two passes: it measures the texts to find the height of the feature rows and the
// choices, then hands out the space from top to bottom. Visibility is settled before each
// measurement, since hidden parts take no room.
void ExplorerExplainerPanel::resized()
{
    const bool compact = CompactLayoutProvider::isCompactFor(this);
    transparentBackground = compact;
    borderThickness = compact ? 0.0f : 1.0f;
    soundItem->setVisible(!compact);

    const auto& k = compact ? compactMetrics : normalMetrics;
    const int p = k.margin;
    const int width = juce::jmax(getWidth() - 2 * p, 0);
    const int height = juce::jmax(getHeight() - 2 * p, 0);

    titleLabel.setFont(juce::Font(k.titleFont, juce::Font::bold));
    modeTitleLabel.setFont(juce::Font(k.modeTitleFont, juce::Font::bold));

    // Measures.
    FeatureItem* items[] = {hearingItem.get(), soundItem.get(), anytimeItem.get()};
    const int featureText = (compact ? width : juce::jmin(width, 450)) - 62;
    int featureHeight = k.minFeatureHeight;
    int shownItems = 0;
    for (auto* item : items)
        if (item->isVisible())
        {
            ++shownItems;
            const auto layout = item->makeDescriptionLayout(static_cast<float>(featureText));
            // The tallest description sets the height of each shown row. One that measures 38.4
            // needs 39 + 24 for the title + 2 spare = 65; in the normal layout, whose minimum is
            // 60, three rows then take 3 * (65 + 16) = 243.
            featureHeight = juce::jmax(featureHeight, static_cast<int>(std::ceil(layout.getHeight())) + 24 + 2);
        }
    const int featureBlock = shownItems * (featureHeight + k.featureGap);

    const bool advancedShown = advancedButton != nullptr && advancedButton->isVisible();
    // Has to come before the heights are taken, because wrappedLabelHeight() looks at the label's
    // visibility.
    advancedDescription.setVisible(advancedShown);
    const int descriptionWidth = compact ? width : juce::jmin((width - 40) / 2, 300);
    const int eH = wrappedLabelHeight(essentialsDescription, descriptionWidth);
    const int aH = wrappedLabelHeight(advancedDescription, descriptionWidth);
    const int descriptionRow = juce::jmax(58, eH, aH);
    // Compact stacks the choices: description, 8, button 48, then 16, second description, 8,
    // button 48. With both descriptions 40 high that is 40 + 56 + 48 + 16 + 48 = 208. The normal
    // layout sets them side by side, so the taller description plus 8 and 48 is enough.
    const int choiceBlock =
        compact ? eH + 56 + (advancedShown ? (aH > 0 ? aH + 8 : 0) + 16 + 48 : 0) : descriptionRow + 56;

    const int slack = height - k.fixedHeight() - featureBlock - choiceBlock;
    // Spare height is split evenly above and below, but compact first keeps 12 px below: a slack
    // of 20 gives min(8, 10) = 8 above, and 100 gives 50. When the content is too tall the slack
    // is negative and the stack starts at the margin.
    const int top = juce::jmax(0, compact ? juce::jmin(slack - 12, slack / 2) : slack / 2);

    // The stack.
    int y = p + top;
    int rest = height;
    // Cuts the next strip off the remaining height and moves the cursor, so the order of the calls
    // is the order on screen. A strip gets only what is left: with 30 px remaining, a request for
    // 50 yields 30 and later ones yield 0.
    const auto take = [&](int nominal) {
        const int h = juce::jlimit(0, juce::jmax(rest, 0), nominal);
        const int at = y;
        y += h;
        rest -= h;
        return std::pair<int, int>{at, h};
    };
    const auto place = [&](juce::Component& c, int nominal) {
        const auto [at, h] = take(nominal);
        c.setBounds(p, at, width, h);
    };

    place(titleLabel, k.titleHeight);
    place(subtitleLabel, k.subtitleHeight);
    take(k.afterSubtitle);

    {
        // The rows advance on copies of the cursor. The take() after the loop moves the real one
        // past the block in a single step, by the same rows and gaps, including the gap after the
        // last row.
        int itemY = y;
        int itemRest = rest;
        const bool centred = !compact && getWidth() - 2 * p >= 451;
        const int itemX = centred ? p + (width - 450) / 2 : p;
        // An odd remainder widens the row by 1 px to keep both sides equal: a width of 453 leaves
        // 1 px on the left, 451 for the row and 1 px on the right.
        const int itemWidth = centred ? ((width - 450) % 2 != 0 ? 451 : 450) : width;
        for (auto* item : items)
        {
            if (!item->isVisible())
                continue;
            const int h = juce::jlimit(0, juce::jmax(itemRest, 0), featureHeight);
            item->setBounds(itemX, itemY, itemWidth, h);
            itemY += h;
            itemRest -= h;
            const int g = juce::jlimit(0, juce::jmax(itemRest, 0), k.featureGap);
            itemY += g;
            itemRest -= g;
        }
        take(featureBlock + k.afterFeatures);
    }

    place(modeTitleLabel, k.modeTitleHeight);
    take(k.afterModeTitle);

    if (compact)
    {
        place(essentialsDescription, eH);
        const int g = juce::jlimit(0, juce::jmax(rest, 0), 8);
        // The 64 px are the 48 px button and the 16 px that separate it from the advanced
        // description.
        const int slot = juce::jlimit(0, juce::jmax(rest - g, 0), 64);
        essentialsButton->setBounds(p + width / 2 - 100, y + g, 200, 48);
        y += g + slot;
        rest -= g + slot;
        if (advancedShown)
        {
            place(advancedDescription, aH);
            take(8);
            advancedButton->setBounds(p + width / 2 - 100, y, 200, 48);
        }
        return;
    }

    const auto row = take(descriptionRow + 56);
    const int rowY = row.first;
    const int rowHeight = row.second;
    // Two columns with 40 px between them. A width of 601 gives 280 on the left, the right column
    // starting 320 px in, and 281 for it, so an odd pixel goes to the right.
    const int columnWidth = juce::jmin(width, (width - 40) / 2);
    const int rightX = p + columnWidth + juce::jmin(40, juce::jmax(width - columnWidth, 0));
    const int rightWidth = juce::jmax(p + width - rightX, 0);
    const int descriptionHeight = juce::jmin(rowHeight, descriptionRow); // a clipped row clips its columns
    // In a row cut short the gap gives way before the description: a row of 60 px with a 58 px
    // description leaves a gap of 2.
    const int buttonGap = juce::jmin(8, juce::jmax(rowHeight - descriptionHeight, 0));
    const auto column = [&](int x, int w, juce::Label& description, HorizontalButton& button) {
        description.setBounds(x + (w - descriptionWidth) / 2, rowY, descriptionWidth, descriptionHeight);
        button.setBounds(x + (w - 220) / 2, rowY + descriptionHeight + buttonGap, 220, 48);
    };
    column(p, columnWidth, essentialsDescription, *essentialsButton);
    if (advancedShown)
        column(rightX, rightWidth, advancedDescription, *advancedButton);
}

void ExplorerExplainerPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding::Explorer;
    // The actions handed to the registry may be run after the panel is gone, so they check this
    // pointer first. They trigger the button itself, which takes the same path as a user's click.
    const auto safe = juce::Component::SafePointer<ExplorerExplainerPanel>(this);
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::panel, this, "Explorer explainer panel for choosing between simple and advanced product modes.");
    if (essentialsButton != nullptr)
        OnboardingDemoRegistration::registerButton(
            registry, Ids::simpleBtn, essentialsButton.get(),
            [safe] {
                if (safe != nullptr)
                    safe->essentialsButton->triggerClick();
            },
            "Choose the simple product mode from the explorer explainer panel.");
    if (advancedButton != nullptr)
        OnboardingDemoRegistration::registerButton(
            registry, Ids::advancedBtn, advancedButton.get(),
            [safe] {
                if (safe != nullptr)
                    safe->advancedButton->triggerClick();
            },
            "Choose the advanced product mode from the explorer explainer panel.");
}
