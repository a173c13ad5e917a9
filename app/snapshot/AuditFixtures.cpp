#include "app/snapshot/AuditFixtures.h"

#include "app/snapshot/SnapshotViews.h"
#include "app/standalone/CustomStandaloneFilterWindow.h"
#include "common/LocaleManager.h"
#include "common/PathText.h"
#include "common/LocaleNumbers.h"
#include "common/Plurals.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"
#include "ui/widgets/ScrollingNameLabel.h"
#include "ui/widgets/TextFit.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <algorithm>
#include <array>
#include <cmath>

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
    component (wider still) does not clip it; and a filled pill whose label runs to its ends. */
class LabelOverItsPill : public Fixture
{
public:
    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        const juce::Rectangle<float> pill(20.0f, 24.0f, 190.0f, 36.0f);
        g.setColour(TC::CorePalette::ACCENT_PINK);
        g.drawRoundedRectangle(pill, pill.getHeight() / 2.0f, 1.5f);
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(16.0f, juce::Font::bold));
        g.drawText(juce::String(juce::CharPointer_UTF8("CONFIRMER LA S\xc3\x89LECTION")),
                   juce::Rectangle<float>(30.0f, 24.0f, 400.0f, 36.0f), juce::Justification::centredLeft, false);

        // A switch's filled half whose label runs to its rounded ends.
        const juce::Font font(15.0f, juce::Font::bold);
        const juce::String label("PERSONNEL");
        const juce::Rectangle<float> half(20.0f, 72.0f, font.getStringWidthFloat(label), 30.0f);
        g.setColour(TC::CorePalette::ACCENT_PINK);
        g.fillRoundedRectangle(half, half.getHeight() / 2.0f);
        g.setColour(TC::Text::PRIMARY);
        g.setFont(font);
        g.drawText(label, half, juce::Justification::centred, false);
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

/** A scrolled list of buttons whose first and last shown rows are cut by the list's visible edge,
    where the page draws its frame over them: what a scrolling list looks like, not a fault. */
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

    /** The frame a page draws round its scrolling area, over the rows it cuts. */
    void paintOverChildren(juce::Graphics& g) override
    {
        g.setColour(TC::CorePalette::ACCENT_PINK);
        g.drawRoundedRectangle(list.getBounds().toFloat(), 8.0f, 2.0f);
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

/** A dialog's title that runs on under its close button's ring (painted before the title); clean:
    the button stands after the title's last letter. */
class TitleUnderItsClose : public Fixture
{
public:
    explicit TitleUnderItsClose(bool clean) : mended(clean)
    {
        close.setStyle(ToggleIconButtonComponent::OutlineRing);
        close.setClickingTogglesState(false);
        addAndMakeVisible(close);
    }

    void resized() override { close.setBounds(mended ? titleRight + 10 : titleRight - 12, 12, 26, 26); }

    /** The title, set flush right against titleRight, whatever the face's widths. */
    void paintOverChildren(juce::Graphics& g) override
    {
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(18.0f, juce::Font::bold));
        g.drawText("Vitesse de lecture", 16, 12, titleRight - 16, 26, juce::Justification::centredRight, false);
    }

private:
    static constexpr int titleRight = 300;
    const bool mended;
    ToggleIconButtonComponent close;
};

/** Lines of wrapped texts that a reader stumbles on: a colon left alone by the break before it,
    and a brand's name alone on a line of a Japanese sentence. Clean: the colon kept with its word
    (a narrow no-break space before it), the name on the line of the text that follows it. */
class LinesAlone : public Fixture
{
public:
    explicit LinesAlone(bool clean) : mended(clean) {}

    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(15.0f));
        const auto heading =
            mended ? juce::StringArray{juce::String(juce::CharPointer_UTF8("Utilisez vos r\xc3\xa9sultats dans")),
                                       juce::String(juce::CharPointer_UTF8("ONYR ONE\xe2\x80\xaf:"))}
                   : juce::StringArray{
                       juce::String(juce::CharPointer_UTF8("Utilisez vos r\xc3\xa9sultats dans ONYR ONE")), ":"};
        const auto sentence =
            mended
                ? juce::StringArray{juce::String(juce::CharPointer_UTF8(
                                        "\xe3\x83\x91\xe3\x82\xb9\xe3\x83\xaf\xe3\x83\xbc\xe3\x83"
                                        "\x89\xe3\x82\x92\xe5\x85\xa5\xe5\x8a\x9b\xe3\x81\x97\xe3"
                                        "\x81\xa6")),
                                    juce::String(juce::CharPointer_UTF8(
                                        "Google\xe3\x82\x92\xe6\x8e\xa5\xe7\xb6\x9a\xe3\x81\x97\xe3"
                                        "\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84"
                                        "\xe3\x80\x82"))}
                : juce::StringArray{
                    juce::String(juce::CharPointer_UTF8("\xe3\x83\x91\xe3\x82\xb9\xe3\x83\xaf\xe3\x83\xbc\xe3\x83"
                                                        "\x89\xe3\x82\x92\xe5\x85\xa5\xe5\x8a\x9b\xe3\x81\x97\xe3"
                                                        "\x81\xa6")),
                    "Google",
                    juce::String(juce::CharPointer_UTF8("\xe3\x82\x92\xe6\x8e\xa5\xe7\xb6\x9a\xe3\x81\x97\xe3\x81\xa6"
                                                        "\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80"
                                                        "\x82"))};
        int y = 10;
        for (const auto& line : heading)
        {
            g.drawText(line, 20, y, 360, 20, juce::Justification::centredLeft, false);
            y += 20;
        }
        y += 14;
        for (const auto& line : sentence)
        {
            g.drawText(line, 20, y, 360, 20, juce::Justification::centredLeft, false);
            y += 20;
        }
    }

private:
    const bool mended;
};

/** Labels with the texts, one under another. */
class LabelColumn : public Fixture
{
public:
    explicit LabelColumn(const juce::StringArray& texts)
    {
        for (const auto& text : texts)
        {
            auto* label = labels.add(new juce::Label({}, text));
            label->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
            addAndMakeVisible(label);
        }
    }

    void resized() override
    {
        for (int i = 0; i < labels.size(); ++i)
            labels[i]->setBounds(20, 8 + 28 * i, getWidth() - 40, 24);
    }

private:
    juce::OwnedArray<juce::Label> labels;
};

juce::String currentLanguage()
{
    return LocaleManager::getInstance().getCurrentLanguage();
}

/** Figures with a point where the language writes a comma; clean: the language's own mark, and
    the figures that are no decimals (a version, a date, an address). */
class DecimalMarks : public LabelColumn
{
public:
    explicit DecimalMarks(bool clean)
        : LabelColumn(clean ? juce::StringArray{"(" + LocaleNumbers::fixed(10.7, 1, currentLanguage()) + " ms)",
                                                "+" + LocaleNumbers::fixed(9.4, 1, currentLanguage()) + " dB",
                                                "Version 2.4", "12.03.2024  127.0.0.1"}
                            : juce::StringArray{"(10.7 ms)", "+9.4 dB"})
    {
    }
};

/** A text the fit rule draws in its own box, as a button draws its label. */
class FittedText : public juce::Component
{
public:
    explicit FittedText(juce::String textToShow) : text(std::move(textToShow)) {}

