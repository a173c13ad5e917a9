#include "app/snapshot/AuditFixtures.h"

#include "app/snapshot/SnapshotViews.h"
#include "common/LocaleManager.h"
#include "common/Plurals.h"
#include "common/TemplateConstantsV2.h"

#include <array>

namespace Snapshot
{
namespace
{
namespace TC = TemplateConstantsV2;

bool inEnglish()
{
    return LocaleManager::getInstance().getCurrentLanguage() == "en";
}

/** The ground every fixture stands on. */
class Fixture : public juce::Component
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(TC::CorePalette::DARK_BG); }
};

/** A pill whose own label runs over its outline: the label is wider than the pill, and the pill's
    component (wider still) does not clip it. */
class LabelOverItsPill : public Fixture
{
public:
    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        const juce::Rectangle<float> pill(20.0f, 24.0f, 150.0f, 36.0f);
        g.setColour(TC::CorePalette::ACCENT_PINK);
        g.drawRoundedRectangle(pill, pill.getHeight() / 2.0f, 1.5f);
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(16.0f, juce::Font::bold));
        g.drawText(juce::String(juce::CharPointer_UTF8("CONFIRMER LA S\xc3\x89LECTION")),
                   juce::Rectangle<float>(30.0f, 24.0f, 400.0f, 36.0f), juce::Justification::centredLeft, false);
    }
};

/** A button pushed off the bottom of the picture, and a button laid out past the panel it sits on. */
class ControlsOutside : public Fixture
{
public:
    ControlsOutside()
    {
        offTheBottom.setButtonText("Continuer");
        addAndMakeVisible(offTheBottom);
        panel.setName("panel");
        addAndMakeVisible(panel);
        pastThePanel.setButtonText("Retour");
        panel.addAndMakeVisible(pastThePanel);
    }

    void resized() override
    {
        offTheBottom.setBounds(20, getHeight() - 20, 140, 40);
        panel.setBounds(200, 10, 180, 60);
        pastThePanel.setBounds(20, 30, 140, 40);
    }

private:
    juce::TextButton offTheBottom, pastThePanel;
    Fixture panel;
};

/** A scrolled list of buttons whose last shown row is half cut by the list's visible edge: what a
    scrolling list looks like, not a fault. */
class ScrolledList : public Fixture
{
public:
    ScrolledList()
    {
        for (auto& row : rows)
        {
            row.setButtonText(LocaleManager::getInstance().getString("test_button_settings"));
            content.addAndMakeVisible(row);
        }
        list.setViewedComponent(&content, false);
        list.setScrollBarsShown(false, false);
        addAndMakeVisible(list);
    }

    void resized() override
    {
        list.setBounds(20, 10, 200, 100);
        content.setSize(200, 44 * static_cast<int>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].setBounds(10, 4 + 44 * static_cast<int>(i), 160, 36);
        list.setViewPosition(0, 22);
    }

private:
    std::array<juce::TextButton, 4> rows;
    Fixture content;
    juce::Viewport list;
};

/** A label drawn at 9 pixels where its English text has 16. */
class ShrunkBelowTheFloor : public Fixture
{
public:
    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(inEnglish() ? 16.0f : 9.0f));
        g.drawText(inEnglish() ? "Apply" : "Appliquer", getLocalBounds().reduced(20), juce::Justification::centredLeft,
                   false);
    }
};

/** A title with a band painted through it afterwards. */
class CoveredByAShape : public Fixture
{
public:
    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(18.0f, juce::Font::bold));
        g.drawText("Commencer le test", juce::Rectangle<int>(20, 20, 300, 40), juce::Justification::centredLeft, false);
        juce::Path band;
        band.addEllipse(90.0f, 30.0f, 160.0f, 60.0f);
        g.setColour(TC::CorePalette::ACCENT_PURPLE);
        g.fillPath(band);
    }
};

