/*
 * Builds and runs the chat view: header, transcript, text input with send button, two pickers and
 * a footer of links. Typed text goes through handleSubmit to the owner's callback, and the owner
 * sets the status, the input state and the last generation id in return. Bounds are set from
 * resized and its two helpers, so setters that show or hide parts call it again. applyThemeColours
 * combines theme colours with the owner's overrides and passes them on to the transcript. A picked
 * agent is written to the attached state, while the picked model is read when a request is sent.
 */
#include "assistant/panel/AIChatPanel.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RowSize.h"
#include "common/TextCase.h"
#include "ui/widgets/TextFit.h"

#include "ui/theme/ThemeContrast.h"

#include "assistant/panel/AIAgentConfig.h"
#include "assistant/panel/AIModelConfig.h"
#include "common/AppConstants.h"
#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "net/TaskManager.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <limits>

namespace TC = TemplateConstantsV2;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

int textWidth(const juce::String& s, const juce::Font& font)
{
    return (int) std::ceil(font.getStringWidthFloat(s));
}

bool isDark(juce::Colour colour)
{
    return colour.getBrightness() < 0.5f;
}

/** Lays controls out left to right in a row of limited room; every width and gap is cut to the
    room left. */
struct RowCursor
{
    int x;
    int room;
    // Hands out the next piece and moves the cursor on. With 10 px left, a request for 40 returns
    // 10 and leaves 0, and later pieces come back 0 wide instead of running past the row or going
    // negative.
    juce::Rectangle<int> take(int width, int y, int height)
    {
        width = std::clamp(width, 0, std::max(room, 0));
        const juce::Rectangle<int> r(x, y, width, height);
        x += width;
        room -= width;
        return r;
    }
    void gap(int g) { take(g, 0, 0); }
};

/** The narrowest width (up to `most`) at which the picker shows its choice whole at that height,
    by the fit rule its look draws the choice with. */
int widthShowingWhole(RoundedDropDownContainer& picker, int height, int most)
{
    // Tries widths from 40 upwards in steps of 2 and returns the first at which nothing is cut.
    // The picker's font height changes the answer, so layoutPickerRow resets it before calling
    // this.
    auto& box = picker.getComboBox();
    const auto font = picker.getDropDownLookAndFeel().getComboBoxFont(box);
    const auto text = TextCase::toUpperCase(box.getText());
    // The look places the choice's label 8 px in, 28 px narrower and 2 px lower than the box; the
    // label keeps its own border inside that.
    const juce::BorderSize<int> border(1, 5, 1, 5);
    const float textHeight = (float) (height - 2 - border.getTopAndBottom());
    // A box 30 px high leaves 26 px for text, which is two lines of a 13 px font; a choice that
    // wraps into them still counts as whole.
    const int lines = std::max(1, (int) (textHeight / font.getHeight()));
    for (int width = 40; width < most; width += 2)
        if (!TextFit::layout(text, font, (float) (width - 28 - border.getLeftAndRight()), textHeight, lines).cut)
            return width;
    return most;
}

/** The narrowest width from `least` at which the caption reads whole on one line, set no smaller
    than the fit rule allows. */
int narrowestWhole(juce::Label& label, int height, int least)
{
    const auto border = label.getBorderSize();
    const auto font = label.getFont();
    const float textHeight = (float) (height - border.getTopAndBottom());
    // The width at which the caption fits at full size, with 1 px to spare. Narrower widths are
    // tried first because the fit rule may shrink the text; if least is already beyond full, least
    // is returned.
    const int full = (int) std::ceil(font.getStringWidthFloat(label.getText())) + border.getLeftAndRight() + 1;
    for (int width = least; width < full; ++width)
        if (!TextFit::layout(label.getText(), font, (float) (width - border.getLeftAndRight()), textHeight, 1).cut)
            return width;
    return std::max(least, full);
}

/** The width of the picker's choice, in capitals, in its bold font of that size. */
float choiceWidth(RoundedDropDownContainer& picker, float size)
{
    return juce::Font(size, juce::Font::bold)
        .getStringWidthFloat(TextCase::toUpperCase(picker.getComboBox().getText()));
}

/** The height of a label box that holds one line of its caption. */
int oneLineHeight(juce::Label& label)
{
    return (int) std::ceil(label.getFont().getHeight()) + label.getBorderSize().getTopAndBottom();
}

// Enabled state and dimming change together, so a control that ignores clicks also looks it. Null
// is accepted because callers pass members that may not exist.
void setUsable(juce::Component* component, bool usable)
{
    if (component == nullptr)
        return;
    component->setEnabled(usable);
    component->setAlpha(usable ? 1.0f : 0.45f);
}

void syncColoursTwice(RoundedDropDownContainer& picker)
{
    picker.syncComboThemeColours();
    picker.scheduleAsyncComboThemeSync();
}
} // namespace

// One instance shared by the panels, built on first use and kept until the program ends, so the
// raw pointers in the transcript style stay valid. A theme refresh from one panel recolours the
// buttons of the others.
ChatPillButtonLookAndFeel& getAIChatPanelButtonLookAndFeel()
{
    static ChatPillButtonLookAndFeel look;
    return look;
}

ChatContextMenuLookAndFeel& getChatContextMenuLookAndFeel()
{
    static ChatContextMenuLookAndFeel look;
    return look;
}

const juce::String& AIChatPanel::sendIconSvg()
{
    static const juce::String svg(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)svg"
        R"svg(<path d="M0 0h24v24H0z" fill="none"/>)svg"
        R"svg(<path d="M16.01 11H4v2h12.01v3L20 12l-3.99-4z" transform="rotate(-90 12 12)" fill="#FFFFFF"/></svg>)svg");
    return svg;
}