    void paint(juce::Graphics& g) override
    {
        g.setColour(TC::CorePalette::ACCENT_PINK);
        g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 8.0f, 1.5f);
        g.setColour(TC::Text::PRIMARY);
        TextFit::draw(g, text, getLocalBounds().toFloat().reduced(6.0f, 2.0f), juce::Font(15.0f),
                      juce::Justification::centred, 1, this);
    }

private:
    juce::String text;
};

/** A header's button cut with "…" while most of the header stands free beside it; clean: the
    button takes the width its text needs. */
class CutBesideRoom : public Fixture
{
public:
    explicit CutBesideRoom(bool clean) : mended(clean) { addAndMakeVisible(button); }

    void resized() override
    {
        const int width = mended ? 120 : 56;
        button.setBounds(getWidth() - 16 - width, 12, width, 30);
    }

private:
    const bool mended;
    FittedText button{"Actualiser"};
};

/** A caption of a panel the program never shows, cut by the fit rule in its 48-pixel cell while
    the panel stands free beside it; clean: the cell as wide as the language's caption needs. */
class NeverShownCaption : public Fixture
{
public:
    explicit NeverShownCaption(bool clean) : mended(clean) { addAndMakeVisible(caption); }

    void resized() override
    {
        const auto needed = (int) std::ceil(juce::Font(15.0f).getStringWidthFloat(text)) + 2 * 6 + 2;
        caption.setBounds(16, 12, mended ? needed : 48, 30);
    }

private:
    const bool mended;
    const juce::String text = LocaleManager::getInstance().getString("standalone_menu_audio_settings");
    FittedText caption{text};
};

/** The running window's Options menu, open under its button as the title bar opens it, the
    framework's own menu window laid over the page. Its look measures each item as the framework
    does, in mixed case, and draws it in capitals, so that the longer items are squeezed to the
    menu's edge; clean: the program's menu look, which measures an item as it draws it. */
class OptionsMenuOpen : public Fixture
{
public:
    OptionsMenuOpen(bool clean, ProcessorModels& models)
        : mended(clean), menu(CustomStandaloneFilterWindow::createOptionsMenu(&models))
    {
        options.setButtonText("...");
        addAndMakeVisible(options);
        if (mended)
            OnyrPopupMenuLookAndFeel::applyTo(menu);
        else
            menu.setLookAndFeel(&MeasuredInMixedCase::shared());
    }

    ~OptionsMenuOpen() override
    {
        if (keepsItOpen != nullptr)
            keepsItOpen->setVisible(true);
        juce::PopupMenu::dismissAllActiveMenus();
    }

    void resized() override
    {
        options.setBounds(getWidth() - 48, 4, 40, 24);
        if (getBounds().isEmpty() || opened)
            return;
        opened = true;
        const auto shown = juce::PopupMenu::Options().withParentComponent(this);
        menu.showMenuAsync(shown.withTargetComponent(&options));
        // A menu whose process has no window in front closes itself at its next look at the
        // mouse, unless another menu above it is the one that waits for an answer. A second menu,
        // hidden, waits above it: a hidden menu looks at nothing.
        juce::PopupMenu waiting;
        waiting.addItem(1, "-");
        waiting.showMenuAsync(shown.withTargetScreenArea({0, 0, 1, 1}));
        keepsItOpen = juce::Component::getCurrentlyModalComponent();
        if (keepsItOpen != nullptr)
            keepsItOpen->setVisible(false);
    }

private:
    /** The program's menu look but for its measure: the framework's, of the text as given. */
    struct MeasuredInMixedCase : OnyrPopupMenuLookAndFeel
    {
        /** Kept until the program ends, as the menu's window outlives the page it was opened on
            until the message loop deletes it. */
        static MeasuredInMixedCase& shared()
        {
            static MeasuredInMixedCase look;
            return look;
        }

        void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                       int& idealWidth, int& idealHeight) override
        {
            KitLookAndFeel::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth,
                                                      idealHeight);
        }
    };
    const bool mended;
    juce::PopupMenu menu;
    juce::TextButton options;
    juce::Component::SafePointer<juce::Component> keepsItOpen;
    bool opened = false;
};

template <bool clean>
std::unique_ptr<juce::Component> optionsMenu(Context& context)
{
    return std::make_unique<OptionsMenuOpen>(clean, context.models);
}

/** Two axis labels drawn one after the other so close that their ink touches ("16k20k"), and two
    labels side by side that touch; clean: the same with room between them. */
class TextsTouching : public Fixture
{
public:
    explicit TextsTouching(bool clean) : mended(clean)
    {
        for (auto* label : {&left, &right})
        {
            label->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
            label->setBorderSize({});
            addAndMakeVisible(*label);
        }
        left.setText("Gauche", juce::dontSendNotification);
        right.setText("Droite", juce::dontSendNotification);
    }

    void resized() override
    {
        const juce::Font font(14.0f);
        const int width = juce::roundToInt(font.getStringWidthFloat("Gauche"));
        left.setFont(font);
        right.setFont(font);
        left.setBounds(20, 50, width, 20);
        right.setBounds(20 + width + (mended ? 12 : -1), 50, 80, 20);
    }

    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        g.setColour(TC::Text::PRIMARY);
        const juce::Font font(12.0f);
        g.setFont(font);
        const float first = 20.0f, width = font.getStringWidthFloat("16k");
        g.drawText("16k", juce::Rectangle<float>(first, 14.0f, width + 2.0f, 16.0f), juce::Justification::centredLeft,
                   false);
        const float next = mended ? first + width + 12.0f : first + width - 4.0f;
        g.drawText("20k", juce::Rectangle<float>(next, 14.0f, width + 2.0f, 16.0f), juce::Justification::centredLeft,
                   false);
    }

private:
    const bool mended;
    juce::Label left, right;
};

/** An internal key left in a message; clean: the message in words, beside a file's name, an
    address, a saved test's dated name and the processing engine's name that keep their
    underscores. */
class InternalKey : public LabelColumn
{
public:
    explicit InternalKey(bool clean)
        : LabelColumn(clean ? juce::StringArray{juce::String(juce::CharPointer_UTF8(
                                                    "Il manque les r\xc3\xa9ponses aux r\xc3\xa9sultats.")),
                                                "profil_gauche.csv", "ann_lee@example.com  Test_2026-02-02",
                                                "Port utilise le moteur onyr_dsp."}
                            : juce::StringArray{juce::String(
                                juce::CharPointer_UTF8("Il manque user_heard_data aux r\xc3\xa9sultats."))})
    {
    }
};

/** A form that runs busy dots down a text box's left side, beside its painted box; clean: the dots
    run on the box's edge. */
class MarksBesideAField : public Fixture
{
public:
    explicit MarksBesideAField(bool clean) : mended(clean)
    {
        field.setTextToShowWhenEmpty(juce::String(juce::CharPointer_UTF8("Casque (facultatif)")), TC::Text::SECONDARY);
        addAndMakeVisible(field);
    }

    void resized() override { field.setBounds(40, 20, 260, 32); }

    void paintOverChildren(juce::Graphics& g) override
    {
        g.setColour(TC::CorePalette::ACCENT_PINK);
        const float x = (float) field.getX() - (mended ? 0.0f : 5.0f);
        for (int i = 0; i < 6; ++i)
            g.fillEllipse(x - 2.0f, (float) field.getY() + 3.0f + 5.0f * (float) i - 2.0f, 4.0f, 4.0f);
    }

private:
    const bool mended;
    juce::TextEditor field;
};

