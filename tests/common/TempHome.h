#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace tessaly::test
{
// Points HOME (and the real-home parent and login name that the folder functions read, and the
// cache folder, which Mesa takes from the password file otherwise) at a fresh temporary folder
// for the life of the object, and restores the previous values after.
// The folder name is unique across processes, since test processes run side by side.
class TempHome
{
public:
    explicit TempHome(const std::string& login = "tester")
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("tessaly_home_" + juce::Uuid().toString()))
    {
        root.createDirectory();
        home = root.getChildFile("home");
        home.createDirectory();
        usersParent = root.getChildFile("Users");
        set("HOME", home.getFullPathName().toStdString());
        set("XDG_CACHE_HOME", home.getChildFile(".cache").getFullPathName().toStdString());
        set("TESSALY_REAL_HOME_PARENT", usersParent.getFullPathName().toStdString());
        set("USER", login);
    }

    ~TempHome()
    {
        for (const auto& [name, value] : saved)
        {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        root.deleteRecursively();
    }

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    void set(const std::string& name, const std::string& value)
    {
        if (saved.find(name) == saved.end())
        {
            const char* old = std::getenv(name.c_str());
            saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    juce::File musicCorvane() const { return home.getChildFile("Music/corvane"); }
    juce::File realHome(const juce::String& login = "tester") const { return usersParent.getChildFile(login); }

    juce::File root;
    juce::File home;
    juce::File usersParent;

private:
    std::map<std::string, std::optional<std::string>> saved;
};
}
