/*
 * Keeps one non-owning pointer to the installed alert and falls back to the system box while it is
 * null.
 */
#include "hearing/dialogs/WarningAlert.h"

namespace
{
class SystemWarningAlert final : public WarningAlert
{
public:
    void show(const juce::String& title, const juce::String& message, const juce::String& buttonText) override
    {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, message, buttonText);
    }
};

WarningAlert*& current()
{
    static WarningAlert* installed = nullptr;
    return installed;
}
} // namespace

WarningAlert& WarningAlert::system()
{
    static SystemWarningAlert alert;
    return alert;
}

WarningAlert& WarningAlert::getDefault()
{
    return current() != nullptr ? *current() : system();
}

// Scopes must end in reverse order of creation: each puts back the alert it found, and the
// outermost brings back null.
WarningAlert::ScopedDefault::ScopedDefault(WarningAlert& alert) : previous(current())
{
    current() = &alert;
}

WarningAlert::ScopedDefault::~ScopedDefault()
{
    current() = previous;
}
