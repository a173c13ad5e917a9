#pragma once

#include "common/ParameterHandle.h"
#include "ui/widgets/KitLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The themed drop-down list: a juce::ComboBox inside a component that paints its rounded frame
    (three styles), with a look-and-feel of its own that draws the arrow, shows the chosen text in
    capitals and draws the popup in the kit's menu look. Owners hear of a new choice through
    Listener, or bind the list to a choice parameter. Theme changes reach the inner label at once
    and again after the message loop has run once, since the combo box rebuilds its label at will. */
class RoundedDropDownContainer : public juce::Component,
                                 public juce::SettableTooltipClient,
                                 public Theme::ThemeRefreshable
{
public:
    enum Style
    {
        Panel = 0,          // rounded panel (corner 15) with the panel gradients and an inner rim
        DarkPill = 1,       // pill of Button::DARK_FILL with the normal button rim
        TransparentPill = 2 // pill of Dropdown::TRANSPARENT_FILL with a TRANSPARENT_OUTLINE rim
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A new choice, on the message thread; -1 when nothing is selected. */
        virtual void dropdownChanged(RoundedDropDownContainer* source, int selectedIndex) = 0;
    };

    /** The combo box's look and the popup's: the arrow, the text in capitals in the bold font of
        the owner's height, the popup placed inside the editor, and the kit's menu items. */
    class DropDownLookAndFeel : public KitLookAndFeel
    {
    public:
        explicit DropDownLookAndFeel(RoundedDropDownContainer* owner);
        ~DropDownLookAndFeel() override;

        /** Writes the theme colour set into this look-and-feel's colour table. */
        void refreshThemeColours();

        /** Style 1 takes the menu background of OnyrPopupMenuLookAndFeel; the other styles a
            corner-15 panel of Dropdown::POPUP_BG with the panel rim. */
        void drawRoundedPopupMenuBackground(juce::Graphics& g, int width, int height);

        void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
        void drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                const juce::PopupMenu::Options& options) override;
        void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        juce::Font getPopupMenuFont() override;
        void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                          int buttonW, int buttonH, juce::ComboBox& box) override;
        juce::Font getComboBoxFont(juce::ComboBox& box) override;
        void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

        /** The combo box's text label shows its text in capitals. The text itself keeps the
            item's case: the combo box finds its selection by comparing the two. */
        void drawLabel(juce::Graphics& g, juce::Label& label) override;
        juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label) override;

    private:
        RoundedDropDownContainer* const owner;
    };

    /** The name is the component name. The container starts 200 by 30 with an empty list. */
    explicit RoundedDropDownContainer(const juce::String& name = {});
    ~RoundedDropDownContainer() override;

    /** Replaces the items (ids 1, 2, ...) and selects the first one silently. */
    void setItems(const juce::StringArray& items);

    /** Selects by index; an index without an item leaves nothing selected. A notifying type tells
        the listeners as a user's choice would. */
    void setSelectedItemIndex(int index, juce::NotificationType notification);

    /** Binds the list to a choice parameter (the selected index is its value), replacing any
        earlier binding; an id without a parameter leaves the list unbound. */
    void setParameterAttachment(const ParameterHandle& handle);
    bool isAttached() const noexcept { return attachment != nullptr; }
    /** Drops the binding; the list and the parameter keep their values. */
    void clearParameterAttachment()
    {
        attachment.reset();
        attachedParameter = {};
    }
    /** The handle of the parameter it is attached to (empty when none). */
    const ParameterHandle& getAttachedParameter() const noexcept { return attachedParameter; }

    /** Null is ignored; a listener is held at most once; removal during a notification is safe. */
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** The tooltip of the container and of the list. */
    void setTooltip(const juce::String& newTooltip) override;

    void setStyle(int newStyle);
    int getStyle() const noexcept { return style; }

    /** The bold font height of the shown text and the popup items (owners use 11 to 14). */
    void setFontHeight(float height);
    float getFontHeight() const noexcept { return fontHeight; }

    /** Opens the popup inside the container's parent (or the container itself without one) in
        place of the top-level component. */
    void setPopupAttachedToParent(bool attached);
    bool isPopupAttachedToParent() const noexcept { return popupAttachedToParent; }

    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    const juce::ComboBox& getComboBox() const noexcept { return comboBox; }
    DropDownLookAndFeel& getDropDownLookAndFeel() noexcept { return *dropDownLookAndFeel; }

    void refreshThemeColours() override;

    /** The theme colour set as component colours of the combo box. */
    void applyThemeColours();

    /** applyThemeColours, then the theme colours onto the combo box's text label and any editor
        inside it. */
    void syncComboThemeColours();

    /** Posts one syncComboThemeColours (and repaint) for after the message loop has run; it does
        nothing once the container is gone. */
    void scheduleAsyncComboThemeSync();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void setupComboBox();
    void selectionChanged();

    std::unique_ptr<DropDownLookAndFeel> dropDownLookAndFeel;
    juce::ComboBox comboBox;
    ParameterHandle attachedParameter;
    std::unique_ptr<ParameterHandle::ComboBoxAttachment> attachment;
    float fontHeight = 16.0f;
    int style = Panel;
    bool popupAttachedToParent = false;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RoundedDropDownContainer)
};
