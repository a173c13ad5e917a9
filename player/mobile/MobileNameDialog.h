#pragma once
// The name prompt of the phone-style music views' playlist actions: one CustomInputDialog held by
// its owner, replaced by the next one, destroyed by its own answer.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CustomInputDialog;

namespace MobileNameDialog
{
struct Texts
{
    juce::String title, message, initial, confirm, cancel, placeholder;
};

/** Shows the prompt over `parent` and keeps it in `holder` (a member of `owner`, which destroys
    the one held before). The answer, while the owner exists, destroys the dialog and, for OK
    with a name that is not blank, calls withName with the name trimmed. */
void show(juce::Component& owner, std::unique_ptr<CustomInputDialog>& holder, juce::Component* parent,
          const Texts& texts, std::function<void(const juce::String&)> withName);
} // namespace MobileNameDialog