AIChatPanel::AIChatPanel()
{
    borderThickness = 1.4f;
    LocaleManager::getInstance().addLocaleListener(this);
    repaint();
    placeholderText = text("ai_panel_help_placeholder");
    privacyUrl = AppConstants::privacyPolicyUrlFromEnvironment();
    const auto primary = TC::Text::PRIMARY;

    titleLabel = std::make_unique<juce::Label>("title", text("ai_panel_title"));
    titleLabel->setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel->setJustificationType(juce::Justification::centredLeft);
    titleLabel->setColour(juce::Label::textColourId, primary.withAlpha((juce::uint8) 0xff));
    addAndMakeVisible(*titleLabel);

    statusLabel = std::make_unique<juce::Label>("status", text("ai_panel_status_ready"));
    statusLabel->setFont(juce::Font(15.0f));
    statusLabel->setJustificationType(juce::Justification::centredRight);
    statusLabel->setColour(juce::Label::textColourId, Theme::readableText(primary.withAlpha((juce::uint8) 0x99)));
    addAndMakeVisible(*statusLabel);

    chatQueue = std::make_unique<OnyrChat::ChatQueue>();
    transcriptView = std::make_unique<ChatTranscriptView>();
    transcriptView->setLocaliser([](const juce::String& key) { return LocaleManager::getInstance().getString(key); });
    transcriptView->setQueue(chatQueue.get());
    addAndMakeVisible(*transcriptView);

    inputEditor = std::make_unique<OpaqueTextEditor>(juce::String());
    // The input wraps over several lines, but Return does not insert one: it sends through
    // onReturnKey.
    inputEditor->setMultiLine(true, true);
    inputEditor->setReturnKeyStartsNewLine(false);
    inputEditor->setScrollbarsShown(true);
    inputEditor->setFont(juce::Font(14.0f));
    inputEditor->setIndents(12, 8);
    inputEditor->setJustification(juce::Justification::topLeft);
    inputEditor->setLookAndFeel(&inputLookAndFeel);
    inputEditor->setPaintTextColour(primary.withAlpha((juce::uint8) 0xff));
    inputEditor->setUseDefaultPainting(true);
    inputEditor->setCaretVisible(true);
    inputEditor->setHint(placeholderText, Theme::readableText(primary.withAlpha((juce::uint8) 0x94)));
    inputEditor->onReturnKey = [this] { handleSubmit(); };
    addAndMakeVisible(*inputEditor);

    sendButton = std::make_unique<ToggleIconButtonComponent>();
    sendButton->setIconFromSvg(sendIconSvg());
    sendButton->setStyle(ToggleIconButtonComponent::PanelTile);
    sendButton->setClickingTogglesState(false);
    sendButton->onClick = [this] { handleSubmit(); };
    addAndMakeVisible(*sendButton);

    const auto caption = [&](const char* name, const char* key) {
        auto label = std::make_unique<juce::Label>(name, text(key));
        label->setFont(juce::Font(captionFontHeight));
        label->setJustificationType(juce::Justification::centredLeft);
        label->setColour(juce::Label::textColourId, Theme::readableText(primary.withAlpha((juce::uint8) 0x8c)));
        addAndMakeVisible(*label);
        return label;
    };
    const auto picker = [&](const char* name, const juce::StringArray& items) {
        auto p = std::make_unique<RoundedDropDownContainer>(name);
        p->setStyle(RoundedDropDownContainer::TransparentPill);
        p->setFontHeight(pickerFontHeight);
        p->getComboBox().setLookAndFeel(&p->getDropDownLookAndFeel());
        p->scheduleAsyncComboThemeSync();
        p->setItems(items);
        // Item 1 is chosen silently, before a listener is attached, so building the panel reports
        // no change.
        p->getComboBox().setSelectedId(1, juce::dontSendNotification);
        syncColoursTwice(*p);
        return p;
    };

    modelLabel = caption("modelLabel", "ai_panel_model_label");
    modelSelector = picker("modelSelector", buildModelDisplayNames());
    modelSelector->addListener(this);
    addAndMakeVisible(*modelSelector);

    agentLabel = caption("agentLabel", "ai_panel_agent_label");
    agentSelector = picker("agentSelector", AIAgentConfig::getDisplayNames());
    addAndMakeVisible(*agentSelector);

    legalNotice = std::make_unique<juce::Label>("legalNotice", text("aichat_legal_notice"));
    legalNotice->setFont(juce::Font(13.0f));
    legalNotice->setColour(juce::Label::textColourId, Theme::readableText(primary.withAlpha((juce::uint8) 0x8c)));
    legalNotice->setJustificationType(juce::Justification::centredRight);
    // layoutFooter measures the bare text and adds 4 px, so a label border would cut the notice
    // off.
    legalNotice->setBorderSize({});
    addAndMakeVisible(*legalNotice);

    // The privacy address is opened through the desktop opener, not by the button itself.
    privacyLink = std::make_unique<juce::HyperlinkButton>(text("aichat_privacy_link"), juce::URL());
    privacyLink->setFont(juce::Font(13.0f), false, juce::Justification::centredLeft);
    privacyLink->setColour(juce::HyperlinkButton::textColourId,
                           Theme::readableText(primary.withAlpha((juce::uint8) 0xa6)));
    privacyLink->setTooltip(privacyUrl);
    privacyLink->onClick = [this] { ExternalOpener::getDefault().openUrl(privacyUrl); };
    addAndMakeVisible(*privacyLink);

    reportLink = std::make_unique<juce::HyperlinkButton>(text("aichat_report_link"), juce::URL());
    reportLink->setFont(juce::Font(13.0f), false, juce::Justification::centred);
    reportLink->setColour(juce::HyperlinkButton::textColourId,
                          Theme::readableText(primary.withAlpha((juce::uint8) 0xa6)));
    reportLink->setTooltip({});
    reportLink->onClick = [this] { reportLastGeneration(); };
    addAndMakeVisible(*reportLink);

    applyThemeColours();
}

