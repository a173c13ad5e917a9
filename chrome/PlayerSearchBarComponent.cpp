#include "chrome/PlayerSearchBarComponent.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
const char* const crossSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M18.3 5.7 16.9 4.3 12 9.2 7.1 4.3 5.7 5.7 10.6 12l-4.9 4.9 1.4 1.4 4.9-4.9 4.9 4.9 1.4-1.4-4.9-4.9z"/></svg>)";
// An arrow pointing up (the right-pointing arrow turned by -90 degrees).
const char* const sendSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" transform="rotate(-90 12 12)" d="M4 11h12.2l-5.6-5.6L12 4l8 8-8 8-1.4-1.4 5.6-5.6H4z"/></svg>)svg";

bool enabledWithParents(const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return false;
    return true;
}
} // namespace

PlayerSearchBarComponent::PlayerSearchBarComponent()
{
    LocaleManager::getInstance().addLocaleListener(this);
    editor.setFont(juce::Font(14.0f, juce::Font::plain));
    editor.setIndents(34, 8);
    applyEditorColours();
    editor.onTextChange = [safe = juce::Component::SafePointer<PlayerSearchBarComponent>(this)] {
        auto* bar = safe.getComponent();
        if (bar == nullptr)
            return;
        if (bar->onTextChanged)
            bar->onTextChanged(bar->editor.getText());
        bar->syncSubmitEnabled();
        bar->repaint();
    };
    addAndMakeVisible(editor);
    savedBorder = editor.getBorder();

    clearButton = std::make_unique<ToggleIconButtonComponent>();
    clearButton->setIconFromSvg(crossSvg);
    clearButton->setIconPadding(7.0f);
    clearButton->setClickingTogglesState(false);
    clearButton->onClick = [safe = juce::Component::SafePointer<PlayerSearchBarComponent>(this)] {
        if (auto* bar = safe.getComponent())
        {
            bar->clearText();
            if (bar->onDismiss)
                bar->onDismiss();
        }
    };
    addAndMakeVisible(*clearButton);
    localeChanged();
}

PlayerSearchBarComponent::~PlayerSearchBarComponent()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    editor.onTextChange = nullptr;
    editor.onReturnKey = nullptr;
    clearButton->onClick = nullptr;
    if (sendButton != nullptr)
        sendButton->onClick = nullptr;
}

void PlayerSearchBarComponent::applyEditorColours()
{
    using namespace TemplateConstantsV2;
    editor.setColour(juce::TextEditor::backgroundColourId, Auth::PILL_EDITOR_BG.withAlpha((juce::uint8) 0x73));
    editor.setColour(juce::TextEditor::outlineColourId, Auth::PILL_EDITOR_OUTLINE);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, Auth::PILL_EDITOR_FOCUSED);
    editor.textColour = Text::PRIMARY;
}

void PlayerSearchBarComponent::clearText()
{
    editor.clear(); // removes the text without an undo step
    editor.repaint();
    syncSubmitEnabled();
}

void PlayerSearchBarComponent::applyLocalizedText()
{
    auto& locale = LocaleManager::getInstance();
    const auto placeholder =
        placeholderText.isNotEmpty() ? placeholderText : locale.getString("mobile_search_placeholder");
    const auto hint = TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x73);
    editor.placeholderText = "   " + placeholder;
    editor.placeholderColour = hint;
    editor.setTextToShowWhenEmpty("   " + placeholder, hint);
    clearButton->setTooltip(dismissTooltipText.isNotEmpty() ? dismissTooltipText
                                                            : locale.getString("tooltip_mobile_search_dismiss"));
}

