/*
 * Paints a rounded frame behind a see-through combo box and gives that box a look-and-feel of its
 * own for the arrow, the text and the popup. One colour set feeds two tables: the component
 * colours of the combo box, and those of the look-and-feel, which the popup's items read. A choice
 * comes in through onChange, which renews the colours and then tells the listeners. As the combo
 * box can build its inner label anew, the colours are written again after changes and once more
 * from a posted call. The look-and-feel asks the container for style, font height and popup parent
 * whenever it needs them.
 */
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/TextFit.h"

#include "ui/theme/ThemeContrast.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"
#include "common/TextCase.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>
#include <array>
#include <utility>

namespace TC = TemplateConstantsV2;

namespace
{
/** The colours the list keeps both as component colours of its combo box and in its
    look-and-feel's table, read now. */
std::array<std::pair<int, juce::Colour>, 9> themeColourSet()
{
    const auto clear = juce::Colours::transparentBlack;
    // Background, outline and button are clear so that the frame painted by the container shows
    // through the combo box.
    return {{{juce::ComboBox::backgroundColourId, clear},
             {juce::ComboBox::textColourId, TC::Dropdown::TEXT},
             {juce::ComboBox::outlineColourId, clear},
             {juce::ComboBox::buttonColourId, clear},
             {juce::ComboBox::arrowColourId, TC::Dropdown::ARROW},
             {juce::PopupMenu::backgroundColourId, clear},
             {juce::PopupMenu::textColourId, TC::Dropdown::TEXT},
             {juce::PopupMenu::highlightedBackgroundColourId, TC::Dropdown::ITEM_HIGHLIGHT},
             {juce::PopupMenu::highlightedTextColourId,
              Theme::contrastColour(TC::Dropdown::ITEM_HIGHLIGHT, TC::Dropdown::TEXT,
                                    TC::CorePalette::DARK_BG.withAlpha(1.0f))}}};
}

// Both outline ids take the same colour, so the rim stays as it is when the editor gains or loses
// the focus.
void applyEditorColours(juce::TextEditor& editor)
{
    editor.setColour(juce::TextEditor::textColourId, TC::Dropdown::TEXT);
    editor.setColour(juce::TextEditor::backgroundColourId, TC::Dropdown::COMBO_BG);
    editor.setColour(juce::TextEditor::outlineColourId, TC::Dropdown::COMBO_OUTLINE);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, TC::Dropdown::COMBO_OUTLINE);
    editor.setColour(juce::CaretComponent::caretColourId, TC::Dropdown::TEXT);
}
} // namespace

//==============================================================================
RoundedDropDownContainer::DropDownLookAndFeel::DropDownLookAndFeel(RoundedDropDownContainer* ownerToUse)
    : owner(ownerToUse)
{
}

RoundedDropDownContainer::DropDownLookAndFeel::~DropDownLookAndFeel() = default;

// drawPopupMenuItem looks its text colours up in this table and not in the combo box, so without
// this call after a theme change the popup's items would keep the old ones.
void RoundedDropDownContainer::DropDownLookAndFeel::refreshThemeColours()
{
    for (const auto& [id, colour] : themeColourSet())
        setColour(id, colour);
}

void RoundedDropDownContainer::DropDownLookAndFeel::drawRoundedPopupMenuBackground(juce::Graphics& g, int width,
                                                                                   int height)
{
    // Without an owner the panel look is drawn. The style is read at each drawing, so the popup
    // follows the style set last.
    if (owner != nullptr && owner->getStyle() == DarkPill)
    {
        OnyrPopupMenuLookAndFeel::drawRoundedPopupMenuBackground(g, width, height);
        return;
    }
    const juce::Rectangle<float> area(0.0f, 0.0f, (float) width, (float) height);
    // 0xD9 is 217 of 255, which makes the panel about 85% opaque.
    g.setColour(TC::Dropdown::POPUP_BG.withAlpha((juce::uint8) 0xD9));
    g.fillRoundedRectangle(area, 15.0f);
    g.setGradientFill(WidgetColours::panelBorderGradient(area.getTopLeft(), area.getBottomRight()));
    g.drawRoundedRectangle(area, 15.0f, 1.4f);
}

void RoundedDropDownContainer::DropDownLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    drawRoundedPopupMenuBackground(g, width, height);
}