AIChatPanel::~AIChatPanel()
{
    // Callbacks that point back here are taken off first: the locale listener, the agent picker's
    // onChange with its state, and the model picker's listener. The editor must drop
    // inputLookAndFeel because a JUCE component does not own its look and would otherwise still
    // refer to a member being destroyed.
    LocaleManager::getInstance().removeLocaleListener(this);
    if (agentSelector != nullptr)
        agentSelector->getComboBox().onChange = nullptr;
    attachedState = nullptr;
    if (modelSelector != nullptr)
        modelSelector->removeListener(this);
    if (inputEditor != nullptr)
        inputEditor->setLookAndFeel(nullptr);
}

// --- Layout ---

int AIChatPanel::headerControlCount() const
{
    return (int) std::count_if(headerControls.begin(), headerControls.end(), [](auto* c) { return c != nullptr; });
}

void AIChatPanel::resized()
{
    // Works inward from a 12 px margin: header from the top, composer from the bottom, transcript
    // in what remains. Heights are cut to the room left, so a very small panel gets an empty
    // transcript, not a negative one.
    const int W = getWidth(), H = getHeight();
    const int w = std::max(W - 24, 0);
    int h = std::max(H - 24, 0);
    int y = 12;

    if (showTitle && titleLabel != nullptr)
    {
        const int hb = std::min(h, 28);
        h -= hb;
        if (compactLayout)
        {
            const juce::Font titleFont(13.0f, juce::Font::bold);
            titleLabel->setFont(titleFont);
            // In a 300 px panel w is 276. With a status 80 px wide the title may take max(72, 92,
            // 184) = 184; a title of 100 px needs 112, takes that, and after the 6 px gap the
            // status has 158.
            int t = w;
            // The title takes the room the status line leaves it, so that a long one (a Japanese
            // katakana compound) stays on its line whole rather than breaking inside a word.
            if (showStatus && statusLabel != nullptr)
                t = std::min(std::max({72, w / 3, w - textWidth(statusLabel->getText(), juce::Font(11.0f)) - 12}),
                             textWidth(titleLabel->getText(), titleFont) + 12);
            t = std::min(w, t);
            titleLabel->setBounds(12, 12, t, hb);
            int x = 12 + t, r = w - t;
            if (r >= 1 && H - 24 >= 1)
            {
                const int gap = std::min(r, 6);
                x += gap;
                r -= gap;
            }
            if (showStatus && statusLabel != nullptr)
            {
                statusLabel->setFont(juce::Font(11.0f));
                statusLabel->setJustificationType(juce::Justification::centredLeft);
                // The status may be squeezed to 70 % before it is cut; the normal layout sets this
                // back to 1, as the same label is used after a switch.
                statusLabel->setMinimumHorizontalScale(0.7f);
                statusLabel->setBounds(x, 12, r, hb);
            }
        }
        else
        {
            titleLabel->setFont(juce::Font(18.0f, juce::Font::bold));
            titleLabel->setBounds(12, 12, w / 2, hb);
            if (showStatus && statusLabel != nullptr)
            {
                statusLabel->setFont(juce::Font(15.0f));
                statusLabel->setJustificationType(juce::Justification::centredRight);
                statusLabel->setMinimumHorizontalScale(1.0f);
                statusLabel->setBounds(12 + w / 2, 12, w - w / 2, hb);
            }
        }
        y = 12 + hb;
    }
    else if (showStatus && statusLabel != nullptr)
    {
        const int n = headerControlCount();
        if (compactLayout && n > 0)
        {
            // The status line sits above the owner's controls in a band of 50 px, 20 for the text
            // and 30 for the controls; when height is short the text gives way first.
            const int band = std::min(h, 50), c = std::min(h, 30), s = band - c;
            statusLabel->setFont(juce::Font(11.0f));
            statusLabel->setJustificationType(juce::Justification::centredLeft);
            statusLabel->setMinimumHorizontalScale(0.7f);
            statusLabel->setBounds(12, y, w, s);
            // The widths are equal and capped. For w = 396, four controls and a cap of 80, (396 -
            // 24 + 6) / 4 = 94 is cut to 80. Placing from the right leaves unused space on the
            // left, while the controls still read left to right in the order they were passed.
            const int each = std::min(std::max((w - 6 * n + 6) / n, 40), headerControlMaxWidth);
            int right = 12 + w;
            bool firstPlaced = true;
            for (int i = 3; i >= 0; --i)
            {
                auto* control = headerControls[(size_t) i];
                if (control == nullptr)
                    continue;
                if (!firstPlaced)
                    right -= std::min(6, std::max(right - 12, 0));
                const int cw = std::min(each, std::max(right - 12, 0));
                control->setBounds(right - cw, y + s, cw, c);
                right -= cw;
                firstPlaced = false;
            }
            y += band;
            h -= band;
        }
        else
        {
            const int band = std::min(h, 20);
            statusLabel->setFont(juce::Font(compactLayout ? 11.0f : 15.0f));
            statusLabel->setJustificationType(compactLayout ? juce::Justification::centredLeft
                                                            : juce::Justification::centredRight);
            statusLabel->setMinimumHorizontalScale(compactLayout ? 0.7f : 1.0f);
            statusLabel->setBounds(12, y, w, band);
            y += band;
            h -= band;
        }
    }

    const int g = std::min(h, compactLayout ? 2 : 4);
    y += g;
    h -= g;

    int t = h;
    // From the bottom up: 32 px of footer, a gap of 4, 32 of picker row, a gap of 4, the input,
    // then the transcript. In a 420 by 600 panel with a title and normal layout, y is 44 and h 544
    // here, so the picker row starts at 521, the input covers 436 to 516 and the transcript 44 to
    // 428.
    if (showComposer)
    {
        const int f = std::min(h, 16);
        h -= std::min(h, 32);
        layoutFooter(y + h, f, w, W);
        h -= std::min(h, 4);

        const int rh = std::min(h, 32);
        const int above = h - rh;
        const int a = above - std::min(above, 4);
        layoutPickerRow(y + above + 1, h < 2 ? 0 : rh - 2, w);

        const int i = std::min(a, compactLayout ? 42 : 80);
        const int gap = compactLayout ? 4 : 8;
        if (inputEditor != nullptr)
        {
            inputEditor->setBounds(12, y + a - i, w, i);
            // The wide right border keeps text clear of the send button, which lies over the
            // editor: the button's left edge is 36 or 38 px from the right, and the border is 42
            // or 46.
            inputEditor->setBorder(compactLayout ? juce::BorderSize<int>(1, 1, 1, 42)
                                                 : juce::BorderSize<int>(1, 1, 1, 46));
        }
        t = (a - i) - std::min(a - i, gap);
        const int k = compactLayout ? 36 : 38;
        if (sendButton != nullptr)
            sendButton->setBounds(12 + w - k, y + a - k, 30, 30);
    }

    if (transcriptView != nullptr)
        transcriptView->setBounds(12, y, w, t);
}

