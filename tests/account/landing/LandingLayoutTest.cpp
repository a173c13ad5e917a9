// The landing page's layouts: the full dialog page with its hero column, narrow windows, the
// choice page, the compact page with its scroll area, focus scrolling and tap handling, and the
// language picker.

#include "common/LocaleStrings.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/account/landing/LandingTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace
{
using tessaly::test::mouseAt;
using View = AnonymousLandingOverlay::View;
using Rect = juce::Rectangle<int>;

class LandingLayout : public tessaly::test::LandingFixture
{
protected:
    int indexOf(juce::Component* child) const { return overlay->getIndexOfChildComponent(child); }
};

TEST_F(LandingLayout, TheFullPagePutsBothDialogsInTheColumnBesideTheHero)
{
    auto& o = makeOverlay(1200, 800);
    o.setView(View::SignUp); // terms still pending: the terms card stands in front
    EXPECT_EQ(o.getSignupDialog()->getBounds(), Rect(680, 80, 480, 640));
    EXPECT_EQ(o.getTermsDialog()->getBounds(), Rect(680, 80, 480, 640));
    EXPECT_TRUE(o.getTermsDialog()->isVisible());
    EXPECT_TRUE(o.getSignupDialog()->isVisible());
    EXPECT_GT(indexOf(o.getTermsDialog()), indexOf(o.getSignupDialog()));
    EXPECT_EQ(o.getHeroArea(), Rect(40, 40, 600, 720));
    EXPECT_TRUE(o.getHeroArea().contains(o.getHeroTitleTop().getBounds()));
    EXPECT_EQ(o.getLanguagePicker().getBounds(), Rect(1038, 12, 150, 35));
    EXPECT_EQ(o.getCopyrightLabel().getBounds(), Rect(788, 768, 400, 20));
    EXPECT_EQ(o.getVersionLabel().getBounds(), Rect(12, 768, 200, 20));
    EXPECT_EQ(o.getVersionLabel().getText(), "Version 0.9.26");

    // The offline card is shorter; without room the dialog shrinks and stays centred.
    o.getSignupDialog()->applyMode(AuthSignupDialog::anonymous);
    EXPECT_EQ(o.getSignupDialog()->getBounds(), Rect(680, 190, 480, 420));
}

TEST_F(LandingLayout, TheHeroColumnNarrowsWithTheWindowUntilThePageTakesItsCompactForm)
{
    struct Case
    {
        int width;
        int dialogX;
        int heroWidth;
    };
    for (const auto c : {Case{1200, 680, 600}, Case{1000, 480, 400}, Case{900, 380, 300}})
    {
        SCOPED_TRACE(c.width);
        auto& o = makeOverlay(c.width, 800);
        EXPECT_EQ(o.getTermsDialog()->getX(), c.dialogX);
        EXPECT_EQ(o.getHeroArea().getWidth(), c.heroWidth);
        EXPECT_NEAR(o.getHeroTitleTop().getBounds().getCentreX(), o.getHeroArea().getCentreX(), 1);
    }
    // No room for a whole hero beside the card (a column of 260 px at least, its titles whole):
    // the compact page, though the owner did not ask for it.
    for (const int width : {859, 700, 640, 601, 600, 560, 390})
    {
        SCOPED_TRACE(width);
        auto& o = makeOverlay(width, 800);
        ASSERT_FALSE(o.compactMode);
        EXPECT_EQ(o.getTermsDialog()->getBounds().getHorizontalRange(), juce::Range<int>(16, width - 16));
        EXPECT_EQ(o.getCompactViewport() != nullptr && o.getCompactViewport()->isVisible(), false); // terms
        o.getSignInState().termsAccepted = true;
        o.setView(View::LogIn);
        ASSERT_NE(o.getCompactViewport(), nullptr);
        EXPECT_TRUE(o.getCompactViewport()->isVisible());
        EXPECT_EQ(o.getSignupDialog()->getParentComponent(), o.getCompactContent());
        EXPECT_EQ(o.getSignupDialog()->getWidth(), width - 32);
    }
    // Widened again: the full page, its edge lines as the full page has them.
    overlay->setView(View::Choice);
    overlay->setBounds(0, 0, 1200, 800);
    overlay->setView(View::LogIn);
    EXPECT_EQ(overlay->getSignupDialog()->getParentComponent(), overlay.get());
    EXPECT_EQ(overlay->getSignupDialog()->getBounds().getWidth(), 480);
    EXPECT_FALSE(overlay->getCompactViewport()->isVisible());
    EXPECT_TRUE(overlay->getVersionLabel().isVisible());
    EXPECT_EQ(overlay->getCopyrightLabel().getJustificationType(), juce::Justification::centredRight);
}

TEST_F(LandingLayout, InAWindowOfFourHundredAndTwentyEveryPageFitsAndTheCardHoldsItsControls)
{
    auto& o = makeOverlay(420, 800);
    o.onDismissed = [] {}; // the card's close control shows, as in the program's window
    const auto inOverlay = [&o](juce::Component& c) { return o.getLocalArea(c.getParentComponent(), c.getBounds()); };
    // Every control that shows lies across the window's width, none past its edges (told for the
    // outermost one that does not).
    const std::function<void(juce::Component&)> withinWidth = [&](juce::Component& parent) {
        for (auto* child : parent.getChildren())
            if (child->isVisible() && !child->getBounds().isEmpty())
            {
                const auto area = inOverlay(*child);
                if (area.getX() >= 0 && area.getRight() <= 420)
                    withinWidth(*child);
                else
                    ADD_FAILURE() << typeid(*child).name() << " \"" << child->getName() << "\" at " << area.toString();
            }
    };
    const auto card = [&o] { return o.getSignupDialog(); };
    struct Page
    {
        View view;
        const char* name;
    };
    for (const auto page : {Page{View::TermsPending, "terms"}, Page{View::Choice, "choice"},
                            Page{View::SignUp, "sign-up"}, Page{View::LogIn, "log-in"}})
    {
        SCOPED_TRACE(page.name);
        if (page.view != View::TermsPending)
            o.getSignInState().termsAccepted = true;
        o.setView(page.view);
        withinWidth(o);
        if (page.view != View::SignUp && page.view != View::LogIn)
            continue;
        ASSERT_TRUE(card()->isShowing());
        // The card's own controls (its tabs, the fields with SHOW, its close control) lie inside it.
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 &card()->tabStrip, &card()->closeButton, &card()->emailField, &card()->showHideButton,
                 &card()->loginEmailField, &card()->loginShowHideButton, &card()->signupButton, &card()->signInButton})
        {
            if (c->isVisible())
            {
                EXPECT_TRUE(card()->getLocalBounds().contains(c->getBounds())) << c->getBounds().toString();
            }
        }
        EXPECT_TRUE(card()->closeButton.isVisible());
        // The hero stands whole above the card, not in slivers beside it.
        for (juce::Component* hero : std::initializer_list<juce::Component*>{
                 &o.getHeroTitleTop(), &o.getHeroTitleBottom(), &o.getHeroDescription()})
        {
            ASSERT_TRUE(hero->isShowing());
            EXPECT_LE(inOverlay(*hero).getBottom(), inOverlay(*card()).getY());
        }
    }

    // Scrolled, then left and shown again, or widened and narrowed again: the page starts at its top.
    auto& viewport = *o.getCompactViewport();
    for (const bool widened : {false, true})
    {
        SCOPED_TRACE(widened ? "widened" : "left");
        viewport.setViewPosition(0, 60);
        ASSERT_EQ(viewport.getViewPositionY(), 60);
        if (widened)
        {
            o.setBounds(0, 0, 1200, 800);
            o.setBounds(0, 0, 420, 800);
        }
        else
        {
            o.dismiss();
            o.setView(View::LogIn);
        }
        EXPECT_EQ(viewport.getViewPositionY(), 0);
    }
}

