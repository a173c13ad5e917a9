// The plug-in in a process that names no X display names one that cannot be opened while JUCE
// opens its own (which would otherwise be :0), and puts the name back as it was.

#include "app/plugin/NoFallbackDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
std::optional<std::string> display()
{
    const char* value = std::getenv("DISPLAY");
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void setDisplay(const std::optional<std::string>& value)
{
    if (value)
        ::setenv("DISPLAY", value->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

TEST(NoFallbackDisplay, NamesAnUnopenableDisplayOnlyWhereNoneIsNamedAndPutsTheNameBack)
{
    const auto before = display();
    const struct
    {
        std::optional<std::string> named;
        std::string during;
    } cases[] = {
        {std::nullopt, tessaly::plugin::NoFallbackDisplay::unopenable},
        {std::string(), tessaly::plugin::NoFallbackDisplay::unopenable},
        {std::string(":121"), ":121"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.named ? "\"" + *c.named + "\"" : "unset");
        setDisplay(c.named);
        {
            const tessaly::plugin::NoFallbackDisplay guard;
            EXPECT_EQ(display(), c.during);
        }
        EXPECT_EQ(display(), c.named);
    }
    setDisplay(before);
}
} // namespace