// Places two lines of 16 px: the report link, then the legal notice and the privacy link centred
// as one pair. The report link takes its visibility from lastGenerationId on each layout, so it
// stays hidden until an answer has an id.
void AIChatPanel::layoutFooter(int fy, int f, int w, int W)
{
    if (reportLink != nullptr)
    {
        const int width = textWidth(reportLink->getButtonText(), juce::Font(13.0f)) + 12;
        reportLink->setBounds(12 + (w - width) / 2, fy, width, 16);
        reportLink->setVisible(lastGenerationId.isNotEmpty());
    }
    if (legalNotice == nullptr || privacyLink == nullptr)
        return;

    juce::Font font(13.0f);
    int legal = textWidth(legalNotice->getText(), font);
    int privacy = textWidth(privacyLink->getButtonText(), font);
    // Shrunk to fit when the line is wider than the panel (also in normal layout, where the
    // English line does not fit a 300 px panel at 13 px).
    if (w < legal + privacy + 12)
    {
        // Text width grows about in line with the font size, so the ratio gives the size directly:
        // 276 px of room for 368 px of content gives 276 / 368 * 13 = 9.75. The size stops at 9,
        // so in a very narrow panel the pair can still be wider than the room.
        const float scaled = (float) std::max(W - 24, 1) / (float) (legal + privacy + 12) * 13.0f;
        font = juce::Font(std::clamp(scaled, 9.0f, 13.0f));
        legal = textWidth(legalNotice->getText(), font);
        privacy = textWidth(privacyLink->getButtonText(), font);
    }
    // The 4 and 8 px are the 12 counted in the test above; changing one means changing the other.
    const int labelWidth = legal + 4, linkWidth = privacy + 8;
    const int x = 12 + (w - (labelWidth + linkWidth)) / 2;
    legalNotice->setFont(font);
    legalNotice->setBounds(x, fy + f, labelWidth, 16);
    privacyLink->setFont(font, false, juce::Justification::centred);
    privacyLink->setBounds(x + labelWidth, fy + f, linkWidth, 16);
}