// In a window of 420 by 800 the sign-up form's password rules lie on the page's first screen,
// above SIGN UP, and the wheel scrolls the page (the card's foot lies below that screen); in the
// full page they stay at the card's foot.
TEST_F(LandingLayout, InANarrowWindowTheSignUpRulesAreSeenAndTheWheelScrollsThePage)
{
    auto& o = makeOverlay(420, 800);
    o.getSignInState().termsAccepted = true;
    o.setView(View::SignUp);
    auto& card = *o.getSignupDialog();
    auto& viewport = *o.getCompactViewport();
    ASSERT_TRUE(card.requirementsList.isShowing());
    const auto onScreen = [&o](juce::Component& c) { return o.getLocalArea(&c, c.getLocalBounds()); };
    EXPECT_LE(onScreen(card.requirementsList).getBottom(), onScreen(viewport).getBottom());
    EXPECT_LE(card.requirementsList.getBottom(), card.signupButton.getY());
    EXPECT_GT(viewport.getViewedComponent()->getHeight(), viewport.getHeight()) << "something to scroll to";

    // A wheel turn over the card (its label, say) scrolls the page down, and back up.
    ASSERT_EQ(viewport.getViewPositionY(), 0);
    juce::MouseWheelDetails down{};
    down.deltaY = -0.5f;
    card.fullNameLabel.mouseWheelMove(tessaly::test::mouseAt(card.fullNameLabel, {10.0f, 5.0f}, {}), down);
    const int scrolled = viewport.getViewPositionY();
    EXPECT_GT(scrolled, 0);
    auto up = down;
    up.deltaY = 0.5f;
    card.fullNameLabel.mouseWheelMove(tessaly::test::mouseAt(card.fullNameLabel, {10.0f, 5.0f}, {}), up);
    EXPECT_LT(viewport.getViewPositionY(), scrolled);

    o.setBounds(0, 0, 1200, 800);
    EXPECT_GT(card.requirementsList.getY(), card.loginLink.getBottom());
}