/** English left in the texts: a device's buffer size as JUCE writes it, and a channel name. */
class EnglishLeft : public Fixture
{
public:
    EnglishLeft()
    {
        for (auto* label : {&bufferSize, &channel})
        {
            label->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
            addAndMakeVisible(*label);
        }
        bufferSize.setText("512 samples (10.7 ms)", juce::dontSendNotification);
        channel.setText("Output 1", juce::dontSendNotification);
    }

    void resized() override
    {
        bufferSize.setBounds(20, 16, 300, 28);
        channel.setBounds(20, 56, 300, 28);
    }

private:
    juce::Label bufferSize, channel;
};

/** Counts that do not follow the plural rule: one track written in the form of many, an optional
    plural ending, and a count glued to a word of its own. */
class CountsWithoutThePluralRule : public Fixture
{
public:
    CountsWithoutThePluralRule()
    {
        for (auto* label : {&wrongForm, &optional, &composed})
        {
            label->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
            addAndMakeVisible(*label);
        }
        wrongForm.setText(LocaleManager::getInstance().getString("count_tracks_other").replace("{count}", "1"),
                          juce::dontSendNotification);
        optional.setText("3 preset(s)", juce::dontSendNotification);
        // A count and a word of its own that no text of the language's plural families holds.
        composed.setText(juce::String(5) + " cerises", juce::dontSendNotification);
    }

    void resized() override
    {
        wrongForm.setBounds(20, 10, 300, 26);
        optional.setBounds(20, 44, 300, 26);
        composed.setBounds(20, 78, 300, 26);
    }

private:
    juce::Label wrongForm, optional, composed;
};

/** What none of the checks may flag: a pill with its label well inside, a counted text through
    the plural rule, a text of the language's own, a unit, and a button inside its panel. */
class Clean : public Fixture
{
public:
    Clean()
    {
        for (auto* label : {&count, &unit})
        {
            label->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
            addAndMakeVisible(*label);
        }
        count.setText(Plurals::format("count_tracks", 3), juce::dontSendNotification);
        unit.setText("1000 Hz", juce::dontSendNotification);
        button.setButtonText(LocaleManager::getInstance().getString("test_button_settings"));
        addAndMakeVisible(button);
    }

    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        const juce::Rectangle<float> pill(20.0f, 20.0f, 200.0f, 36.0f);
        g.setColour(TC::CorePalette::ACCENT_PINK);
        g.drawRoundedRectangle(pill, pill.getHeight() / 2.0f, 1.5f);
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(15.0f, juce::Font::bold));
        g.drawText(LocaleManager::getInstance().getString("restart_button_restart"), pill.reduced(18.0f, 4.0f),
                   juce::Justification::centred, false);
    }

    void resized() override
    {
        count.setBounds(20, 70, 300, 26);
        unit.setBounds(20, 100, 300, 26);
        button.setBounds(240, 20, 120, 36);
    }

private:
    juce::Label count, unit;
    juce::TextButton button;
};

template <typename Component>
std::unique_ptr<juce::Component> make(Context&)
{
    return std::make_unique<Component>();
}
} // namespace

const std::vector<View>& fixtureViews()
{
    static const std::vector<View> table{
        {"audit-fixture-outline", 420, 90, make<LabelOverItsPill>, nullptr},
        {"audit-fixture-outside", 400, 120, make<ControlsOutside>, nullptr},
        {"audit-fixture-floor", 300, 60, make<ShrunkBelowTheFloor>, nullptr},
        {"audit-fixture-covered", 340, 100, make<CoveredByAShape>, nullptr},
        {"audit-fixture-english", 340, 100, make<EnglishLeft>, nullptr},
        {"audit-fixture-count", 340, 114, make<CountsWithoutThePluralRule>, nullptr},
        {"audit-fixture-clean", 400, 136, make<Clean>, nullptr},
        {"audit-fixture-scrolled", 240, 120, make<ScrolledList>, nullptr},
    };
    return table;
}
} // namespace Snapshot