/** A page's line of text and a card, with the kit's pane of frosted glass laid over part of them:
    the pane's edge crosses the line, the pane's own title stands where the line runs on beneath
    it, blurred away, and across the card's edge behind it. What lies under the pane is behind
    it: neither a text the pane's texts lie over nor a box they stand in. */
class PaneOverAPage : public Fixture
{
public:
    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        g.setColour(TC::CorePalette::ACCENT_PURPLE);
        g.fillRoundedRectangle(20.0f, 4.0f, 170.0f, 60.0f, 8.0f);
    }

    PaneOverAPage()
    {
        line.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
        line.setText(juce::CharPointer_UTF8("Plus de drive fait monter le niveau avant le limiteur"),
                     juce::dontSendNotification);
        addAndMakeVisible(line);
        addAndMakeVisible(pane);
    }

    void resized() override
    {
        line.setBounds(10, 30, 380, 24);
        pane.setBounds(150, 10, 220, 90);
        pane.captureBackgroundForArea(this, pane.getBounds());
    }

private:
    class Pane : public FrostedGlassCard
    {
    public:
        void paintCardContent(juce::Graphics& g) override
        {
            g.setColour(TC::Text::PRIMARY);
            g.setFont(juce::Font(16.0f, juce::Font::bold));
            g.drawText("Rythme", 16, 14, getWidth() - 32, 24, juce::Justification::centredLeft, false);
        }
    };

    juce::Label line;
    Pane pane;
};

/** Controls laid on controls on purpose: a bell with a badge of its count on its corner, and a
    text box with its send button inside it. */
class BadgeOnItsBell : public Fixture
{
public:
    BadgeOnItsBell()
    {
        for (auto* button : {&bell, &send})
        {
            button->setStyle(ToggleIconButtonComponent::OutlineRing);
            button->setClickingTogglesState(false);
        }
        addAndMakeVisible(bell);
        addAndMakeVisible(badge);
        field.setTextToShowWhenEmpty(juce::CharPointer_UTF8("Posez une question\xe2\x80\xa6"), TC::Text::SECONDARY);
        addAndMakeVisible(field);
        addAndMakeVisible(send);
    }

    void resized() override
    {
        bell.setBounds(20, 16, 36, 36);
        badge.setBounds(44, 12, 16, 16);
        field.setBounds(80, 14, 220, 40);
        send.setBounds(field.getRight() - 36, field.getY() + 5, 30, 30);
    }

private:
    class Badge : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override
        {
            g.setColour(TC::CorePalette::ACCENT_PURPLE);
            g.fillEllipse(getLocalBounds().toFloat());
            g.setColour(TC::Text::PRIMARY);
            g.setFont(juce::Font(10.0f, juce::Font::bold));
            g.drawText("3", getLocalBounds(), juce::Justification::centred, false);
        }
    };

    ToggleIconButtonComponent bell, send;
    Badge badge;
    juce::TextEditor field;
};

/** A sheet laid over its page, which it slides aside, mostly out of the picture: the page's button
    stands cut by the picture's edge. */
class SheetOverItsPage : public Fixture
{
public:
    SheetOverItsPage()
    {
        back.setButtonText(LocaleManager::getInstance().getString("test_button_settings"));
        page.addAndMakeVisible(back);
        addAndMakeVisible(page);
        addAndMakeVisible(sheet);
    }

    void resized() override
    {
        page.setBounds(-getWidth() + 60, 0, getWidth(), getHeight());
        back.setBounds(getWidth() - 102, 20, 100, 36);
        sheet.setBounds(60, 0, getWidth() - 60, getHeight());
    }

private:
    Fixture page, sheet;
    juce::TextButton back;
};

/** Numbers beside words that a count does not inflect: an abbreviation, a verb the text puts
    after its number, and units. */
class CountsBesideOtherWords : public LabelColumn
{
public:
    CountsBesideOtherWords()
        : LabelColumn(
            {LocaleManager::getInstance()
                 .getString("juce_audio_buffer_samples")
                 .replace("{samples}", "512")
                 .replace("{ms}", LocaleNumbers::fixed(10.7, 1, currentLanguage())),
             LocaleManager::getInstance().getString("migration_action_refresh_no_copy").replace("{count}", "3"),
             "30 smp", "WAV 2ch/16"})
    {
    }
};

/** Words written alike in every language: the loudness meter's abbreviations beside its
    weightings, the name a test file has on disk (shown on the card of a file that cannot be read),
    and names set off in a text by a colon, brackets or an arrow, also where a name holds a colon
    itself. */
class WrittenAlike : public LabelColumn
{
public:
    WrittenAlike()
        : LabelColumn({"B RMS", "A1 MOM", "Test_2026-02-02",
                       juce::String(juce::CharPointer_UTF8("P1\xef\xbc\x9aMy Ears P2\xef\xbc\x9a"
                                                           "Average 40-49")),
                       juce::String(juce::CharPointer_UTF8("R\xc3\xa9"
                                                           "enregistrer [EQ] + [Warm Room] ?")),
                       juce::String(juce::CharPointer_UTF8("Tutoriel commenc\xc3\xa9 : EQ: the basics")),
                       // A test's name the listener typed, in the text's placeholder for a name.
                       LocaleManager::getInstance()
                           .getString("editor_export_in_progress")
                           .replace("{name}", "Test_42")
                           .upToFirstOccurrenceOf("\n", false, false),
                       juce::String(juce::CharPointer_UTF8(
                           "\xe5\x85\xa5\xe5\x87\xba\xe5\x8a\x9b: Built-in Audio -> Built-in Audio"))})
    {
    }
};

/** A Japanese message whose text gives a listener's name a line of its own, heading the list of
    that listener's presets under it: the name stands alone by the text's own break. */
class NameHeadingItsList : public Fixture
{
public:
    NameHeadingItsList()
    {
        body.setMultiLine(true, true);
        body.setReadOnly(true);
        body.setScrollbarsShown(false);
        body.setColour(juce::TextEditor::textColourId, TC::Text::PRIMARY);
        body.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        body.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        body.setFont(juce::Font(14.0f));
        body.setText(juce::String(juce::CharPointer_UTF8(
                         "\xe5\xa4\x89\xe6\x9b\xb4\xe5\x86\x85\xe5\xae\xb9\xe3\x82\x92\xe8\xaa\xad\xe3\x82\x80"
                         "\xe3\x81\x8b\xe3\x80\x81\xe4\xbb\x8a\xe3\x81\x99\xe3\x81\x90\xe6\x9b\xb4\xe6\x96\xb0"
                         "\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84:\n\nAlice\n"
                         "\xe2\x80\xa2 \xe5\xa4\x9c\xe3\x81\xae\xe9\x9f\xb3")),
                     juce::dontSendNotification);
        addAndMakeVisible(body);
    }

    void resized() override { body.setBounds(getLocalBounds().reduced(16, 8)); }

private:
    juce::TextEditor body;
};

/** A Japanese sentence whose last line holds a kana and its full stop alone, one whose last line
    holds two ("ます。"), and a heading whose last line holds the end of a katakana word; clean:
    the lines broken a word earlier (the last line "ください。", a word of its own). */