void AIChatPanel::layoutPickerRow(int ry, int ih, int w)
{
    if (modelLabel == nullptr || modelSelector == nullptr || agentLabel == nullptr || agentSelector == nullptr)
        return;
    RowCursor row{12, w};
    for (auto* label : {modelLabel.get(), agentLabel.get()}) // measured at their own size
        if (label->getFont().getHeight() != captionFontHeight)
            label->setFont(juce::Font(captionFontHeight));
    const auto captionWidth = [](juce::Label& label) {
        const auto border = label.getBorderSize();
        return textWidth(label.getText(), label.getFont()) + border.getLeft() + border.getRight();
    };
    if (compactLayout)
    {
        // A caption that does not fit its 40 or 52 px even set as small as the fit rule allows takes
        // what it needs from the agent picker, on one line: its box is one line high, centred on
        // the row. The pickers share the rest so that both choices read on one line: the model
        // picker keeps its 124 where the agent's choice leaves them, and where the row cannot hold
        // both at full size both are set smaller alike, as far as the fit rule allows.
        const int modelLine = std::min(oneLineHeight(*modelLabel), ih);
        const int agentLine = std::min(oneLineHeight(*agentLabel), ih);
        const int modelCaption = narrowestWhole(*modelLabel, modelLine, 40);
        const int agentCaption = narrowestWhole(*agentLabel, agentLine, 52);
        // The 16 is the sum of the three gaps below, 4, 8 and 4.
        const int both = std::max(0, w - modelCaption - agentCaption - 16);
        const float size = pickerFontHeight;
        const float modelText = choiceWidth(*modelSelector, size), agentText = choiceWidth(*agentSelector, size);
        // A picker's choice has its width less 28 (the chevron) and 10 (the label's border).
        const int frame = 38 + 2;
        float scale = 1.0f;
        // Starts from 124 and gives way when the agent's choice needs it. With both = 200 and
        // choices of 40 and 70 px, 124 would leave 76 where 110 are needed, so the model picker
        // takes 90 and the agent picker gets its 110.
        int modelWidth = std::min(124, both);
        if ((float) (2 * frame) + modelText + agentText > (float) both)
        {
            // The room without the frames is divided by the text: both = 168 with choices of 50
            // and 60 px gives (168 - 80) / 110 = 0.8, and widths of 80 and 88, provided the fit
            // rule's floor allows 0.8.
            scale = std::clamp(((float) (both - 2 * frame)) / std::max(modelText + agentText, 1.0f),
                               TextFit::floorScale, 1.0f);
            modelWidth = std::min(both, (int) std::ceil(modelText * scale) + frame);
        }
        else if (both - modelWidth < (int) std::ceil(agentText) + frame)
            modelWidth = std::max(both - (int) std::ceil(agentText) - frame, (int) std::ceil(modelText) + frame);
        for (auto* picker : {modelSelector.get(), agentSelector.get()})
            if (picker->getFontHeight() != size * scale)
                picker->setFontHeight(size * scale);
        modelLabel->setBounds(row.take(modelCaption, ry + (ih - modelLine) / 2, modelLine));
        row.gap(4);
        modelSelector->setBounds(row.take(modelWidth, ry, ih));
        row.gap(8);
        agentLabel->setBounds(row.take(agentCaption, ry + (ih - agentLine) / 2, agentLine));
        row.gap(4);
        agentSelector->setBounds(row.take(row.room, ry, ih));
        RowSize::shareLabels(captionFontHeight, {modelLabel.get(), agentLabel.get()}, 1);
        return;
    }
    // Undoes the scale a compact layout may have left; the widths measured next depend on the full
    // font height.
    for (auto* picker : {modelSelector.get(), agentSelector.get()})
        if (picker->getFontHeight() != pickerFontHeight)
            picker->setFontHeight(pickerFontHeight);
    int o = std::min(captionWidth(*modelLabel), w);
    int n = captionWidth(*agentLabel);
    // The two pickers share the row evenly, unless one's choice needs more to be read whole and
    // the other can give it up; for that room the captions may be set smaller, both alike, as far
    // as the fit rule allows, each on one line: the agent's box is one line high, centred on the row.
    const int modelNeeds = widthShowingWhole(*modelSelector, ih, w);
    const int agentNeeds = widthShowingWhole(*agentSelector, ih, w);
    const int line = std::min(oneLineHeight(*agentLabel), ih);
    // The 20 is the three gaps, 4, 12 and 4. The captions shrink only if the pickers need the
    // room, and min keeps them from growing past their natural width.
    if (modelNeeds + agentNeeds > w - o - n - 20)
    {
        n = std::min(n, narrowestWhole(*agentLabel, line, 1));
        o = std::min(o, narrowestWhole(*modelLabel, ih, 1));
    }
    modelLabel->setBounds(row.take(o, ry, ih));
    row.gap(4);
    const int both = std::max(0, w - o - n - 20);
    int modelWidth = both / 2;
    // std::clamp needs its lower bound at or under its upper one, which this test ensures. For
    // both = 200 and needs of 80 and 110, the half of 100 is cut to 90 so that the agent picker
    // has 110. If the needs do not fit, the even split stands.
    if (modelNeeds + agentNeeds <= both)
        modelWidth = std::clamp(modelWidth, modelNeeds, both - agentNeeds);
    modelSelector->setBounds(row.take(modelWidth, ry, ih));
    row.gap(12);
    agentLabel->setBounds(row.take(n, ry + (ih - line) / 2, line));
    row.gap(4);
    agentSelector->setBounds(row.take(row.room, ry, ih));
    RowSize::shareLabels(captionFontHeight, {modelLabel.get(), agentLabel.get()}, 1);
}

// Draws the line under the header. It repeats the band heights of resized (28, 50 or 20, then a
// gap of 2 or 4 px), so a change there must be made here too. With a title in normal layout it
// lands on 12 + 28 + 4 = 44, the transcript's top.
void AIChatPanel::paintContent(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    if ((!showTitle && !showStatus) || W - 24 < 1)
        return;
    int b;
    if (showTitle)
        b = std::min(H - 24, 28);
    else if (compactLayout && headerControlCount() > 0)
        b = std::min(H - 24, 50);
    else
        b = std::min(H - 24, 20);
    const int y = 12 + b + std::min(H - 24 - b, compactLayout ? 2 : 4);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x1f));
    g.fillRect(juce::Rectangle<float>(12.0f, (float) y, (float) (W - 24), 1.0f));
}

// In compact layout a press on the panel takes the focus from a text editor, which on a touch
// device also puts the on-screen keyboard away. Focus on other components is left alone.
void AIChatPanel::mouseDown(const juce::MouseEvent&)
{
    if (!compactLayout)
        return;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (dynamic_cast<juce::TextEditor*>(focused) != nullptr)
            focused->giveAwayKeyboardFocus();
}

// --- Colours ---

void AIChatPanel::refreshThemeColours()
{
    applyThemeColours();
}

