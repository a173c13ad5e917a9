#pragma once
// What the account dispatcher reports to its listeners (values as stored; 0 is unused).

enum class AuthEvent : int
{
    TokenRefreshed = 1,          // payload: object with "token"
    TokenRefreshFailed = 2,      // no payload
    TokenInvalid = 3,            // no payload
    LoggedInStateChanged = 4,    // payload: object with "isLoggedIn"
    LoginSucceeded = 5,          // payload: object with "token", "refresh_token", "needs2FA"
    LoginFailed = 6,             // payload: object with "errorMessage"
    SessionEnded = 7,            // no payload: the service refused the session and it could not be renewed
    SessionWaitsForKeyring = 8,  // no payload: set aside until a locked keyring gives out the renewal another
                                 // instance of the listener made
    SessionEndAnswered = 9,      // no payload: the listener answered "Signed out" in one of the windows
    SessionNotReadAnswered = 10, // no payload: the listener answered "Keyring locked" / "Sign-in not read"
    SignOutLeftInKeyring = 11,   // no payload: a sign-out whose tokens the keyring could not remove yet
                                 // (locked); they go once it lets them
    SignOutLeftAnswered = 12     // no payload: the listener answered that notice in one of the windows
};