// Both background hooks end in the same drawing, so the popup looks alike whichever of them the
// menu calls.
void RoundedDropDownContainer::DropDownLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width,
                                                                                       int height,
                                                                                       const juce::PopupMenu::Options&)
{
    drawRoundedPopupMenuBackground(g, width, height);
}

// An item's own icon and text colour are ignored: the colour comes from this look-and-feel's table
// and the font from the owner.
void RoundedDropDownContainer::DropDownLookAndFeel::drawPopupMenuItem(
    juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
    bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
    const juce::Drawable*, const juce::Colour*)
{
    // An item must be both active and highlighted to get the highlighted colour; a disabled one
    // under the pointer keeps the normal text colour.
    auto colour = findColour(isActive && isHighlighted ? juce::PopupMenu::highlightedTextColourId
                                                       : juce::PopupMenu::textColourId);
    // A disabled item is shown at half its alpha, so 200 becomes 100.
    if (!isActive)
        colour = colour.withAlpha((juce::uint8) std::min(255, juce::roundToInt(colour.getAlpha() * 0.5f)));
    OnyrPopupMenuLookAndFeel::drawThemedMenuItem(g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                                 text, shortcutKeyText, colour, getPopupMenuFont());
}

juce::Font RoundedDropDownContainer::DropDownLookAndFeel::getPopupMenuFont()
{
    // Without an owner the height is 16, the same as a new container starts with.
    return juce::Font(owner != nullptr ? owner->getFontHeight() : 16.0f, juce::Font::bold);
}

juce::Font RoundedDropDownContainer::DropDownLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return getPopupMenuFont();
}