// Runs after a theme change, a language change or a new override and works everything out again
// from the current theme. The shared looks are refreshed and the bubble colours set first, because
// the transcript style pushed near the end refers to both.
void AIChatPanel::applyThemeColours()
{
    getAIChatPanelButtonLookAndFeel().refreshThemeColours();
    getChatContextMenuLookAndFeel().refreshThemeColours();

    const auto p = TC::Text::PRIMARY;
    aiBubbleColour = p.withAlpha((juce::uint8) 0x1c);
    systemBubbleColour = p.withAlpha((juce::uint8) 0x13);
    const bool darkText = isDark(p);
    userBubbleColour1 = TC::CorePalette::ACCENT_PINK.withAlpha(darkText ? 0.18f : 0.30f);
    userBubbleColour2 = TC::CorePalette::ACCENT_PINK_BRIGHT.withAlpha(darkText ? 0.14f : 0.20f);

    if (titleLabel != nullptr)
        titleLabel->setColour(juce::Label::textColourId, headerTitleOverride.resolve(p.withAlpha((juce::uint8) 0xff)));
    if (statusLabel != nullptr)
        statusLabel->setColour(juce::Label::textColourId,
                               headerStatusOverride.resolve(Theme::readableText(p.withAlpha((juce::uint8) 0x99))));

    const auto labelColour = Theme::readableText(footerTextOverride.resolve(p.withAlpha((juce::uint8) 0x8c)));
    const auto linkColour = Theme::readableText(footerTextOverride.resolve(p.withAlpha((juce::uint8) 0xa6)));
    for (auto* label : {modelLabel.get(), agentLabel.get(), legalNotice.get()})
        if (label != nullptr)
            label->setColour(juce::Label::textColourId, labelColour);
    for (auto* link : {privacyLink.get(), reportLink.get()})
        if (link != nullptr)
            link->setColour(juce::HyperlinkButton::textColourId, linkColour);
    applySelectorInteractivity(); // the captions' dimming follows their new colour

    inputLookAndFeel.refreshThemeColours();
    if (inputEditor != nullptr)
    {
        const auto q = inputTextOverride.resolve(p).withAlpha((juce::uint8) 0xff);
        inputEditor->setPaintTextColour(q);
        inputEditor->setColour(juce::TextEditor::textColourId, q);
        inputEditor->setColour(juce::TextEditor::highlightedTextColourId, q);
        inputEditor->setColour(juce::CaretComponent::caretColourId, q);
        inputEditor->setColour(juce::TextEditor::highlightColourId,
                               TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x40));
        inputEditor->setHint(getShownHint(), Theme::readableText(q.withAlpha((juce::uint8) 0x94)));
        // In a JUCE editor setColour affects text typed from now on; what is already there has to
        // be recoloured separately.
        inputEditor->applyColourToAllText(q, true);
        inputEditor->repaint();
    }

    for (auto* picker : {modelSelector.get(), agentSelector.get()})
    {
        if (picker == nullptr)
            continue;
        // The picker's text goes by its own fill, not by the theme's text colour: white on a dark
        // fill, black on a light one. The popup's two text colours are chosen the same way from
        // their own backgrounds.
        const auto base = isDark(TC::Dropdown::TRANSPARENT_FILL) ? juce::Colours::white : juce::Colours::black;
        auto& box = picker->getComboBox();
        box.setColour(juce::ComboBox::textColourId, base.withAlpha((juce::uint8) 0xeb));
        box.setColour(juce::ComboBox::arrowColourId, base.withAlpha((juce::uint8) 0xd1));
        box.setColour(juce::ComboBox::outlineColourId, p.withAlpha((juce::uint8) 0x47));
        box.setColour(juce::PopupMenu::textColourId,
                      (isDark(TC::Dropdown::POPUP_BG) ? juce::Colours::white : juce::Colours::black)
                          .withAlpha((juce::uint8) 0xf2));
        box.setColour(juce::PopupMenu::highlightedTextColourId,
                      isDark(TC::Dropdown::ITEM_HIGHLIGHT) ? juce::Colours::white : juce::Colours::black);
        box.repaint();
        picker->repaint();
    }

    if (sendButton != nullptr)
        sendButton->refreshThemeColours();
    pushTranscriptStyle();
    repaint();
}

// Builds the full style each time and replaces the old one. The bubble colours are members set by
// applyThemeColours, so that must have run before; the constructor ends with it.
void AIChatPanel::pushTranscriptStyle()
{
    if (transcriptView == nullptr)
        return;
    const auto p = TC::Text::PRIMARY;
    ChatTranscriptStyle style;
    style.fontSize = compactLayout ? 14.0f : 16.0f;
    style.compact = compactLayout;
    style.textColour = transcriptTextOverride.resolve(p).withAlpha((juce::uint8) 0xff);
    style.aiBubbleColour = aiBubbleColour;
    style.userBubbleColour1 = userBubbleColour1;
    style.userBubbleColour2 = userBubbleColour2;
    style.systemBubbleColour = systemBubbleColour;
    style.systemOutlineColour = p.withAlpha((juce::uint8) 0x30);
    style.buttonColour = TC::AIChat::ACTION_BUTTON_BG;
    style.buttonOnColour = TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x80);
    style.buttonTextColour = p.withAlpha((juce::uint8) 0xff);
    style.scrollThumbColour = scrollbarThumbOverride.resolve(p.withAlpha((juce::uint8) 0x40));
    style.buttonLookAndFeel = &getAIChatPanelButtonLookAndFeel();
    style.menuLookAndFeel = &getChatContextMenuLookAndFeel();
    transcriptView->setStyle(style);
}

// --- Input ---

void AIChatPanel::handleSubmit()
{
    // Return and the send button both end here, so this check on inputEnabled covers both.
    if (!inputEnabled || inputEditor == nullptr)
        return;
    const auto trimmed = inputEditor->getText().trim();
    if (trimmed.isEmpty())
        return;
    if (transcriptView != nullptr)
        transcriptView->userActed();
    // Cleared before the callback, since the owner may change the input's state from inside it.
    inputEditor->clear();
    if (onSubmit)
        onSubmit(trimmed);
}

void AIChatPanel::setInputEnabled(bool enabled)
{
    // Set before the hint is refreshed, because getShownHint chooses between the placeholder and
    // the reason by this flag.
    inputEnabled = enabled;
    if (inputEditor != nullptr)
    {
        inputEditor->setEnabled(enabled);
        inputEditor->setReadOnly(!enabled);
        inputEditor->setCaretVisible(enabled);
        inputEditor->setAlpha(enabled ? 1.0f : 0.45f);
        inputEditor->setHint(getShownHint(),
                             inputTextOverride.resolve(TC::Text::PRIMARY).withAlpha((juce::uint8) 0x94));
        inputEditor->repaint();
    }
    setUsable(sendButton.get(), enabled);
    applySelectorInteractivity();
}