TEST_F(LandingLayout, ALongTitleShrinksButNeverBelowEighteen)
{
    auto& o = makeOverlay(1200, 800);
    EXPECT_EQ(o.getHeroTitleTop().getFont().getHeight(), 110.0f);
    EXPECT_EQ(o.getHeroDescription().getFont().getHeight(), 28.0f);
    makeOverlay(880, 800); // a hero column of 280 px
    EXPECT_LT(overlay->getHeroTitleTop().getFont().getHeight(), 110.0f);
    EXPECT_GE(overlay->getHeroTitleTop().getFont().getHeight(), 18.0f);
    EXPECT_GE(overlay->getHeroDescription().getFont().getHeight(), 18.0f);
}

// At any width and in every language the hero's titles read whole and its description has the
// room it needs: beside the card where its column holds them, above it on the compact page where
// it does not (at 700 px the column beside the card cut them: "HEARING...", "professio...").
TEST_F(LandingLayout, AtAnyWidthTheHeroReadsWholeInEveryLanguage)
{
    const auto whole = [](LabelComponent& label) {
        return label.getFont().getStringWidthFloat(label.getText()) <= (float) label.getWidth() + 0.5f;
    };
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        for (const int width : {601, 700, 760, 820, 860, 900, 1000, 1200, 1600})
        {
            SCOPED_TRACE(width);
            auto& o = makeOverlay(width, 800);
            o.getSignInState().termsAccepted = true;
            o.setView(View::SignUp);
            ASSERT_TRUE(o.getHeroTitleTop().isShowing());
            EXPECT_TRUE(whole(o.getHeroTitleTop())) << o.getHeroTitleTop().getBounds().toString();
            EXPECT_TRUE(whole(o.getHeroTitleBottom())) << o.getHeroTitleBottom().getBounds().toString();
            auto& description = o.getHeroDescription();
            EXPECT_LE(description.getPreferredHeightForWidth(description.getWidth()), description.getHeight())
                << description.getBounds().toString();
            // The language picker names whichever language it shows whole ("FRANÇAIS (FR)",
            // "PORTUGUÊS (PT)").
            auto& box = o.getLanguagePicker().getComboBox();
            for (auto* child : box.getChildren())
                if (auto* label = dynamic_cast<juce::Label*>(child))
                    for (const auto& code : LocaleManager::languageCodes())
                    {
                        // As the picker draws it: on one line, by the kit's fit rule.
                        const auto area = label->getBorderSize().subtractedFrom(label->getLocalBounds()).toFloat();
                        const auto laid = TextFit::layout(LocaleManager::languageName(code), label->getFont(),
                                                          area.getWidth(), area.getHeight(), 1);
                        EXPECT_FALSE(laid.cut)
                            << LocaleManager::languageName(code) << " in " << label->getBounds().toString();
                    }
        }
    }
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(LandingLayout, TheChoicePageShowsTheThreeStartsAndHidesTheDialogs)
{
    storeSession({}, 0, {}, 0, {}, true);
    auto& o = makeOverlay(1200, 800);
    ASSERT_EQ(o.getView(), View::Choice);
    o.resized();
    EXPECT_FALSE(o.getSignupDialog()->isVisible());
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&o.getCreateAccountButton(), &o.getOrLabel(), &o.getLoginButton(),
                                                 &o.getAnonymousButton(), &o.getOfflinePrefixLabel()})
        EXPECT_TRUE(c->isVisible());
    // Area (40, 40, 1120, 720): width 873, centre 600; the buttons sit around the centre.
    EXPECT_EQ(o.getCreateAccountButton().getBounds().withY(0), Rect(307, 0, 240, 50));
    EXPECT_EQ(o.getLoginButton().getBounds().withY(0), Rect(653, 0, 240, 50));
    EXPECT_EQ(o.getAnonymousButton().getWidth(), 220);
    EXPECT_EQ(o.getCreateAccountButton().getButtonText(), "CREATE ACCOUNT");

    tessaly::test::click(o.getLoginButton());
    EXPECT_EQ(o.getView(), View::LogIn);
    EXPECT_EQ(o.getSignupDialog()->getMode(), AuthSignupDialog::login);
    EXPECT_TRUE(o.getSignupDialog()->isVisible());
    tessaly::test::click(o.getSignupDialog()->backLink);
    EXPECT_EQ(o.getSignupDialog()->getMode(), AuthSignupDialog::signUp);

    int ready = 0;
    o.onAccountReady = [&ready] { ++ready; };
    o.setView(View::Account);
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(o.getLanguagePicker().isVisible());
    EXPECT_FALSE(o.getCopyrightLabel().isVisible());
    EXPECT_FALSE(o.getVersionLabel().isVisible());
    EXPECT_FALSE(o.getSignupDialog()->isVisible());
}

