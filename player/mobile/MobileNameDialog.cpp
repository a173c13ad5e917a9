/*
 * Ties the prompt's answer to the lifetimes of its owner and holder, so that a late answer does
 * not touch a holder that is gone and an answered dialog does not stay in it.
 */
#include "player/mobile/MobileNameDialog.h"

#include "ui/dialogs/CustomInputDialog.h"

namespace MobileNameDialog
{
void show(juce::Component& owner, std::unique_ptr<CustomInputDialog>& holder, juce::Component* parent,
          const Texts& texts, std::function<void(const juce::String&)> withName)
{
    holder.reset();
    juce::Component::SafePointer<juce::Component> safe(&owner);
    auto* held = &holder;
    holder = CustomInputDialog::show(
        parent, texts.title, texts.message, texts.initial,
        [safe, held, withName](bool ok, juce::String text) {
            // The holder is a member of the owner, so its address may be used only after this
            // check.
            if (safe.getComponent() == nullptr)
                return;
            held->reset();
            const auto name = text.trim();
            if (ok && name.isNotEmpty() && withName)
                withName(name);
        },
        texts.confirm, texts.cancel, texts.placeholder);
}
} // namespace MobileNameDialog