void AIChatPanel::applySelectorInteractivity()
{
    // A picker needs both conditions. The locks are kept apart from inputEnabled, so the end of a
    // request, which enables the input, does not release a picker the owner has locked.
    const bool modelUsable = inputEnabled && !modelSelectorLocked;
    const bool agentUsable = inputEnabled && !agentSelectorLocked;
    setUsable(modelSelector.get(), modelUsable);
    setUsable(agentSelector.get(), agentUsable);
    // A caption is set back with its picker but still names it: it dims only as far as it reads.
    for (auto [label, usable] : {std::pair{modelLabel.get(), modelUsable}, std::pair{agentLabel.get(), agentUsable}})
        if (label != nullptr)
            label->setAlpha(usable ? 1.0f
                                   : Theme::readableOpacity(label->findColour(juce::Label::textColourId), 0.45f));
}

juce::String AIChatPanel::getShownHint() const
{
    // The reason is asked for each time the hint is set and not watched afterwards; an empty one
    // falls back to the placeholder.
    if (!inputEnabled && unavailableReason)
        if (const auto reason = unavailableReason(); reason.isNotEmpty())
            return reason;
    return placeholderText;
}

void AIChatPanel::setInputPlaceholder(const juce::String& placeholder)
{
    placeholderText = placeholder;
    if (inputEditor != nullptr)
        inputEditor->setHint(getShownHint(),
                             inputTextOverride.resolve(TC::Text::PRIMARY).withAlpha((juce::uint8) 0x94));
}

// --- Pickers ---

int AIChatPanel::getSelectedAgentIndex() const
{
    if (agentSelector == nullptr)
        return 0;
    // In the full picker the item index is the row, with -1 for no selection. In the onboarding
    // picker item 1 means row 2, and no selection gives row 7.
    const int index = selectedAgentDropdownIndex(*agentSelector);
    return onboardingAgentsOnly ? AIAgentConfig::onboardingRowForIndex(index) : index;
}

int AIChatPanel::getSelectedModelIndex() const
{
    if (modelSelector == nullptr)
        return 0;
    return std::clamp(selectedAgentDropdownIndex(*modelSelector), 0, AIModelConfig::modelCount - 1);
}

// Needs agentSelector to exist. The change is not announced, so picking an item here does not
// write to the attached state.
void AIChatPanel::selectAgentSilently(int index)
{
    auto& box = agentSelector->getComboBox();
    box.setSelectedId(box.getItemId(index), juce::dontSendNotification);
    syncColoursTwice(*agentSelector);
}

void AIChatPanel::attachAgentMode(const StateModel& state)
{
    if (agentSelector == nullptr)
    {
        attachedState = &state;
        return;
    }
    auto& box = agentSelector->getComboBox();
    // Taken off before the selection is restored, so loading the stored value cannot write it
    // back.
    box.onChange = nullptr;
    // Only the address is kept: the state must outlive the panel or be replaced by another attach.
    attachedState = &state;
    const int m = (int) state.get(StateKeys::aiAgentMode, 0);

    if (onboardingAgentsOnly)
    {
        // The onboarding picker starts at its first item whatever is stored; the state changes
        // when the user picks another item.
        selectAgentSilently(0);
        box.onChange = [this] {
            if (attachedState != nullptr)
                attachedState->set(StateKeys::aiAgentMode,
                                   AIAgentConfig::onboardingRowForIndex(selectedAgentDropdownIndex(*agentSelector)));
        };
        return;
    }
    // Stored numbers outside 0 to 6 select item 0. That includes 7, the fitting agent, which the
    // full picker does not list. The stored number itself stays until the user chooses.
    selectAgentSilently(m >= 0 && m < AIAgentConfig::pickerAgentCount ? m : 0);
    box.onChange = [this] {
        if (attachedState != nullptr)
            attachedState->set(StateKeys::aiAgentMode, selectedAgentDropdownIndex(*agentSelector));
    };
}

// attachAgentMode picks its onChange handler by the flag set here, so call this before attaching.
// There is no way back to the full list.
void AIChatPanel::useOnboardingAgents()
{
    if (onboardingAgentsOnly)
        return;
    onboardingAgentsOnly = true;
    if (agentSelector == nullptr)
        return;
    agentSelector->setItems(AIAgentConfig::getOnboardingDisplayNames());
    selectAgentSilently(0);
}

void AIChatPanel::refreshModelSelectorItems()
{
    if (modelSelector == nullptr)
        return;
    // Read before setItems replaces the list; the names may change with the language, the index
    // does not.
    const int selected = selectedAgentDropdownIndex(*modelSelector);
    modelSelector->setItems(buildModelDisplayNames());
    auto& box = modelSelector->getComboBox();
    // Id 0 is the combo box's value for no selection, so an empty choice stays empty.
    if (selected >= 0)
        box.setSelectedId(box.getItemId(selected), juce::dontSendNotification);
    else
        box.setSelectedId(0, juce::dontSendNotification);
    syncColoursTwice(*modelSelector);
}

void AIChatPanel::dropdownChanged(RoundedDropDownContainer*, int)
{
    // The request flows read the model picker when they send.
}

// --- Language ---

void AIChatPanel::localeChanged()
{
    // Labels and combo boxes belong to the message thread; when called off it, the work is posted
    // there and this call ends.
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](AIChatPanel& view) { view.localeChanged(); }))
        return;
    if (legalNotice != nullptr)
        legalNotice->setText(text("aichat_legal_notice"), juce::dontSendNotification);
    if (modelLabel != nullptr)
        modelLabel->setText(text("ai_panel_model_label"), juce::dontSendNotification);
    if (agentLabel != nullptr)
        agentLabel->setText(text("ai_panel_agent_label"), juce::dontSendNotification);
    if (agentSelector != nullptr)
    {
        // The choice is carried over by position, since the new names are in another language.
        // Selecting silently leaves the attached state as it was.
        const int selected = selectedAgentDropdownIndex(*agentSelector);
        agentSelector->setItems(onboardingAgentsOnly ? AIAgentConfig::getOnboardingDisplayNames()
                                                     : AIAgentConfig::getDisplayNames());
        selectAgentSilently(std::max(selected, 0));
    }
    const auto relabel = [](juce::HyperlinkButton* link, const char* key) {
        if (link != nullptr && link->getButtonText() != text(key))
            link->setButtonText(text(key));
    };
    relabel(privacyLink.get(), "aichat_privacy_link");
    relabel(reportLink.get(), "aichat_report_link");
    refreshModelSelectorItems();
    applyThemeColours();
    // The new captions and picker names have other widths, which the picker row and footer must
    // measure again.
    resized();
}