TEST_F(LandingLayout, InEveryLanguageTheChoicePageKeepsAnonymousTestingAboveTheWave)
{
    storeSession({}, 0, {}, 0, {}, true);
    // English: a two-line description, and the Part's column as it is.
    const auto english = makeOverlay(1200, 800).getAnonymousButton().getBounds();
    EXPECT_EQ(english, Rect(490, 614, 220, 38));
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        auto& o = makeOverlay(1200, 800);
        ASSERT_EQ(o.getHeroDescription().getText(), text("landing_hero_description"));
        // A longer description lifts the column: the last button keeps the English place, whole.
        const auto button = o.getAnonymousButton().getBounds();
        EXPECT_EQ(button.getHeight(), 38);
        EXPECT_LE(button.getBottom(), english.getBottom());
        EXPECT_EQ(o.getOfflinePrefixLabel().getHeight(), 30);
        EXPECT_LE(o.getOfflinePrefixLabel().getBottom(), button.getY());
        EXPECT_LE(o.getHeroDescription().getBottom(), o.getCreateAccountButton().getY());
        EXPECT_GE(o.getHeroTitleTop().getY(), 40);
        // In a narrower window the page keeps its full column, its titles whole ("TESTE
        // AUDIT...", "PRUEBA AUD..." at 700 px before).
        for (const int width : {601, 700, 800})
        {
            SCOPED_TRACE(width);
            auto& narrower = makeOverlay(width, 800);
            for (auto* title : {&narrower.getHeroTitleTop(), &narrower.getHeroTitleBottom()})
                EXPECT_LE(title->getFont().getStringWidthFloat(title->getText()), (float) title->getWidth() + 0.5f)
                    << title->getText() << " in " << title->getBounds().toString();
        }
    }
    LocaleManager::getInstance().loadLocale("en");
}

class CompactLanding : public tessaly::test::LandingFixture
{
protected:
    CompactLanding()
    {
        storeSession({}, 0, {}, 0, {}, true);
        window.root.setSize(390, 844);
        overlay = std::make_unique<AnonymousLandingOverlay>(models.view());
        overlay->compactMode = true;
        window.root.addAndMakeVisible(*overlay);
        overlay->setBounds(0, 0, 390, 844);
        overlay->setView(View::SignUp);
    }

    juce::Viewport& viewport() { return *overlay->getCompactViewport(); }
};