// Draws the arrow alone, as the container paints the frame. The button rectangle is ignored and
// the arrow is placed from the width and height: a box of 200 by 30 gets the points (185, 13),
// (190, 18) and (195, 13).
void RoundedDropDownContainer::DropDownLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int,
                                                                 int, int, int, juce::ComboBox& box)
{
    const float x0 = (float) width - 18.0f;
    // From a height of 4 upwards this is half the height (30 gives 26 * 0.5 + 2 = 15); in a lower
    // box it stays at 2.
    const float cy = (float) std::max(height - 4, 0) * 0.5f + 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath(x0 + 3.0f, cy - 2.0f);
    chevron.lineTo(x0 + 8.0f, cy + 3.0f);
    chevron.lineTo(x0 + 13.0f, cy - 2.0f);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.strokePath(chevron, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void RoundedDropDownContainer::DropDownLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label ends 20 before the right edge and so stays clear of the arrow's strip of 18: in a
    // box 200 wide it runs from 8 to 180, and the strip starts at 182.
    label.setBounds(8, 1, box.getWidth() - 28, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
    label.setColour(juce::Label::textColourId, box.findColour(juce::ComboBox::textColourId));
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}

void RoundedDropDownContainer::DropDownLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // The capitals are for a label sitting directly in a combo box; any other label drawn through
    // this look-and-feel gets the standard drawing.
    if (dynamic_cast<juce::ComboBox*>(label.getParentComponent()) == nullptr)
    {
        juce::LookAndFeel_V4::drawLabel(g, label);
        return;
    }
    // LookAndFeel_V2's label drawing, with the text in capitals.
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    // The text is left out during editing, because the label's editor shows it then.
    if (!label.isBeingEdited())
    {
        const auto font = getLabelFont(label);
        const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        // The line count is the number of font heights that fit into the area, and at least one:
        // an area 26 high gives 1 line with a font of 16 and 2 lines with a font of 12.
        TextFit::draw(g, TextCase::toUpperCase(label.getText()), area.toFloat(), font, label.getJustificationType(),
                      std::max(1, (int) ((float) area.getHeight() / font.getHeight())), &label);
        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    g.drawRect(label.getLocalBounds());
}

juce::PopupMenu::Options
RoundedDropDownContainer::DropDownLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label)
{
    // A popup with a parent component opens as a child inside it, not as a desktop window of its
    // own.
    juce::Component* parent = box.getTopLevelComponent();
    if (owner != nullptr && owner->isPopupAttachedToParent())
        parent = owner->getParentComponent() != nullptr ? owner->getParentComponent() : owner;
    return juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu(box, label).withParentComponent(parent);
}

//==============================================================================
RoundedDropDownContainer::RoundedDropDownContainer(const juce::String& name)
    : juce::Component(name), dropDownLookAndFeel(std::make_unique<DropDownLookAndFeel>(this))
{
    // The colour table is filled before the combo box first uses the look-and-feel. The size comes
    // last because setSize calls resized, which lays out the combo box set up just before.
    dropDownLookAndFeel->refreshThemeColours();
    setupComboBox();
    setSize(200, 30);
}

RoundedDropDownContainer::~RoundedDropDownContainer()
{
    // The combo box lets go of the look-and-feel while both still exist, and the binding goes
    // while the combo box it was made for is still there.
    comboBox.setLookAndFeel(nullptr);
    attachment.reset();
}

void RoundedDropDownContainer::setupComboBox()
{
    // The look-and-feel goes in first, since the combo box builds its label through it; the colour
    // sync at the end then finds that label.
    comboBox.setLookAndFeel(dropDownLookAndFeel.get());
    comboBox.setOpaque(false);
    applyThemeColours();
    comboBox.onChange = [this] { selectionChanged(); };
    comboBox.setTextWhenNothingSelected({});
    addAndMakeVisible(comboBox);
    syncComboThemeColours();
}

// Runs for each change the combo box reports, whether made by the user or by a notifying
// setSelectedItemIndex. The colours are renewed even when the container has no parent, but the
// listeners are then not called.
void RoundedDropDownContainer::selectionChanged()
{
    syncComboThemeColours();
    scheduleAsyncComboThemeSync();
    if (getParentComponent() == nullptr)
        return;
        // GCC 12 reports juce::ListenerList's iterator as a dangling pointer; it is not (the list
        // unlinks it before the call returns).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    listeners.call([this](Listener& l) { l.dropdownChanged(this, comboBox.getSelectedItemIndex()); });
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

void RoundedDropDownContainer::setItems(const juce::StringArray& items)
{
    comboBox.clear(juce::dontSendNotification);
    // Ids start at 1 because a combo box takes id 0 as "nothing selected": three items get 1, 2
    // and 3.
    for (int i = 0; i < items.size(); ++i)
        comboBox.addItem(items[i], i + 1);
    if (!items.isEmpty())
        comboBox.setSelectedId(1, juce::dontSendNotification);
    // The silent changes above do not run selectionChanged, so the colours are renewed here.
    syncComboThemeColours();
    scheduleAsyncComboThemeSync();
}

void RoundedDropDownContainer::setSelectedItemIndex(int index, juce::NotificationType notification)
{
    // getItemId gives 0 for an index out of range, and selecting id 0 clears the selection.
    comboBox.setSelectedId(comboBox.getItemId(index), notification);
    syncComboThemeColours();
    scheduleAsyncComboThemeSync();
}

void RoundedDropDownContainer::setParameterAttachment(const ParameterHandle& handle)
{
    // The old binding goes before the new one is made, so two of them never drive the combo box at
    // once.
    attachment.reset();
    attachedParameter = handle;
    handle.mark(*this);
    attachment = handle.attach(comboBox);
}

void RoundedDropDownContainer::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.add(listener);
}

void RoundedDropDownContainer::removeListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.remove(listener);
}

// The combo box covers the whole container, so the pointer rests on it and the container's own
// tooltip would not be found there.
void RoundedDropDownContainer::setTooltip(const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip(newTooltip);
    comboBox.setTooltip(newTooltip);
}

// The number is stored unchecked; paint draws any value other than DarkPill and TransparentPill as
// the panel.
void RoundedDropDownContainer::setStyle(int newStyle)
{
    style = newStyle;
    repaint();
}

void RoundedDropDownContainer::setFontHeight(float height)
{
    // Stored first, because the look-and-feel reads it back through getFontHeight while the label
    // is placed again.
    fontHeight = height;
    // The combo box builds and places its label again, with the new font.
    comboBox.sendLookAndFeelChange();
    comboBox.repaint();
    scheduleAsyncComboThemeSync();
}

void RoundedDropDownContainer::setPopupAttachedToParent(bool attached)
{
    // Read when the popup's options are made, so an open popup stays where it is.
    popupAttachedToParent = attached;
}

void RoundedDropDownContainer::refreshThemeColours()
{
    dropDownLookAndFeel->refreshThemeColours();
    applyThemeColours();
    syncComboThemeColours();
    scheduleAsyncComboThemeSync();
    comboBox.repaint();
    repaint();
}

// Colours set on the component itself win over those in the look-and-feel's table, so both have to
// follow the theme.
void RoundedDropDownContainer::applyThemeColours()
{
    for (const auto& [id, colour] : themeColourSet())
        comboBox.setColour(id, colour);
}