// --- Owner settings ---

void AIChatPanel::setTitleText(const juce::String& s)
{
    if (titleLabel != nullptr)
        titleLabel->setText(s, juce::dontSendNotification);
}

void AIChatPanel::setStatusText(const juce::String& s)
{
    // The bounds stay as they are: in compact layout the split between title and status is
    // measured again at the next resized.
    if (statusLabel != nullptr)
        statusLabel->setText(s, juce::dontSendNotification);
}

void AIChatPanel::setTitleVisible(bool visible)
{
    showTitle = visible;
    if (titleLabel != nullptr)
        titleLabel->setVisible(visible);
    resized();
}

void AIChatPanel::setStatusVisible(bool visible)
{
    showStatus = visible;
    if (statusLabel != nullptr)
        statusLabel->setVisible(visible);
    resized();
}

void AIChatPanel::setComposerVisible(bool visible)
{
    showComposer = visible;
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{inputEditor.get(), sendButton.get(), modelLabel.get(),
                                                 agentLabel.get(), modelSelector.get(), agentSelector.get()})
        if (c != nullptr)
            c->setVisible(visible);
    resized();
}

void AIChatPanel::setCompactLayout(bool compact)
{
    if (compact == compactLayout)
        return;
    compactLayout = compact;
    if (statusLabel != nullptr)
        statusLabel->setJustificationType(compact ? juce::Justification::centredLeft
                                                  : juce::Justification::centredRight);
    resized();
    // The transcript's font size and compact flag follow the layout too, with 14 against 16 px.
    pushTranscriptStyle();
}

void AIChatPanel::setHeaderControls(juce::Component* a, juce::Component* b, juce::Component* c, juce::Component* d,
                                    int maxWidth)
{
    // The controls stay the owner's and only their pointers are kept, so the owner must pass nulls
    // before destroying them, or the next resized would use dead pointers. No layout runs here;
    // new controls get their bounds at the next resized.
    headerControls = {a, b, c, d};
    headerControlMaxWidth = maxWidth;
    for (auto* control : headerControls)
        if (control != nullptr)
            addAndMakeVisible(*control);
}

void AIChatPanel::setModelSelectorLocked(bool locked)
{
    if (locked == modelSelectorLocked)
        return;
    modelSelectorLocked = locked;
    applySelectorInteractivity();
}

void AIChatPanel::setAgentSelectorLocked(bool locked)
{
    if (locked == agentSelectorLocked)
        return;
    agentSelectorLocked = locked;
    applySelectorInteractivity();
}

void AIChatPanel::setLastGenerationId(const juce::String& id)
{
    lastGenerationId = id;
    if (reportLink != nullptr)
        reportLink->setVisible(id.isNotEmpty());
    resized();
}

// Also drops a report dialog that is still open, as it belongs to the answer being forgotten.
void AIChatPanel::clearLastGeneration()
{
    lastGenerationId.clear();
    if (reportLink != nullptr)
        reportLink->setVisible(false);
    reportDialog.reset();
}

void AIChatPanel::reportLastGeneration()
{
    if (lastGenerationId.isEmpty())
        return;
    // The reply can arrive after the panel has been deleted or taken off its parent; the
    // SafePointer and the parent test drop it in those cases.
    TaskManager::getInstance().network()->reportAIIssue(
        lastGenerationId, "user_reported", {}, [safe = juce::Component::SafePointer<AIChatPanel>(this)](bool ok) {
            if (safe != nullptr && safe->getParentComponent() != nullptr)
                safe->showReportResult(ok);
        });
}

void AIChatPanel::showReportResult(bool ok)
{
    const auto title = text(ok ? "aichat_report_success_title" : "aichat_report_error_title");
    const auto message = text(ok ? "aichat_report_success_message" : "aichat_report_error_message");
    // The old dialog is released before the new one is shown, so a second report does not stack
    // two of them.
    reportDialog.reset();
    reportDialog = CustomNotificationDialog::show(getTopLevelComponent(), title, message,
                                                  [safe = juce::Component::SafePointer<AIChatPanel>(this)] {
                                                      if (safe != nullptr)
                                                          safe->reportDialog.reset();
                                                  });
}

void AIChatPanel::setHeaderTextColours(juce::Colour title, juce::Colour status)
{
    // Stored as overrides, which applyThemeColours reads on each run, so the owner's colours
    // outlast a theme change.
    headerTitleOverride = {true, title};
    headerStatusOverride = {true, status};
    applyThemeColours();
}

void AIChatPanel::setInputTextColour(juce::Colour colour)
{
    inputTextOverride = {true, colour};
    applyThemeColours();
}

void AIChatPanel::setFooterTextColour(juce::Colour colour)
{
    footerTextOverride = {true, colour};
    applyThemeColours();
}

void AIChatPanel::setScrollbarThumbColour(juce::Colour colour)
{
    scrollbarThumbOverride = {true, colour};
    applyThemeColours();
}

void AIChatPanel::setTranscriptTextColour(juce::Colour colour)
{
    transcriptTextOverride = {true, colour};
    repaint();
    pushTranscriptStyle();
}

void AIChatPanel::setSendIconColour(juce::Colour colour)
{
    if (sendButton == nullptr)
        return;
    // The icon colour is handed to the button and not stored here, unlike the overrides above.
    sendButton->setIconColour(colour);
    sendButton->refreshThemeColours();
}
