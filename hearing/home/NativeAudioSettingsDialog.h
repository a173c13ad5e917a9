#pragma once
// The standalone application's audio-settings dialog: JUCE's device selector on the application's
// device manager under a mute-input toggle, in a themed dialog window. The class is never
// instantiated; every opener owns a safe pointer to the open window and the look-and-feel holder
// and passes both to every call. Message thread only.

#include "ui/widgets/KitLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include "common/ParameterModel.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <map>
#include <memory>

class TargetRegistry;

class NativeAudioSettingsDialog
{
public:
    NativeAudioSettingsDialog() = delete;

    /** The demonstration target ids; an empty one is not registered. */
    struct DemoTargetIds
    {
        juce::String dialog;
        juce::String viewport;
        juce::String deviceSelector;
        juce::String muteInput;
        juce::String outputDevice;
        juce::String inputDevice;
        juce::String sampleRate;
        juce::String bufferSize;
    };

    /** The dark, pink-outlined look of the dialog and of every component in it. */
    class NativeAudioLookAndFeel : public KitLookAndFeel, public Theme::ThemeRefreshable
    {
    public:
        NativeAudioLookAndFeel() = default;
        ~NativeAudioLookAndFeel() override;

        /** Writes the colour table from the palette. */
        void applyThemeColours();
        void refreshThemeColours() override { applyThemeColours(); }

