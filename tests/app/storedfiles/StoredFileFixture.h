#pragma once
// The fixture of the stored-file sessions: HOME in a temporary folder, the interface in English,
// no holds from before; afterwards everything below HOME goes, another owner's files too.

#include "common/LocaleManager.h"
#include "common/StoredFile.h"
#include "net/TempSession.h"
#include "tests/common/TempHome.h"
#include "tests/support/AnotherOwner.h"
#include "tests/support/ReadOverride.h"
#include "tests/support/XErrorHandling.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace storedfiles
{
class StoredFileFixture : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    const bool xErrorsPass = tessaly::test::letXErrorsPassAsInAnApplication();

    void SetUp() override
    {
        LocaleManager::getInstance().initialize("en");
        StoredFile::forgetHolds();
    }
    void TearDown() override
    {
        TempSession::setToken({});
        StoredFile::forgetHolds();
    }
    ~StoredFileFixture() override
    {
        const tessaly::test::ScopedReadOverride power; // what another owner holds goes too
        tessaly::test::takeBackEverythingWithin(home.root);
        home.root.deleteRecursively();
    }

    static juce::String text(const char* key) { return LocaleManager::getInstance().getString(key); }
};
} // namespace storedfiles
