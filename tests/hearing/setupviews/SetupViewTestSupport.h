#pragma once
// Helpers of the setup view tests: a host that answers the compact question, and a language
// switch that the fixture puts back.

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "tests/support/MessagePump.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace setupviewtest
{
/** A parent component that answers isCompactMode with its flag. */
class CompactHost : public juce::Component, public CompactLayoutProvider
{
public:
    explicit CompactHost(bool compactMode = true) : compact(compactMode) { setSize(1000, 800); }
    bool isCompactMode() const override { return compact; }
    bool compact;
};

/** Loads a language, lets the posted relabels run, and goes back to English at the end. */
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const juce::String& code) { switchTo(code); }
    ~ScopedLanguage() { switchTo("en"); }
    static void switchTo(const juce::String& code)
    {
        LocaleManager::getInstance().loadLocale(code);
        tessaly::test::pumpFor(30);
    }
};

inline juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace setupviewtest
