#pragma once
// The landing tests' frame: the account fixture (HOME, loopback server, in-memory keychain),
// English texts, a parameter tree with the language parameter, and helpers that store a session
// the way an earlier run would have left it.

#include "account/landing/AnonymousLandingOverlay.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "net/LoginUtilities.h"
#include "tests/net/accounts/AccountFixture.h"
#include "tests/support/ParameterModelOver.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/ui/KitTestSupport.h"

#include <memory>

namespace tessaly::test
{
/** A processor with only the language parameter (0 to maxLanguage). */
class LanguageTreeProcessor : public BareAudioProcessor
{
public:
    explicit LanguageTreeProcessor(int maxLanguage = 6)
        : tree(*this, nullptr, "Main",
               {std::make_unique<juce::AudioParameterInt>(juce::ParameterID{"current_language", 1}, "Current Language",
                                                          0, maxLanguage, 0)})
    {
    }
    juce::AudioProcessorValueTreeState tree;
};

class LandingFixture : public AccountFixture
{
protected:
    LandingFixture()
    {
        LocaleManager::getInstance().initialize("en");
        pumpFor(20); // its notification reaches no view of this test
        server.on("GET", "/api/v1/profile/", HttpReply::json(200, R"({"email":"a@b.c"})"));
    }

    ~LandingFixture() override
    {
        overlay.reset();
        pumpFor(10);
    }

    /** The session file's text as a JSON value (void when missing). */
    static juce::var sessionFile()
    {
        const auto file = PathConstants::getFreeTokenDataFile();
        return file.existsAsFile() ? juce::JSON::parse(file.loadFileAsString()) : juce::var();
    }

    /** Stores a session as an earlier run would have. */
    static void storeSession(const juce::String& access, juce::int64 accessExpiry, const juce::String& refresh,
                             juce::int64 refreshExpiry, const juce::String& name, bool termsAccepted)
    {
        LoginUtilities earlier;
        earlier.token.set(access);
        earlier.expirationTime = accessExpiry;
        earlier.refreshToken.set(refresh);
        earlier.refreshTokenExpirationTime = refreshExpiry;
        earlier.termsAccepted = termsAccepted;
        ASSERT_TRUE(earlier.saveTokenData(name, name.isEmpty() ? juce::String() : "someone@example.org"));
    }

    /** A new overlay in the window, laid out at the size given. */
    AnonymousLandingOverlay& makeOverlay(int width = 1200, int height = 800)
    {
        overlay = std::make_unique<AnonymousLandingOverlay>(models.view());
        window.root.setSize(width, height);
        window.root.addAndMakeVisible(*overlay);
        overlay->setBounds(0, 0, width, height);
        return *overlay;
    }

    static juce::String text(const char* key) { return LocaleManager::getInstance().getString(key); }

    static juce::int64 now() { return juce::Time::currentTimeMillis(); }

    DesktopWindow window{1200, 800};
    LanguageTreeProcessor processor;
    ModelsOver models{processor.tree};
    std::unique_ptr<AnonymousLandingOverlay> overlay;
};
} // namespace tessaly::test
