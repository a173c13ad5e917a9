#pragma once
// The chat panel's tests: a panel on a desktop window, and the interface language for one test.

#include "assistant/panel/AIChatPanel.h"
#include "common/LocaleManager.h"
#include "tests/assistant/transcript/TranscriptTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

namespace tessaly::test
{
/** The English tables, which the tests' texts are written in (the manager starts with none). */
inline void useEnglish()
{
    if (LocaleManager::getInstance().getString("ai_panel_model_label") != "Model")
        LocaleManager::getInstance().loadLocale("en");
}

/** Loads a language for one test and puts English back, letting the listeners hear both. */
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const juce::String& code)
    {
        LocaleManager::getInstance().loadLocale(code);
        pumpFor(30);
    }
    ~ScopedLanguage()
    {
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(30);
    }
};

/** Selects picker item k as the listener would (with the change message). */
inline void pick(RoundedDropDownContainer& picker, int k)
{
    auto& box = picker.getComboBox();
    box.setSelectedId(box.getItemId(k), juce::sendNotificationSync);
}
} // namespace tessaly::test