void RoundedDropDownContainer::syncComboThemeColours()
{
    // The combo box's own colours come first: changing them can make it build a new label, which
    // the loop below then colours.
    applyThemeColours();
    for (auto* child : comboBox.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*>(child))
        {
            label->setColour(juce::Label::textColourId, TC::Dropdown::TEXT);
            label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
            label->setColour(juce::Label::textWhenEditingColourId, TC::Dropdown::TEXT);
            label->setColour(juce::Label::backgroundWhenEditingColourId, TC::Dropdown::COMBO_BG);
            label->setColour(juce::Label::outlineWhenEditingColourId, TC::Dropdown::COMBO_OUTLINE);
            // An open editor took its colours when it was created, so it needs the new ones
            // directly; the pointer is null when nothing is being edited.
            if (auto* editor = label->getCurrentTextEditor())
                applyEditorColours(*editor);
        }
        else if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
        {
            applyEditorColours(*editor);
        }
    }
}

void RoundedDropDownContainer::scheduleAsyncComboThemeSync()
{
    // The call runs later on the message thread, so it holds a SafePointer, which turns null when
    // the container is deleted. Calls are not merged: each one posts its own.
    juce::MessageManager::callAsync([container = juce::Component::SafePointer<RoundedDropDownContainer>(this)] {
        if (container == nullptr)
            return;
        container->syncComboThemeColours();
        container->comboBox.repaint();
        container->repaint();
    });
}

void RoundedDropDownContainer::paint(juce::Graphics& g)
{
    // Children are painted after their parent, so the label is drawn with these colours. Setting a
    // colour that is already there triggers no repaint, so this does not go round in a loop.
    syncComboThemeColours();
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    if (style == TransparentPill)
    {
        // Inset by half the stroke of 1.5 so that the rim stays inside the bounds: 200 by 30 gives
        // 198.5 by 28.5 with a corner of 14.25.
        const juce::Rectangle<float> r(0.75f, 0.75f, std::max(w - 1.5f, 0.0f), std::max(h - 1.5f, 0.0f));
        const float corner = r.getHeight() * 0.5f;
        g.setColour(TC::Dropdown::TRANSPARENT_FILL);
        g.fillRoundedRectangle(r, corner);
        g.setColour(TC::Dropdown::TRANSPARENT_OUTLINE);
        g.drawRoundedRectangle(r, corner, 1.5f);
        return;
    }

    const juce::Rectangle<float> r(0.7f, 0.7f, std::max(w - 1.4f, 0.0f), std::max(h - 1.4f, 0.0f));
    if (style == DarkPill)
    {
        const float corner = (h - 1.4f) * 0.5f;
        g.setColour(TC::Button::DARK_FILL);
        g.fillRoundedRectangle(r, corner);
        g.setGradientFill(WidgetColours::diagonal(TC::Button::BORDER_NORMAL_1, TC::Button::BORDER_NORMAL_2, r));
        g.drawRoundedRectangle(r, corner, 1.4f);
        return;
    }

    g.setGradientFill(WidgetColours::diagonal(TC::RoundedPanel::BG_GRADIENT_1, TC::RoundedPanel::BG_GRADIENT_2, r));
    g.fillRoundedRectangle(r, 15.0f);
    g.setColour(TC::Dropdown::TRANSPARENT_FILL);
    g.fillRoundedRectangle(r, 15.0f);
    g.setGradientFill(WidgetColours::panelBorderGradient(r.getTopLeft(), r.getBottomRight()));
    g.drawRoundedRectangle(r, 15.0f, 1.4f);
    g.setColour(TC::Dropdown::TRANSPARENT_OUTLINE);
    // The inner rim lies 1 inside the outer one, hence the corner of 14 against 15: at 200 by 30
    // it is 196.6 by 26.6 and ends 1.7 from each edge.
    g.drawRoundedRectangle({1.7f, 1.7f, std::max(r.getWidth() - 2.0f, 0.0f), std::max(r.getHeight() - 2.0f, 0.0f)},
                           14.0f, 1.0f);
}

void RoundedDropDownContainer::resized()
{
    // Placing the combo box can place its label too, which sets the label's colours, so the sync
    // follows.
    comboBox.setBounds(0, 0, getWidth(), getHeight());
    syncComboThemeColours();
}