TEST_F(CompactLanding, TheHeroAndTheDialogScrollTogether)
{
    ASSERT_NE(overlay->getCompactViewport(), nullptr);
    auto* content = overlay->getCompactContent();
    EXPECT_EQ(overlay->getSignupDialog()->getParentComponent(), content);
    EXPECT_EQ(overlay->getHeroTitleTop().getParentComponent(), content);
    // 390 x 844 without safe-area insets: viewport (16, 48, 358, 702), content 640 + 212 high.
    EXPECT_EQ(viewport().getBounds(), Rect(16, 48, 358, 702));
    EXPECT_EQ(content->getHeight(), 852);
    EXPECT_EQ(overlay->getSignupDialog()->getBounds(), Rect(0, 212, 358, 640));
    EXPECT_EQ(overlay->getHeroArea(), Rect(0, 0, 358, 200));
    EXPECT_EQ(overlay->getVersionLabel().getBounds(), Rect(16, 758, 358, 16));

    // Back to the full layout (a wide window): everything returns to the overlay and the viewport
    // hides.
    overlay->compactMode = false;
    overlay->compactContentAttached = false;
    overlay->setBounds(0, 0, 1200, 800);
    EXPECT_EQ(overlay->getSignupDialog()->getParentComponent(), overlay.get());
    EXPECT_FALSE(viewport().isVisible());
}

TEST_F(CompactLanding, AFocusedFieldScrollsToAThirdOfTheViewAndGrowsTheContent)
{
    // Another window of the display may hold the system's keyboard: each field asks for it until
    // it has it, and again whenever it is taken while the content grows (a focus lost shrinks it).
    auto& field = overlay->getSignupDialog()->confirmField;
    ASSERT_TRUE(tessaly::test::awaitWithKeyboardFocus(
        field, [&] { field.grabKeyboardFocus(); },
        [this] { return overlay->getCompactContent()->getHeight() == 1152; }));
    const int fieldTop = overlay->getCompactContent()->getLocalPoint(&field, juce::Point<int>()).y;
    EXPECT_EQ(viewport().getViewPositionY(), std::max(fieldTop - viewport().getHeight() / 3, 0));

    // A field near the top never scrolls to a negative position. (The overlay hears of the focus
    // by the desktop's focus callback, a message of its own: waited for, not a fixed pump, which a
    // busy machine may end before that message runs.)
    auto& name = overlay->getSignupDialog()->fullNameField;
    const auto nameTop = [&] { return overlay->getCompactContent()->getLocalPoint(&name, juce::Point<int>()).y; };
    EXPECT_TRUE(tessaly::test::awaitWithKeyboardFocus(
        name, [&] { name.grabKeyboardFocus(); },
        [&] { return viewport().getViewPositionY() == std::max(nameTop() - viewport().getHeight() / 3, 0); }))
        << "at " << viewport().getViewPositionY() << " for a field at " << nameTop();

    // A tap on the overlay itself ends the editing, and the content shrinks back. (Looked at before
    // the message loop runs again: a window that gets the system's keyboard back gives it to the
    // field it last went from, whatever ended the editing since.)
    ASSERT_TRUE(tessaly::test::awaitKeyboardFocus(name, [&] { name.grabKeyboardFocus(); }));
    overlay->mouseDown(mouseAt(*overlay, {5.0f, 5.0f}));
    EXPECT_FALSE(name.hasKeyboardFocus(false));
    overlay->resized();
    EXPECT_EQ(overlay->getCompactContent()->getHeight(), 852);
}

TEST_F(CompactLanding, ATapOnTheScrollContentEndsEditingAndADragDoesNot)
{
    auto& content = *overlay->getCompactContent();
    auto& field = overlay->getSignupDialog()->emailField;
    struct Case
    {
        float moved;
        bool focusKept;
    };
    for (const auto c : {Case{0.0f, false}, Case{9.0f, false}, Case{10.0f, true}, Case{80.0f, true}})
    {
        // Another window of the display may hold the system's keyboard: the field asks for it until
        // it has it.
        ASSERT_TRUE(tessaly::test::awaitKeyboardFocus(field, [&] { field.grabKeyboardFocus(); })) << c.moved;
        content.mouseDown(mouseAt(content, {20.0f, 20.0f}));
        content.mouseUp(mouseAt(content, {20.0f, 20.0f + c.moved}, {}));
        EXPECT_EQ(field.hasKeyboardFocus(false), c.focusKept) << c.moved;
    }
}

