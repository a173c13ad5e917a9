#pragma once
// The standalone application's mute-input switch as views of any area see it: its flag with
// change notifications. The application's window link installs itself here while the window
// exists; in the plug-in there is none and the views leave their mute indicators hidden.

#include <juce_core/juce_core.h>

class InputMuteLink
{
public:
    class MuteInputListener
    {
    public:
        virtual ~MuteInputListener() = default;
        /** The new muted flag; called on any thread. */
        virtual void muteInputStateChanged(bool muted) = 0;
    };

    virtual ~InputMuteLink() = default;

    /** Adding a listener that is already there does nothing. */
    virtual void addMuteInputListener(MuteInputListener* listener) = 0;
    virtual void removeMuteInputListener(MuteInputListener* listener) = 0;
    /** The mute-input flag the application keeps. */
    virtual bool isInputMuted() const = 0;

    /** The installed link; null in the plug-in and while no window exists. Message thread. */
    static InputMuteLink* get() noexcept { return current(); }

    /** Installs a link for its own lifetime. */
    class Scoped
    {
    public:
        explicit Scoped(InputMuteLink& link) : previous(current()) { current() = &link; }
        ~Scoped() { current() = previous; }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        InputMuteLink* previous;
    };

private:
    static InputMuteLink*& current() noexcept
    {
        static InputMuteLink* link = nullptr;
        return link;
    }
};