class KanaAlone : public Fixture
{
public:
    explicit KanaAlone(bool clean) : mended(clean) {}

    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(15.0f));
        const juce::String sentence(
            juce::CharPointer_UTF8("\xe8\xa8\xad\xe5\xae\x9a\xe3\x82\x92\xe7\xa2\xba\xe8\xaa"
                                   "\x8d\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8b\xe3\x82\x89\xe7"
                                   "\xb6\x9a\xe3\x81\x91\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0"
                                   "\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82")); // 設定を確認してから続けてください。
        const juce::String heading(juce::CharPointer_UTF8(
            "\xe3\x82\xa2\xe3\x82\xb7\xe3\x82\xb9\xe3\x82\xbf\xe3\x83\xb3\xe3\x83\x88"));          // アシスタント
        const juce::String before(juce::CharPointer_UTF8("\xe6\x96\xb0\xe3\x81\x97\xe3\x81\x84")); // 新しい
        const auto split = [](const juce::String& text, int fromEnd) {
            return juce::StringArray{text.dropLastCharacters(fromEnd), text.getLastCharacters(fromEnd)};
        };
        const juce::String refusal(juce::CharPointer_UTF8(
            "\xe3\x81\x93\xe3\x81\xae\xe8\xa8\xad\xe5\xae\x9a\xe3\x81\xa7\xe3\x81\xaf\xe9\x80\x9a\xe5\xb8\xb8"
            "\xe3\x81\xae\xe5\x84\xaa\xe5\x85\x88\xe5\xba\xa6\xe3\x81\xa7\xe5\x8b\x95\xe4\xbd\x9c\xe3\x81\x97"
            "\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82")); // この設定では通常の優先度で動作します。
        drawLines(g, mended ? split(sentence, 6) : split(sentence, 2), 10);
        drawLines(g, mended ? juce::StringArray{before, heading} : split(before + heading, 2), 64);
        drawLines(g, mended ? split(refusal, 6) : split(refusal, 3), 118);
    }

private:
    static void drawLines(juce::Graphics& g, const juce::StringArray& lines, int y)
    {
        for (const auto& line : lines)
        {
            g.drawText(line, 20, y, 360, 20, juce::Justification::centredLeft, false);
            y += 20;
        }
    }

    const bool mended;
};

/** Texts in the forms of English where the language has its own: units in Latin letters after a
    number (Russian writes Гц, дБ), the channels' letters "L" and "R", and a name in straight
    quotation marks; clean: each in the language's own form. */
class LanguageForms : public LabelColumn
{
public:
    explicit LanguageForms(bool clean) : LabelColumn(clean ? ownForms() : englishForms()) {}

private:
    static juce::StringArray englishForms() { return {"500 Hz  20 Hz-20 kHz", "112 dB", "L", "R", "\"Sony\""}; }

    static juce::StringArray ownForms()
    {
        const auto language = currentLanguage();
        const bool russian = language == "ru";
        const auto quoted = [&language](const juce::String& name) {
            if (language == "de")
                return juce::String(juce::CharPointer_UTF8("\xe2\x80\x9e")) + name
                       + juce::String(juce::CharPointer_UTF8("\xe2\x80\x9c"));
            if (language == "ru" || language == "fr" || language == "es")
                return juce::String(juce::CharPointer_UTF8("\xc2\xab")) + name
                       + juce::String(juce::CharPointer_UTF8("\xc2\xbb"));
            if (language == "pt")
                return juce::String(juce::CharPointer_UTF8("\xe2\x80\x9c")) + name
                       + juce::String(juce::CharPointer_UTF8("\xe2\x80\x9d"));
            return "\"" + name + "\"";
        };
        return {russian ? juce::String(juce::CharPointer_UTF8("500 \xd0\x93\xd1\x86  20 \xd0\x93\xd1\x86-20 "
                                                              "\xd0\xba\xd0\x93\xd1\x86"))
                        : juce::String("500 Hz  20 Hz-20 kHz"),
                russian ? juce::String(juce::CharPointer_UTF8("112 \xd0\xb4\xd0\x91")) : juce::String("112 dB"),
                LocaleManager::getInstance().getString("fft_left"), LocaleManager::getInstance().getString("fft_right"),
                quoted("Sony"),
                // The command that mends a folder, on a line of its own: typed as it is in every
                // language, its quotes the shell's.
                PathText::mendCommand(juce::File("/home/listener/Music/corvane"), true)};
    }
};

/** A line that runs off the view: a caption whose box ends at the picture's right edge, where
    it clips its text, and a marquee that ends beside that edge with a name longer than it (as the
    phone layout's top bar lists its profiles); clean: the same boxes with texts they hold. */
class CutAtTheViewsEdge : public Fixture
{
public:
    explicit CutAtTheViewsEdge(bool clean)
    {
        caption.text = juce::String(juce::CharPointer_UTF8(clean ? "Sortie" : "R\xc3\xa9glages de la sortie audio"));
        addAndMakeVisible(caption);
        marquee.setFont(juce::Font(12.0f));
        marquee.setJustification(juce::Justification::centredRight);
        marquee.setThemeColour([] { return TC::Text::PRIMARY; });
        marquee.setText(clean ? "P1 : Mes oreilles" : "P1 : Mes oreilles   P2 : Moyenne 40-49 ans");
        addAndMakeVisible(marquee);
    }

    void resized() override
    {
        caption.setBounds(getWidth() - 120, 8, 120, 20);  // ends at the picture's edge
        marquee.setBounds(getWidth() - 170, 40, 162, 16); // ends 8 pixels before it
    }

private:
    struct Caption : juce::Component
    {
        juce::String text;
        void paint(juce::Graphics& g) override
        {
            g.setColour(TC::Text::PRIMARY);
            g.setFont(juce::Font(15.0f));
            // One line from its left edge on, as far as it runs: the box clips it.
            g.drawSingleLineText(text, 0, 15);
        }
    };
    Caption caption;
    ScrollingNameLabel marquee;
};

/** One word alone on the last line of a caption, and on the last line of a paragraph that a
    message goes on after; the lines broken where the framework's own layout breaks them at the
    widths given. Clean: the same texts with the word before it on that line, a caption of three
    words whose last one stands below two (the line above has none to spare), a word the text
    gives a line of its own, and two words a no-break space keeps together. */
class LastWordsAlone : public Fixture
{
public:
    explicit LastWordsAlone(bool clean)
    {
        const auto text = [](const char* utf8) { return juce::String(juce::CharPointer_UTF8(utf8)); };
        add(text("Le test s\xe2\x80\x99\x61rr\xc3\xaate si vous fermez la fen\xc3\xaatre."),
            text(clean ? "Le test s\xe2\x80\x99\x61rr\xc3\xaate si vous fermez"
                       : "Le test s\xe2\x80\x99\x61rr\xc3\xaate si vous fermez la"));
        add(text("Lancez ceci dans un terminal, puis relancez Tessaly.\nLe dossier est alors \xc3\xa0 vous."),
            text(clean ? "Lancez ceci dans un terminal, puis" : "Lancez ceci dans un terminal, puis relancez"));
        if (clean)
        {
            add("Recommencer le test", "Recommencer le");
            add("Appuyez ensuite sur\nOK", "Appuyez ensuite sur");
            // The last two words kept on one line by a no-break space, as the kit keeps them.
            add(text("Appuyez quand vous entendez le\xc2\xa0son."), "Appuyez quand vous entendez");
        }
    }

    void resized() override
    {
        int y = 8;
        for (auto* paragraph : paragraphs)
        {
            paragraph->setBounds(20, y, getWidth() - 40, 52);
            y += 58;
        }
    }

private:
    /** A text drawn on the lines the framework breaks it into, as wide as the words given. */
    struct Paragraph : juce::Label
    {
        float width = 0.0f;
        void paint(juce::Graphics& g) override
        {
            g.setColour(TC::Text::PRIMARY);
            g.setFont(juce::Font(15.0f));
            g.drawMultiLineText(getText(), 0, 15, juce::roundToInt(width));
        }
    };