TEST_F(CompactLanding, TheCompactChoicePageHidesTheVersionAndCentresTheCopyright)
{
    overlay->setView(View::Choice);
    EXPECT_FALSE(overlay->getVersionLabel().isVisible());
    EXPECT_EQ(overlay->getCopyrightLabel().getBounds(), Rect(12, 800, 366, 36));
    EXPECT_EQ(overlay->getCopyrightLabel().getJustificationType(), juce::Justification::centred);
    EXPECT_EQ(overlay->getLanguagePicker().getBounds(), Rect(228, 8, 150, 35));
    EXPECT_EQ(overlay->getCreateAccountButton().getWidth(), 260);
}

TEST_F(LandingLayout, ThePickerFallsBackFromAnUnknownIndexAndWritesAChoiceWithoutReloading)
{
    // A stored index of 9 (outside the seven languages) selects the loaded language.
    tessaly::test::LanguageTreeProcessor wide(20);
    if (auto* parameter = wide.tree.getParameter("current_language"))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(9.0f));
    LocaleManager::getInstance().loadLocale("de");
    tessaly::test::pumpFor(30);
    {
        tessaly::test::ModelsOver wideModels(wide.tree);
        AnonymousLandingOverlay o(wideModels.view());
        tessaly::test::pumpFor(30);
        EXPECT_EQ(o.getLanguagePicker().getComboBox().getSelectedItemIndex(), 4);
        EXPECT_EQ(LocaleManager::getInstance().getCurrentLanguage(), "de");
    }
    LocaleManager::getInstance().loadLocale("en");
    tessaly::test::pumpFor(30);

    // The real parameter: choosing the loaded language writes it and the state, without a reload.
    ONYRLimiterAudioProcessor real;
    AnonymousLandingOverlay o(real.models().view());
    tessaly::test::pumpFor(30);
    int reloads = 0;
    struct Counter : LocaleListener
    {
        int* count;
        void localeChanged() override { ++*count; }
    } counter;
    counter.count = &reloads;
    LocaleManager::getInstance().addLocaleListener(&counter);
    o.getLanguagePicker().setSelectedItemIndex(0, juce::sendNotificationSync);
    tessaly::test::pumpFor(30);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ((int) real.getMainTree().state["current_language"], 0);

    o.getLanguagePicker().setSelectedItemIndex(6, juce::sendNotificationSync);
    tessaly::test::pumpFor(50);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(LocaleManager::getInstance().getCurrentLanguage(), "fr");
    EXPECT_EQ(real.models().parameters.language(), 6);
    EXPECT_EQ((int) real.getMainTree().state["current_language"], 6);
    // The relabelling reached the overlay; the version line is never translated.
    EXPECT_EQ(o.getCreateAccountButton().getButtonText(), juce::String::fromUTF8("CRÉER UN COMPTE"));
    EXPECT_EQ(o.getVersionLabel().getText(), "Version 0.9.26");

    // Another view changes the language while the page exists (the settings' picker, the first
    // session's language): the page's picker names the language it is in now.
    real.models().parameters.setLanguage(4);
    LocaleManager::getInstance().loadLocale("de");
    tessaly::test::pumpFor(50);
    EXPECT_EQ(o.getLanguagePicker().getComboBox().getSelectedItemIndex(), 4);
    EXPECT_EQ(LocaleManager::getInstance().getCurrentLanguage(), "de") << "following it reloads nothing";
    LocaleManager::getInstance().removeLocaleListener(&counter);
    LocaleManager::getInstance().loadLocale("en");
    tessaly::test::pumpFor(30);
}
} // namespace

TEST_F(LandingLayout, TheLightThemesWaveIsAskedForAsSoonAsThePageHasASize)
{
    // A page that is laid out but not yet painted already has its themed wave on the way, so the
    // light landing shows it as soon as the dark one does.
    Theme::FactoryThemes::applyLightPreview();
    {
        AnonymousLandingOverlay page(models.view());
        page.setBounds(0, 0, 1200, 800);
        // A worker builds it (a fifth of a second on an idle machine; many times that on a busy one).
        EXPECT_TRUE(tessaly::test::pumpUntil([&] { return page.getHeroPainter().isWaveLayerCurrent(); }, 30000));
    }
    Theme::FactoryThemes::applyDefault();
}
