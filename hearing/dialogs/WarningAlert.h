#pragma once
// The platform's asynchronous warning box: a title, a message and one button, shown without a
// modal loop. Tests install a fake with WarningAlert::ScopedDefault.

#include <juce_gui_basics/juce_gui_basics.h>

class WarningAlert
{
public:
    virtual ~WarningAlert() = default;

    virtual void show(const juce::String& title, const juce::String& message, const juce::String& buttonText) = 0;

    /** juce::AlertWindow's asynchronous message box with the warning icon. */
    static WarningAlert& system();
    /** The alert in use: system() unless a ScopedDefault is alive. Message thread. */
    static WarningAlert& getDefault();

    class ScopedDefault
    {
    public:
        explicit ScopedDefault(WarningAlert& alert);
        ~ScopedDefault();
        ScopedDefault(const ScopedDefault&) = delete;
        ScopedDefault& operator=(const ScopedDefault&) = delete;

    private:
        WarningAlert* previous;
    };
};