    void add(const juce::String& text, const juce::String& widestLine)
    {
        auto* paragraph = paragraphs.add(new Paragraph());
        paragraph->setText(text, juce::dontSendNotification);
        paragraph->width = juce::Font(15.0f).getStringWidthFloat(widestLine) + 2.0f;
        addAndMakeVisible(paragraph);
    }

    juce::OwnedArray<Paragraph> paragraphs;
};

/** Labels of a spectrogram's scale crossed by the thin translucent lines of its slices and by
    one under a pixel wide: they read well through them. */
class HairlinesOverLabels : public LabelColumn
{
public:
    HairlinesOverLabels() : LabelColumn({"50%", "100%"}) {}

    void paintOverChildren(juce::Graphics& g) override
    {
        g.setColour(TC::Text::PRIMARY.withAlpha(0.3f));
        for (float x = 18.0f; x < 90.0f; x += 5.0f)
            g.fillRect(x, 0.0f, 1.0f, (float) getHeight());
        g.drawHorizontalLine(20, 10.0f, 90.0f);
        // The newest slice, nearly opaque but under a pixel wide.
        g.setColour(TC::Text::PRIMARY.withAlpha(0.96f));
        g.drawLine(10.0f, 10.0f, 90.0f, 50.0f, 0.45f);
    }
};

/** A card filled in one colour with rounded corners, laid over what is painted before it. */
class RoundedCard : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.setColour(TC::CorePalette::ACCENT_PURPLE);
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
    }
};

/** A card laid over the lower part of a page: its edge runs through the top half of the page's
    button label and hides the meter's channel letter beside it but for a sliver; a long line of
    the page runs on beneath the card from its side. Clean: the card ends above the button and
    the letter. */
class CardOverTheAnswer : public Fixture
{
public:
    explicit CardOverTheAnswer(bool clean) : mended(clean)
    {
        heard.setButtonText(LocaleManager::getInstance().getString("test_button_heard"));
        addAndMakeVisible(heard);
        for (auto* label : {&letter, &line})
        {
            label->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
            label->setBorderSize({});
            addAndMakeVisible(*label);
        }
        letter.setFont(juce::Font(16.0f, juce::Font::bold));
        letter.setText(LocaleManager::getInstance().getString("fft_left"), juce::dontSendNotification);
        line.setText(LocaleManager::getInstance().getString("breakpoint_modal_desc_break"), juce::dontSendNotification);
        addAndMakeVisible(card);
    }

    void resized() override
    {
        line.setBounds(10, 44, 380, 20);
        heard.setBounds(40, 100, 160, 40);
        letter.setBounds(222, 104, 20, 30);
        card.setBounds(mended ? juce::Rectangle<int>(20, 30, 280, 64) : juce::Rectangle<int>(20, 16, 210, 104));
    }

private:
    const bool mended;
    juce::TextButton heard;
    juce::Label letter, line;
    RoundedCard card;
};

/** A text drawn at a height of its own in its box. */
class SizedText : public juce::Component
{
public:
    SizedText(juce::String textToShow, float englishHeight, float height)
        : text(std::move(textToShow)), english(englishHeight), here(height)
    {
    }

    void paint(juce::Graphics& g) override
    {
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(inEnglish() ? english : here));
        g.drawText(text, getLocalBounds(), juce::Justification::centredLeft, false);
    }

private:
    juce::String text;
    float english, here;
};

/** A paragraph and its bullets, one size in English, here the paragraph at 85 % of its bullets
    (above the floor); and a component that draws two lines of one size in English, here the
    second at 85 % of the first. Clean: one size throughout. */
class MixedSizes : public Fixture
{
public:
    explicit MixedSizes(bool clean) : mended(clean)
    {
        for (auto* text : {&paragraph, &firstBullet, &secondBullet})
            addAndMakeVisible(*text);
        addAndMakeVisible(pair);
    }

    void resized() override
    {
        paragraph.setBounds(20, 8, 420, 22);
        firstBullet.setBounds(20, 34, 420, 22);
        secondBullet.setBounds(20, 60, 420, 22);
        pair.setBounds(20, 90, 420, 48);
    }

private:
    class TwoLines : public juce::Component
    {
    public:
        explicit TwoLines(bool clean) : mended(clean) {}

        void paint(juce::Graphics& g) override
        {
            g.setColour(TC::Text::PRIMARY);
            g.setFont(juce::Font(16.0f));
            g.drawText(LocaleManager::getInstance().getString("test_button_settings"), 0, 0, getWidth(), 22,
                       juce::Justification::centredLeft, false);
            g.setFont(juce::Font(inEnglish() || mended ? 16.0f : 13.6f));
            g.drawText(LocaleManager::getInstance().getString("test_button_heard"), 0, 24, getWidth(), 22,
                       juce::Justification::centredLeft, false);
        }

    private:
        const bool mended;
    };

    const bool mended;
    SizedText paragraph{LocaleManager::getInstance().getString("breakpoint_modal_desc_break"), 16.0f,
                        mended ? 16.0f : 13.6f};
    SizedText firstBullet{bullet("test_button_settings"), 16.0f, 16.0f};
    SizedText secondBullet{bullet("test_button_heard"), 16.0f, 16.0f};

    static juce::String bullet(const char* key)
    {
        return juce::String(juce::CharPointer_UTF8("\xe2\x80\xa2 ")) + LocaleManager::getInstance().getString(key);
    }
    TwoLines pair{mended};
};

/** A row of step tabs: two drawn smaller than the others (one fault of the row), and one wrapped
    so that its number stands alone on a line. Clean: every tab on one line at one size. */
class UnevenTabs : public Fixture
{
public:
    explicit UnevenTabs(bool clean)
    {
        const char* keys[] = {"top_nav_setup", "top_nav_test", "top_nav_demonstration", "top_nav_results"};
        for (int i = 0; i < 4; ++i)
        {
            auto* tab =
                tabs.add(new Tab(LocaleManager::getInstance().getString(keys[i]),
                                 clean ? 14.0f : (i == 1 ? 11.0f : (i == 3 ? 11.5f : 14.0f)), !clean && i == 2));
            addAndMakeVisible(tab);
        }
    }

    void resized() override
    {
        int x = 10;
        for (auto* tab : tabs)
        {
            const int width = tab->wrapped ? 170 : 180;
            tab->setBounds(x, 10, width, 40);
            x += width + 6;
        }
    }

private:
    struct Tab : public juce::Component
    {
        Tab(juce::String textToShow, float fontHeight, bool wrap)
            : text(std::move(textToShow)), height(fontHeight), wrapped(wrap)
        {
        }

        void paint(juce::Graphics& g) override
        {
            g.setColour(TC::Text::PRIMARY);
            g.setFont(juce::Font(height, juce::Font::bold));
            if (!wrapped)
            {
                g.drawText(text, getLocalBounds(), juce::Justification::centred, false);
                return;
            }
            g.drawText(text.upToFirstOccurrenceOf(" ", false, false), 0, 2, getWidth(), 18,
                       juce::Justification::centred, false);
            g.drawText(text.fromFirstOccurrenceOf(" ", false, false), 0, 20, getWidth(), 18,
                       juce::Justification::centred, false);
        }

        juce::String text;
        float height;
        bool wrapped;
    };

