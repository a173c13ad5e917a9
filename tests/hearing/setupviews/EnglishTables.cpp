// Every test of this executable starts with the English tables loaded.

#include "common/LocaleManager.h"

#include <gtest/gtest.h>

namespace
{
class EnglishTables : public ::testing::Environment
{
public:
    void SetUp() override { LocaleManager::getInstance().loadLocale("en"); }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new EnglishTables);
} // namespace
