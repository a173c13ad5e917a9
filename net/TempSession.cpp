#include "net/TempSession.h"

#include "net/AtomicText.h"
#include "net/UnsentSaves.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
AtomicText& gToken()
{
    static AtomicText instance;
    return instance;
}

// Each change is its own posted call: a broadcaster's pending flag would stay set for good once a
// message loop ended with its message unsent, and every later change would go untold.
void tellSignInChange()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync([] { TempSession::signInChanges().sendSynchronousChangeMessage(); });
}

// The sign-in now held: its number and the tokens it has held, the latest last (a few are enough:
// a request carries a token at most a renewal or two old).
struct SignIn
{
    static constexpr size_t tokensKept = 8;

    std::mutex lock;
    juce::uint64 number = 1;
    std::vector<juce::String> tokens;
    std::vector<juce::String> ended; // of the sign-ins before, the latest last

    static SignIn& get()
    {
        static SignIn instance;
        return instance;
    }

    bool holds(const juce::String& token) const
    {
        return token.isNotEmpty() && std::find(tokens.begin(), tokens.end(), token) != tokens.end();
    }

    void add(const juce::String& token)
    {
        keepEnded(token);
        if (token.isEmpty() || holds(token))
            return;
        tokens.push_back(token);
        if (tokens.size() > tokensKept)
            tokens.erase(tokens.begin());
    }

    // The tokens of ended sign-ins but the one held now, the latest few.
    void keepEnded(const juce::String& held)
    {
        ended.erase(std::remove(ended.begin(), ended.end(), held), ended.end());
        if (ended.size() > 2 * tokensKept)
            ended.erase(ended.begin(), ended.end() - static_cast<std::ptrdiff_t>(2 * tokensKept));
    }
};

// What a change of the held token tells, once the sign-in's lock is released (a listener or a
// send may ask for the sign-in again).
struct Change
{
    bool signInChanged = false;
    bool sendKept = false;

    void tell() const
    {
        if (signInChanged)
            tellSignInChange();
        // A session that gets a token (the start that restores it, a sign-in, a renewal) sends
        // what an earlier run of the program had kept unsent.
        if (sendKept)
            UnsentSaves::sendKeptSoon();
    }
};

// Whether the sign-in held is set aside for its renewal (under the sign-in's lock).
bool heldAside(const SignIn& signIn)
{
    return gToken().get().isEmpty() && !signIn.tokens.empty();
}

// Replaces the held token (under the sign-in's lock).
Change hold(const juce::String& token)
{
    const auto previous = gToken().get();
    gToken().set(token);
    const auto ofAnAccount = [](const juce::String& t) { return t.isNotEmpty() && !TempSession::isOfflineToken(t); };
    return {ofAnAccount(previous) != ofAnAccount(token), ofAnAccount(token) && token != previous};
}
}

void TempSession::setToken(const juce::String& token)
{
    Change change;
    {
        auto& signIn = SignIn::get();
        const std::lock_guard<std::mutex> guard(signIn.lock);
        const bool wasAside = heldAside(signIn);
        // The same sign-in's token held again is no new sign-in; anything else is.
        if (!signIn.holds(token) && (token.isNotEmpty() || !signIn.tokens.empty() || gToken().get().isNotEmpty()))
        {
            ++signIn.number;
            signIn.tokens.clear();
            signIn.add(token);
        }
        signIn.keepEnded(token);
        change = hold(token);
        // A sign-in set aside that ends (its renewal refused) is a sign-out to the views that
        // showed it set aside, though no token was held.
        change.signInChanged = change.signInChanged || (wasAside && !heldAside(signIn));
    }
    change.tell();
}

void TempSession::renewToken(const juce::String& token)
{
    Change change;
    {
        auto& signIn = SignIn::get();
        const std::lock_guard<std::mutex> guard(signIn.lock);
        signIn.add(token);
        change = hold(token);
    }
    change.tell();
}

void TempSession::endSignIn()
{
    Change change;
    {
        auto& signIn = SignIn::get();
        const std::lock_guard<std::mutex> guard(signIn.lock);
        const bool wasAside = heldAside(signIn);
        ++signIn.number;
        for (const auto& old : signIn.tokens)
            signIn.ended.push_back(old);
        signIn.tokens.clear();
        signIn.keepEnded({});
        change = hold({});
        change.signInChanged = change.signInChanged || wasAside;
    }
    change.tell();
}

bool TempSession::signInSetAside()
{
    auto& signIn = SignIn::get();
    const std::lock_guard<std::mutex> guard(signIn.lock);
    return gToken().get().isEmpty() && !signIn.tokens.empty();
}

void TempSession::setAside()
{
    Change change;
    {
        auto& signIn = SignIn::get();
        const std::lock_guard<std::mutex> guard(signIn.lock);
        change = hold({});
    }
    change.tell();
}

void TempSession::holdAside(const juce::String& token)
{
    Change change;
    {
        auto& signIn = SignIn::get();
        const std::lock_guard<std::mutex> guard(signIn.lock);
        const auto held = gToken().get();
        if (token.isEmpty() || isOfflineToken(token) || (held.isNotEmpty() && !signIn.holds(held)))
            return;
        if (!signIn.holds(token))
        {
            if (held.isNotEmpty())
                return;
            ++signIn.number;
            signIn.tokens.clear();
            signIn.add(token);
            // Nothing was held: the views that showed no sign-in ask again, and find it set aside.
            change.signInChanged = true;
        }
        const auto hidden = hold({});
        change.signInChanged = change.signInChanged || hidden.signInChanged;
    }
    change.tell();
}

juce::uint64 TempSession::signIn()
{
    auto& signIn = SignIn::get();
    const std::lock_guard<std::mutex> guard(signIn.lock);
    return signIn.number;
}

bool TempSession::ofAnEndedSignIn(const juce::String& token)
{
    auto& signIn = SignIn::get();
    const std::lock_guard<std::mutex> guard(signIn.lock);
    return token.isNotEmpty() && std::find(signIn.ended.begin(), signIn.ended.end(), token) != signIn.ended.end();
}

juce::uint64 TempSession::signInOf(const juce::String& token)
{
    auto& signIn = SignIn::get();
    const std::lock_guard<std::mutex> guard(signIn.lock);
    return signIn.holds(token) ? signIn.number : 0;
}

juce::String TempSession::getToken()
{
    auto token = gToken().get();
    return isOfflineToken(token) ? juce::String() : token;
}

bool TempSession::holdsOfflineToken()
{
    return isOfflineToken(gToken().get());
}

bool TempSession::isOfflineToken(const juce::String& token)
{
    return token.startsWith("offline-");
}

juce::ChangeBroadcaster& TempSession::signInChanges()
{
    // Made once and kept to the end of the process: a token may change while the program ends.
    static auto* changes = new juce::ChangeBroadcaster();
    return *changes;
}