    juce::OwnedArray<Tab> tabs;
};

/** Two lines of one size in English, here the second smaller by a share that lies on one side
    of the edge where the eye sees it shrink: at 86 % of the first it does (the fixture), at 89 %
    it reads as the same size (its clean twin). */
class SizesAtTheEdge : public Fixture
{
public:
    explicit SizesAtTheEdge(bool clean)
        : first(LocaleManager::getInstance().getString("test_button_settings"), 16.0f, 16.0f),
          second(LocaleManager::getInstance().getString("test_button_heard"), 16.0f, clean ? 14.24f : 13.76f)
    {
        addAndMakeVisible(first);
        addAndMakeVisible(second);
    }

    void resized() override
    {
        first.setBounds(20, 8, 360, 22);
        second.setBounds(20, 34, 360, 22);
    }

private:
    SizedText first, second;
};

/** Rows of pills read as one set of like buttons: in the first, the two were asked one size and
    the kit's fit rule shrinks the longer label to 83 % in every language, English too (a drop the
    English layout has as well); in the second, the layout asked the second pill for 11 px beside
    the first one's 14, with room in it. Clean: the first row at the one size its longer label
    fits at, the second at 14 px each. In both, a title and its caption of one class, asked two
    sizes, stand in a column: sizes the design gives are no fault. Beside them, the rows of a list,
    each in a holder of its own as a list box keeps them: one row's longer name the fit rule
    shrinks to 80 % (clean: names that fit). */
class RowsOfPills : public Fixture
{
public:
    explicit RowsOfPills(bool clean)
    {
        const juce::Font asked(14.0f, juce::Font::bold);
        const auto fits = asked.withHeight(14.0f * 0.83f);
        width = std::ceil(fits.getStringWidthFloat(longer)) + 2.0f * inset + 2.0f;
        const auto row = clean ? fits : asked;
        for (auto* pill : {new Pill(shorter, row), new Pill(longer, row), new Pill(shorter, asked),
                           new Pill(other, clean ? asked : asked.withHeight(11.0f))})
            addAndMakeVisible(pills.add(pill));
        for (auto* text :
             {new FittedText(title, juce::Font(16.0f, juce::Font::bold)), new FittedText(caption, juce::Font(12.0f))})
            addAndMakeVisible(texts.add(text));
        for (const auto& name : {juce::String("Seuil"), juce::String(clean ? "Pente" : "Pente du filtre")})
        {
            auto* holder = holders.add(new juce::Component());
            holder->addAndMakeVisible(rows.add(new FittedText(name, juce::Font(14.0f))));
            addAndMakeVisible(holder);
        }
    }

    void resized() override
    {
        const int w = (int) width;
        for (int i = 0; i < pills.size(); ++i)
            pills[i]->setBounds(10 + (i % 2) * (w + 10), 10 + (i / 2) * 42, w, 34);
        texts[0]->setBounds(10, 96, 2 * w, 24);
        texts[1]->setBounds(10, 122, 2 * w, 20);
        // The rows are as wide as "Pente du filtre" at 80 % of its size.
        const int row =
            (int) std::ceil(juce::Font(14.0f * 0.8f).getStringWidthFloat("Pente du filtre") + 2.0f * inset + 1.0f);
        for (int i = 0; i < holders.size(); ++i)
        {
            holders[i]->setBounds(30 + 2 * w, 10 + 24 * i, row, 22);
            rows[i]->setBounds(holders[i]->getLocalBounds());
        }
    }

private:
    static constexpr float inset = 8.0f;

    /** A text drawn by the kit's fit rule in a font given. */
    struct FittedText : public juce::Component
    {
        FittedText(juce::String textToShow, juce::Font askedFont) : text(std::move(textToShow)), font(askedFont) {}

        void paint(juce::Graphics& g) override
        {
            g.setColour(TC::Text::PRIMARY);
            TextFit::draw(g, text, getLocalBounds().toFloat().reduced(inset, 0.0f), font, juce::Justification::centred,
                          1, this);
        }

        juce::String text;
        juce::Font font;
    };

    struct Pill : public juce::Button
    {
        Pill(const juce::String& text, juce::Font askedFont) : juce::Button(text), font(askedFont) {}

        void paintButton(juce::Graphics& g, bool, bool) override
        {
            g.setColour(TC::Text::PRIMARY);
            TextFit::draw(g, getButtonText(), getLocalBounds().toFloat().reduced(inset, 0.0f), font,
                          juce::Justification::centred, 1, this);
        }

        juce::Font font;
    };

    const juce::String shorter{"NOUVEAU TEST"}, longer{"TESTER ANONYMEMENT"}, other{"ANONYME"}, title{"VOTRE AUDITION"},
        caption{"Deux oreilles, seize sons"};
    float width = 0.0f;
    juce::OwnedArray<Pill> pills;
    juce::OwnedArray<FittedText> texts, rows;
    juce::OwnedArray<juce::Component> holders;
};

/** A page's line of text with a box laid over it whose top edge runs through the line's letters:
    clean, a dialog centred over its page with its answer's button (what it hides lies behind
    it); the fixture, the same box set by the layout off the page's middle, without a button. */
class BoxOverALine : public Fixture
{
public:
    explicit BoxOverALine(bool clean) : mended(clean)
    {
        line.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
        line.setText(LocaleManager::getInstance().getString("breakpoint_modal_desc_break"), juce::dontSendNotification);
        addAndMakeVisible(line);
        answer.setButtonText(LocaleManager::getInstance().getString("common_ok"));
        if (mended)
            box.addAndMakeVisible(answer);
        addAndMakeVisible(box);
    }

    void resized() override
    {
        line.setBounds(10, 30, 380, 24);
        box.setBounds(mended ? 80 : 20, 42, 240, 76);
        answer.setBounds(70, 30, 100, 32);
    }

private:
    const bool mended;
    juce::Label line;
    RoundedCard box;
    juce::TextButton answer;
};

/** Lines drawn one under another at one size, as a wrapped text breaks them. */
class Lines : public Fixture
{
public:
    explicit Lines(juce::StringArray linesToDraw) : lines(std::move(linesToDraw)) {}

    void paint(juce::Graphics& g) override
    {
        Fixture::paint(g);
        g.setColour(TC::Text::PRIMARY);
        g.setFont(juce::Font(15.0f));
        int y = 8;
        for (const auto& line : lines)
        {
            // An empty line parts two texts.
            if (line.isNotEmpty())
                g.drawText(line, 20, y, 380, 20, juce::Justification::centredLeft, false);
            y += line.isNotEmpty() ? 20 : 14;
        }
    }

private:
    juce::StringArray lines;
};

juce::StringArray utf8Lines(std::initializer_list<const char*> lines)
{
    juce::StringArray made;
    for (const auto* line : lines)
        made.add(juce::String(juce::CharPointer_UTF8(line)));
    return made;
}

/** Quoted names a break splits inside their quotes, in French and in German marks. Clean: the
    names whole on a line, apostrophes beside their letters, and a sentence quoted at length that
    wraps as sentences do. */