        void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                                  bool down) override;
        juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
        void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        juce::Font getPopupMenuFont() override;
        /** As wide as the item's text drawn in capitals needs, between its insets: a device's long
            name reads whole in the list; as high as a row's text, whatever the drop-down's. */
        void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                       int& idealWidth, int& idealHeight) override;
        void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                          int buttonW, int buttonH, juce::ComboBox&) override;
        /** The pill of the audio-settings combo boxes: a dark fill, a purple-to-pink outline and an
            open chevron from `chevronLeft` to `chevronRight` pixels before the right end; a box
            taller than a row (a choice on two or three lines) has the corners of a row's pill. */
        static void drawPillComboBox(juce::Graphics& g, int width, int height, float chevronLeft, float chevronRight);
        /** The height of a row's pill: JUCE's standard item height in the device selector. */
        static constexpr float pillHeight = 24.0f;
        juce::Font getComboBoxFont(juce::ComboBox&) override;
        juce::Font getLabelFont(juce::Label&) override;
        void drawResizableWindowBorder(juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                       juce::ResizableWindow&) override;
        void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                        int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
        juce::Button* createDocumentWindowButton(int buttonType) override;
        void positionDocumentWindowButtons(juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                           int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                           juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;
        void drawGroupComponentOutline(juce::Graphics&, int w, int h, const juce::String& text,
                                       const juce::Justification&, juce::GroupComponent&) override;
    };

    /** Keeps the caption column of the selector's device panel as wide as its widest caption
        needs at its size (from the 35 % of the panel JUCE gives it, up to half of it), moving the
        controls right for it, and gives a channel list's caption the list's height, so that it
        may take two lines there: no caption is set smaller than the size the column is made at
        where the panel has the room for its words. A drop-down whose choice does not read whole
        on one line at its size (a device's own long name) is made as tall as two or three lines
        of it need, and the rows below it move down. JUCE lays the panel out again at every device
        change and on every layout of the selector; each time the column follows. A panel that
        gains or loses controls (JUCE rebuilds it at a device change, destroying some of them) has
        its column set on the next message, never while the change is under way: no control is
        read or moved in the middle of its destruction. */
    class CaptionColumn : private juce::ComponentListener, private juce::AsyncUpdater
    {
    public:
        explicit CaptionColumn(juce::AudioDeviceSelectorComponent& selector);
        ~CaptionColumn() override;

        /** Lays the selector's panels' captions and controls out as above, once more. */
        void fit();
        /** The selector's item height as it was made: the height of a row of one line. */
        int standardRowHeight() const noexcept { return standardItemHeight; }

    private:
        void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
        void componentChildrenChanged(juce::Component& component) override;
        void componentBeingDeleted(juce::Component& component) override;
        void listen();
        /** Each panel's caption column, at once (fitPanel). */
        void fitColumns();
        void fitPanel(juce::Component& panel);
        /** The rows, laid out once JUCE has laid the panel out whole, and the item height they
            need. */
        void handleAsyncUpdate() override;
        /** Lays the panel's rows out at their own heights from its top (a drop-down as tall as its
            choice needs, on up to three lines), with JUCE's gaps at the standard height; returns
            the tallest row's height, at which JUCE's panel is tall enough for them. */
        int fitRows(juce::Component& panel);

        juce::Component::SafePointer<juce::AudioDeviceSelectorComponent> selector;
        int standardItemHeight = 24;
        juce::Array<juce::Component::SafePointer<juce::Component>> listened;
        std::map<juce::Component*, int> columns; // each panel's column as last set
        /** Each panel's rows as last laid out here, and the tallest row's height. */
        struct Placed
        {
            std::map<juce::Component*, juce::Rectangle<int>> bounds;
            int tallest = 0;
        };
        std::map<juce::Component*, Placed> placed;
        bool fitting = false;
        /** A panel gained or lost a child since the last update: its column is set afresh. */
        bool childrenChanged = false;
    };

    /** The mute toggle above the device selector, which it owns. It is at least minimumHeight
        high and grows with the selector's rows (the advanced settings), so the viewport scrolls
        to every row. */
    class AudioSettingsContent : public juce::Component, private juce::ComponentListener, private juce::ChangeListener
    {
    public:
        AudioSettingsContent(std::unique_ptr<juce::AudioDeviceSelectorComponent> selector, bool muted);
        ~AudioSettingsContent() override;
        void resized() override;

        std::unique_ptr<juce::AudioDeviceSelectorComponent> deviceSelector;
        std::unique_ptr<CaptionColumn> captionColumn;
        juce::ToggleButton muteInputToggle;
        int minimumHeight = 0;

    private:
        void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
        void componentChildrenChanged(juce::Component& component) override;
        /** Listens to the selector's panels too: a panel that grows (its advanced rows) does not
            tell the selector, which then lays itself out again here. */
        void listenToPanels();
        /** A device change rebuilds the panels' lists after this hears of it: their texts are
            written in the language on the next message. */
        void changeListenerCallback(juce::ChangeBroadcaster*) override;
        bool relayingOut = false;
    };

    /** The window's content: an optional animated background and a viewport over the content. */
    class BorderedContentWrapper : public juce::Component
    {
    public:
        BorderedContentWrapper() = default;
        ~BorderedContentWrapper() override;
        void paint(juce::Graphics& g) override;
        void resized() override;

        std::unique_ptr<juce::Component> background;
        std::unique_ptr<juce::Component> content;
        juce::Viewport viewport;
        /** Escape in the window the dialog was opened from closes the dialog too (the keyboard
            focus may have stayed there). */
        std::unique_ptr<juce::KeyListener> escapeFromOwner;
    };

    using WindowPointer = juce::Component::SafePointer<juce::DialogWindow>;

    /** Opens the dialog (or brings the showing one to the front), stores the window in `dialog`
        and creates the look-and-feel when the holder is empty. `parent` only centres it. */
    static WindowPointer show(juce::Component* parent, juce::AudioDeviceManager& deviceManager, WindowPointer& dialog,
                              std::unique_ptr<NativeAudioLookAndFeel>& lookAndFeel, const ParameterModel* parameters);
    /** The window's content on the device manager: the selector (450 x 360) under the mute toggle
        in a 474 x 464 wrapper, every part dressed in the look-and-feel; an animated background
        when the parameters are given. */
    static std::unique_ptr<BorderedContentWrapper> createContent(juce::AudioDeviceManager& deviceManager,
                                                                 juce::LookAndFeel& lookAndFeel,
                                                                 const ParameterModel* parameters);
    /** Closes and deletes a window, empties `dialog` and deletes a held look-and-feel 250 ms later. */
    static void cleanup(WindowPointer& dialog, std::unique_ptr<NativeAudioLookAndFeel>& lookAndFeel);
    static void registerDemoTargets(TargetRegistry& registry, juce::DialogWindow* dialog, const DemoTargetIds& ids);
    /** Depth-first, pre-order search by component id; null when none matches. */
    static juce::Component* findChildByComponentId(juce::Component* root, const juce::String& id);
    static void registerSemanticTarget(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                                       const juce::String& description);
    static void applyLookAndFeelRecursively(juce::Component* component, juce::LookAndFeel* lookAndFeel);
    /** Writes the few texts JUCE's device panels set in English past TRANS (the advanced-settings
        button, the buffer sizes) in the current language, in every panel of the selector. */
    static void relabelJuceTexts(juce::AudioDeviceSelectorComponent& selector);
    /** While no device is open, selects in the selector's device lists the output and input its
        device type names for none (the ones the program waits to open again, chosen or lost),
        where JUCE's panel shows "<< none >>"; nothing while a device is open, or where the type
        names none. */
    static void showAwaitedDevices(juce::AudioDeviceSelectorComponent& selector);
    /** A change of the device type in the selector closes the open device first: JUCE's manager
        waits 1.5 s on the message thread after its own close (for other systems' drivers). */
    static void closeDeviceBeforeTypeChange(juce::AudioDeviceSelectorComponent& selector);
    /** A device taken from the selector's Output or Input list is asked for by the name the list
        showed, where JUCE's panel, which fills its boxes again when the server's list changes under
        an open list, would take another, none, or nothing at all: a refusal is told as the panel
        tells a device that does not open. */
    static void askForTheDeviceTheListShowed(juce::AudioDeviceSelectorComponent& selector);
    static void deleteLookAndFeelAfterModalCleanup(std::unique_ptr<NativeAudioLookAndFeel>& lookAndFeel);

    static constexpr int lookAndFeelDeleteDelayMs = 250;
    static constexpr int selectorWidth = 450;
    static constexpr int selectorHeight = 360;
};
