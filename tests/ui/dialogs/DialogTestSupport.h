#pragma once

#include "common/LocaleManager.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

namespace tessaly::test
{
/** Dialog tests: the English tables loaded, the default theme, and nothing left posted. */
class DialogTest : public ThemeManagerTest
{
protected:
    void SetUp() override
    {
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(10);
    }
};

/** A parent of a given size for dialogs. */
inline std::unique_ptr<juce::Component> parentOfSize(int width, int height)
{
    auto parent = std::make_unique<juce::Component>();
    parent->setSize(width, height);
    return parent;
}
} // namespace tessaly::test