class QuotesSplit : public Lines
{
public:
    explicit QuotesSplit(bool clean)
        : Lines(clean ? utf8Lines({"\xc3\x89"
                                   "coutez le pr\xc3\xa9r\xc3\xa9glage",
                                   "\xc2\xab\xc2\xa0Vezi Rozoza\xc2\xa0\xc2\xbb puis comparez.", "",
                                   "L\xe2\x80\x99IA l'entend et l\xe2\x80\x99"
                                   "ajuste d'elle-m\xc3\xaame.",
                                   "",
                                   "\xc2\xab\xc2\xa0"
                                   "Ce test n\xe2\x80\x99"
                                   "est pas un diagnostic m\xc3\xa9"
                                   "dical,",
                                   "seulement un rep\xc3\xa8re pour l\xe2\x80\x99\xc3\xa9"
                                   "coute\xc2\xa0\xc2\xbb"})
                      : utf8Lines({"\xc3\x89"
                                   "coutez le pr\xc3\xa9r\xc3\xa9glage \xc2\xab\xc2\xa0Vezi",
                                   "Rozoza\xc2\xa0\xc2\xbb puis comparez.", "",
                                   "Dr\xc3\xbc"
                                   "cken Sie \xe2\x80\x9eICH",
                                   "H\xc3\x96RE ES\xe2\x80\x9c, sobald Sie ihn h\xc3\xb6ren."}))
    {
    }
};

/** Numbers a break leaves alone at a line's end, away from the word they count or their unit,
    also in Japanese, where the figure follows a bracket or a wave dash without a space
    ("（125 Hz〜20 / kHz）", "（125 / Hz〜20 kHz）"). Clean: each number on the line of its word. */
class NumbersAlone : public Lines
{
public:
    explicit NumbersAlone(bool clean)
        : Lines(clean ? utf8Lines({"Le test principal dure environ", "8 minutes en tout.", "",
                                   "Fr\xc3\xa9quence d\xe2\x80\x99\xc3\xa9"
                                   "chantillonnage : 48 kHz",
                                   "", range, "", "\xe9\x9f\xb3\xe3\x81\xae\xe7\xaf\x84\xe5\x9b\xb2",
                                   "\xef\xbc\x88\x31\x32\x35 Hz\xe3\x80\x9c\x32\x30 kHz\xef\xbc\x89"})
                      : utf8Lines({"Le test principal dure environ 8", "minutes en tout.", "",
                                   "Fr\xc3\xa9quence d\xe2\x80\x99\xc3\xa9"
                                   "chantillonnage : 48",
                                   "kHz", "",
                                   "\xe9\x9f\xb3\xe3\x81\xae\xe7\xaf\x84\xe5\x9b\xb2\xef\xbc\x88\x31\x32\x35"
                                   " Hz\xe3\x80\x9c\x32\x30",
                                   "kHz\xef\xbc\x89", "",
                                   "\xe9\x9f\xb3\xe3\x81\xae\xe7\xaf\x84\xe5\x9b\xb2\xef\xbc\x88\x31\x32\x35",
                                   "Hz\xe3\x80\x9c\x32\x30 kHz\xef\xbc\x89"}))
    {
    }

private:
    // 音の範囲（125 Hz〜20 kHz）, whole on its line.
    static constexpr const char* range = "\xe9\x9f\xb3\xe3\x81\xae\xe7\xaf\x84\xe5\x9b\xb2\xef\xbc\x88\x31\x32"
                                         "\x35 Hz\xe3\x80\x9c\x32\x30 kHz\xef\xbc\x89";
};

/** A unit an upper-cased label changes: "DB" for dB, in Russian "ДБ" for дБ. Clean: the unit in
    its own case beside the label's capitals. */
class UnitsUpperCased : public LabelColumn
{
public:
    explicit UnitsUpperCased(bool clean) : LabelColumn(juce::StringArray{line(clean)}) {}

private:
    static juce::String line(bool clean)
    {
        if (currentLanguage() == "ru")
            return juce::String(juce::CharPointer_UTF8(clean
                                                           ? "\xd0\x9c\xd0\x90\xd0\x9a\xd0\xa1. 112 \xd0\xb4\xd0\x91"
                                                           : "\xd0\x9c\xd0\x90\xd0\x9a\xd0\xa1. 112 \xd0\x94\xd0\x91"));
        return clean ? "MAX. 112 dB" : "MAX. 112 DB";
    }
};

/** A sentence that addresses the reader in the language's other form (German "du" where its
    texts say "Sie"); clean: the same in the language's own form. English has one form. */
class FormOfAddress : public LabelColumn
{
public:
    explicit FormOfAddress(bool clean) : LabelColumn(juce::StringArray{sentence(clean)}) {}

private:
    static juce::String sentence(bool clean)
    {
        struct Pair
        {
            const char* language;
            const char* other;
            const char* own;
        };
        static const Pair pairs[] = {
            {"de",
             "\xc3\x96"
             "ffne deine Titel, wenn du magst.",
             "\xc3\x96"
             "ffnen Sie Ihre Titel, wenn Sie m\xc3\xb6gen: xdg-user-dir MUSIC."},
            {"fr", "Tu peux relancer le test.", "Vous pouvez relancer le test."},
            {"es", "Usted puede repetir la prueba.", "Puedes repetir tu prueba."},
            {"pt", "Tu podes repetir o teste.", "Voc\xc3\xaa pode repetir o teste."},
            {"ru",
             "\xd0\xa2\xd1\x8b \xd0\xbc\xd0\xbe\xd0\xb6\xd0\xb5\xd1\x88\xd1\x8c \xd0\xbf\xd0\xbe\xd0\xb2\xd1\x82"
             "\xd0\xbe\xd1\x80\xd0\xb8\xd1\x82\xd1\x8c \xd1\x82\xd0\xb5\xd1\x81\xd1\x82.",
             "\xd0\x92\xd1\x8b \xd0\xbc\xd0\xbe\xd0\xb6\xd0\xb5\xd1\x82\xd0\xb5 \xd0\xbf\xd0\xbe\xd0\xb2\xd1\x82\xd0\xbe"
             "\xd1\x80\xd0\xb8\xd1\x82\xd1\x8c \xd1\x82\xd0\xb5\xd1\x81\xd1\x82."},
            {"jp",
             "\xe5\x90\x9b\xe3\x81\xae\xe8\xa8\xad\xe5\xae\x9a\xe3\x82\x92\xe7\xa2\xba\xe8\xaa\x8d\xe3\x81\x97"
             "\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82",
             "\xe3\x81\x82\xe3\x81\xaa\xe3\x81\x9f\xe3\x81\xae\xe8\xa8\xad\xe5\xae\x9a\xe3\x82\x92\xe7\xa2\xba\xe8\xaa"
             "\x8d\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"},
        };
        for (const auto& pair : pairs)
            if (currentLanguage() == pair.language)
                return juce::String(juce::CharPointer_UTF8(clean ? pair.own : pair.other));
        return LocaleManager::getInstance().getString("test_button_settings");
    }
};

/** Two screens of one flow that show the same fault (the same key left in the same label): the
    flow's one fault, named on its first screen. */
class ScreenOfAFlow : public LabelColumn
{
public:
    ScreenOfAFlow() : LabelColumn(juce::StringArray{"flow_step_key"}) {}
};

/** The file a view leaves in its home folder for the views audited after it in the same process. */
juce::File leftInTheHome()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("audit-fixture-left-here");
}

/** A view that leaves a file in its home folder, as the demonstration's library leaves its songs. */
class LeavesAFile : public LabelColumn
{
public:
    LeavesAFile() : LabelColumn(juce::StringArray{LocaleManager::getInstance().getString("test_button_settings")})
    {
        leftInTheHome().replaceWithText("left");
    }
};