void PlayerSearchBarComponent::setSubmitButtonVisible(bool visible)
{
    if (visible == submitButtonVisible)
        return;
    submitButtonVisible = visible;
    if (visible && sendButton == nullptr)
    {
        sendButton = std::make_unique<ToggleIconButtonComponent>();
        sendButton->setIconFromSvg(sendSvg);
        sendButton->setStyle(2);
        sendButton->setClickingTogglesState(false);
        sendButton->onClick = [safe = juce::Component::SafePointer<PlayerSearchBarComponent>(this)] {
            if (auto* bar = safe.getComponent())
                bar->submit();
        };
        addChildComponent(*sendButton);
    }
    if (sendButton != nullptr)
        sendButton->setVisible(visible);
    if (visible)
        editor.onReturnKey = [safe = juce::Component::SafePointer<PlayerSearchBarComponent>(this)] {
            if (auto* bar = safe.getComponent())
                bar->submit();
        };
    else
        editor.onReturnKey = nullptr;
    syncSubmitEnabled();
    resized();
    repaint();
}

void PlayerSearchBarComponent::setDismissButtonVisible(bool visible)
{
    if (visible == dismissButtonVisible)
        return;
    dismissButtonVisible = visible;
    clearButton->setVisible(visible);
    resized();
    repaint();
}

void PlayerSearchBarComponent::syncSubmitEnabled()
{
    if (sendButton == nullptr)
        return;
    if (!enabledWithParents(*this))
    {
        sendButton->setEnabled(false);
        sendButton->setAlpha(0.45f);
        return;
    }
    const bool hasText = editor.getText().trim().isNotEmpty();
    sendButton->setEnabled(hasText);
    sendButton->setAlpha(hasText ? 1.0f : 0.45f);
}

void PlayerSearchBarComponent::submit()
{
    const auto text = editor.getText().trim();
    if (text.isEmpty() || !enabledWithParents(*this))
        return;
    editor.giveAwayKeyboardFocus();
    if (onSubmit)
        onSubmit(text);
}

void PlayerSearchBarComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    int editorWidth = w;
    if (dismissButtonVisible)
    {
        const int s = std::min(h, 36);
        const int d = std::min(w, s);
        clearButton->setBounds(w - d + (d - s) / 2, (h - s) / 2, s, s);
        editorWidth = w - d;
        editorWidth -= std::min(std::max(editorWidth, 0), 8);
    }
    else
    {
        clearButton->setBounds({});
    }
    editor.setBounds(0, 4, std::max(0, editorWidth), h <= 8 ? 0 : h - 8);
    if (sendButton != nullptr && submitButtonVisible)
    {
        const int k = std::max(h - 4, 12);
        sendButton->setBounds(editor.getWidth() - k + 8, 8, k - 12, k - 12);
        editor.setBorder({savedBorder.getTop(), savedBorder.getLeft(), savedBorder.getBottom(), k - 4});
    }
    else
    {
        editor.setBorder(savedBorder);
    }
}

void PlayerSearchBarComponent::paintOverChildren(juce::Graphics& g)
{
    const auto area = editor.getBounds();
    const int ix = area.getX() + (std::min(area.getWidth(), 34) - 16) / 2;
    const int iy = area.getY() + (area.getHeight() - 16) / 2;
    g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x94));
    g.drawEllipse((float) ix + 0.5f, (float) iy + 0.5f, 11.0f, 11.0f, 1.8f);
    g.drawLine((float) ix + 10.5f, (float) iy + 10.5f, (float) ix + 16.0f, (float) iy + 16.0f, 1.8f);
}

void PlayerSearchBarComponent::refreshThemeColours()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](PlayerSearchBarComponent& bar) { bar.refreshThemeColours(); }, false))
        return;
    applyEditorColours();
    editor.setColour(juce::CaretComponent::caretColourId, TemplateConstantsV2::Text::PRIMARY);
    editor.setColour(juce::TextEditor::textColourId, TemplateConstantsV2::Text::COMBOBOX_BACKGROUND);
    applyLocalizedText();
    clearButton->refreshThemeColours();
    if (sendButton != nullptr)
        sendButton->refreshThemeColours();
    repaint();
}

void PlayerSearchBarComponent::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](PlayerSearchBarComponent& bar) { bar.localeChanged(); }, false))
        return;
    applyLocalizedText();
    repaint();
}
