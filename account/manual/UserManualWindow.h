#pragma once

#include "account/manual/UserManualDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The free-standing window of the user manual: a resizable document window (800 × 600 to
// 1400 × 1000) around one UserManualDialog, which deletes itself when it is closed. Nothing
// outside holds a pointer to it; open() makes the window, or brings the one open to the front. The
// windows still open when the editor goes are closed with it (closeAll): a window left open when
// the program ends would otherwise leave its browser's helper process running.
class UserManualWindow : public juce::DocumentWindow
{
public:
    static constexpr int minWidth = 800;
    static constexpr int minHeight = 600;
    static constexpr int maxWidth = 1400;
    static constexpr int maxHeight = 1000;

    /** The window with a dialog for "en", centred at 1000 × 700; not yet visible. */
    explicit UserManualWindow(UserManualDialog::Services services = {});
    ~UserManualWindow() override;

    /** Deletes the window and its dialog; right after its page was resized, hides it and deletes
        it closeDelayMs later instead (it counts as closed at once). */
    void closeButtonPressed() override;
    static constexpr int closeDelayMs = 300;

    /** What the manual button does: a new window on the interface's current language ("en" when
        none), visible and in front with the keyboard focus; where one is open already, that one
        brought to the front as it is. The window owns itself; the pointer is only for the
        caller's information at this moment. */
    static UserManualWindow* open(UserManualDialog::Services services = {});

    UserManualDialog* getDialog() const { return dynamic_cast<UserManualDialog*>(getContentComponent()); }

    /** The manual windows open now. Message thread. */
    static int getNumOpen();
    /** Deletes every manual window still open or waiting for its deletion. Message thread. */
    static void closeAll();

private:
    static juce::Array<UserManualWindow*>& openWindows();
    /** Closed, waiting for their deletion. */
    static juce::Array<UserManualWindow*>& closingWindows();
    bool closing = false;
};