/** A view that shows an internal key when it finds the file a view built before it left in its
    home folder: audited after that view in one process, it reads clean only when each view's home
    is its own. */
class ReadsWhatWasLeft : public LabelColumn
{
public:
    ReadsWhatWasLeft()
        : LabelColumn(juce::StringArray{leftInTheHome().existsAsFile()
                                            ? juce::String("left_by_another_view")
                                            : LocaleManager::getInstance().getString("test_button_settings")})
    {
    }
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

/** The fixture that shows the fault (false) or its clean twin (true). */
template <typename Component, bool clean>
std::unique_ptr<juce::Component> twin(Context&)
{
    return std::make_unique<Component>(clean);
}
} // namespace

const std::vector<View>& fixtureViews()
{
    static const std::vector<View> table{
        {"audit-fixture-outline", 420, 112, make<LabelOverItsPill>, nullptr},
        {"audit-fixture-outside", 400, 120, make<ControlsOutside>, nullptr},
        {"audit-fixture-floor", 300, 60, make<ShrunkBelowTheFloor>, nullptr},
        {"audit-fixture-covered", 340, 100, make<CoveredByAShape>, nullptr},
        {"audit-fixture-english", 340, 100, make<EnglishLeft>, nullptr},
        {"audit-fixture-count", 340, 114, make<CountsWithoutThePluralRule>, nullptr},
        {"audit-fixture-clean", 400, 136, make<Clean>, nullptr},
        {"audit-fixture-scrolled", 240, 120, make<ScrolledList>, nullptr},
        {"audit-fixture-control", 400, 50, twin<TitleUnderItsClose, false>, nullptr},
        {"audit-fixture-control-clean", 400, 50, twin<TitleUnderItsClose, true>, nullptr},
        {"audit-fixture-lines", 400, 140, twin<LinesAlone, false>, nullptr},
        {"audit-fixture-lines-clean", 400, 140, twin<LinesAlone, true>, nullptr},
        {"audit-fixture-decimal", 340, 70, twin<DecimalMarks, false>, nullptr},
        {"audit-fixture-decimal-clean", 340, 126, twin<DecimalMarks, true>, nullptr},
        {"audit-fixture-room", 420, 54, twin<CutBesideRoom, false>, nullptr},
        {"audit-fixture-room-clean", 420, 54, twin<CutBesideRoom, true>, nullptr},
        {"audit-fixture-hidden-cut", 320, 54, twin<NeverShownCaption, false>, nullptr},
        {"audit-fixture-hidden-cut-clean", 320, 54, twin<NeverShownCaption, true>, nullptr},
        {"audit-fixture-menu", 420, 260, optionsMenu<false>, nullptr},
        {"audit-fixture-menu-clean", 420, 260, optionsMenu<true>, nullptr},
        {"audit-fixture-touching", 240, 80, twin<TextsTouching, false>, nullptr},
        {"audit-fixture-touching-clean", 240, 80, twin<TextsTouching, true>, nullptr},
        {"audit-fixture-key", 400, 40, twin<InternalKey, false>, nullptr},
        {"audit-fixture-key-clean", 400, 124, twin<InternalKey, true>, nullptr},
        {"audit-fixture-field", 340, 72, twin<MarksBesideAField, false>, nullptr},
        {"audit-fixture-field-clean", 340, 72, twin<MarksBesideAField, true>, nullptr},
        {"audit-fixture-pane-clean", 400, 110, make<PaneOverAPage>, nullptr},
        {"audit-fixture-badge-clean", 320, 70, make<BadgeOnItsBell>, nullptr},
        {"audit-fixture-sheet-clean", 300, 80, make<SheetOverItsPage>, nullptr},
        {"audit-fixture-counts-clean", 400, 124, make<CountsBesideOtherWords>, nullptr},
        {"audit-fixture-alike-clean", 340, 240, make<WrittenAlike>, nullptr},
        {"audit-fixture-heading-clean", 400, 110, make<NameHeadingItsList>, nullptr},
        {"audit-fixture-kana", 400, 164, twin<KanaAlone, false>, nullptr},
        {"audit-fixture-kana-clean", 400, 164, twin<KanaAlone, true>, nullptr},
        {"audit-fixture-forms", 440, 180, twin<LanguageForms, false>, nullptr},
        {"audit-fixture-forms-clean", 440, 180, twin<LanguageForms, true>, nullptr},
        {"audit-fixture-pane-cut", 400, 150, twin<CardOverTheAnswer, false>, nullptr},
        {"audit-fixture-pane-cut-clean", 400, 150, twin<CardOverTheAnswer, true>, nullptr},
        {"audit-fixture-hairline-clean", 200, 70, make<HairlinesOverLabels>, nullptr},
        {"audit-fixture-view-edge", 320, 64, twin<CutAtTheViewsEdge, false>, nullptr},
        {"audit-fixture-view-edge-clean", 320, 64, twin<CutAtTheViewsEdge, true>, nullptr},
        {"audit-fixture-last-word", 420, 124, twin<LastWordsAlone, false>, nullptr},
        {"audit-fixture-last-word-clean", 420, 300, twin<LastWordsAlone, true>, nullptr},
        {"audit-fixture-sizes", 460, 146, twin<MixedSizes, false>, nullptr},
        {"audit-fixture-sizes-clean", 460, 146, twin<MixedSizes, true>, nullptr},
        {"audit-fixture-tabs", 760, 60, twin<UnevenTabs, false>, nullptr},
        {"audit-fixture-tabs-clean", 760, 60, twin<UnevenTabs, true>, nullptr},
        {"audit-fixture-sizes-row", 440, 150, twin<RowsOfPills, false>, nullptr},
        {"audit-fixture-sizes-row-clean", 440, 150, twin<RowsOfPills, true>, nullptr},
        {"audit-fixture-sizes-edge", 400, 64, twin<SizesAtTheEdge, false>, nullptr},
        {"audit-fixture-sizes-edge-clean", 400, 64, twin<SizesAtTheEdge, true>, nullptr},
        {"audit-fixture-dialog", 400, 160, twin<BoxOverALine, false>, nullptr},
        {"audit-fixture-dialog-clean", 400, 160, twin<BoxOverALine, true>, nullptr},
        {"audit-fixture-quotes", 420, 120, twin<QuotesSplit, false>, nullptr},
        {"audit-fixture-quotes-clean", 420, 150, twin<QuotesSplit, true>, nullptr},
        {"audit-fixture-numbers", 420, 220, twin<NumbersAlone, false>, nullptr},
        {"audit-fixture-numbers-clean", 420, 180, twin<NumbersAlone, true>, nullptr},
        {"audit-fixture-capitals", 300, 40, twin<UnitsUpperCased, false>, nullptr},
        {"audit-fixture-capitals-clean", 300, 40, twin<UnitsUpperCased, true>, nullptr},
        {"audit-fixture-address", 400, 40, twin<FormOfAddress, false>, nullptr},
        {"audit-fixture-address-clean", 400, 40, twin<FormOfAddress, true>, nullptr},
        {"audit-fixture-flow-first", 300, 40, make<ScreenOfAFlow>, nullptr},
        {"audit-fixture-flow-next", 300, 40, make<ScreenOfAFlow>, nullptr},
        {"audit-fixture-home-writer-clean", 300, 40, make<LeavesAFile>, nullptr},
        {"audit-fixture-home-reader-clean", 300, 40, make<ReadsWhatWasLeft>, nullptr},
    };
    return table;
}
} // namespace Snapshot
