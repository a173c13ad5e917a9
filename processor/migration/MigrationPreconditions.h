#pragma once
// The two preconditions the registered migrations use.

#include "processor/migration/MigrationTypes.h"

#include <functional>

namespace Migration::Preconditions
{
/** Holds while a signed-in session is stored; its button starts the sign-in. */
inline Precondition signIn(std::function<bool()> isSignedIn, std::function<void()> requestSignIn)
{
    Precondition precondition;
    precondition.check = std::move(isSignedIn);
    precondition.messageKey = "migration_needs_sign_in";
    precondition.actionKey = "migration_action_sign_in";
    precondition.action = std::move(requestSignIn);
    return precondition;
}

/** Holds when the host is a desktop deliverable, as read once here. */
inline Precondition desktop(bool isDesktop)
{
    Precondition precondition;
    precondition.check = [isDesktop] { return isDesktop; };
    precondition.messageKey = "migration_needs_desktop";
    return precondition;
}
} // namespace Migration::Preconditions
