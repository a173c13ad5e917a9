#pragma once
// A URL launcher that opens nothing: it records every address asked of it. Installed as the
// default for its own lifetime, so views that open addresses can be tested without a browser.

#include "common/UrlLauncher.h"

namespace tessaly::test
{
class FakeUrlLauncher : public UrlLauncher
{
public:
    bool open(const juce::String& address) override
    {
        opened.add(address);
        return answer;
    }

    juce::StringArray opened;
    /** What open() reports. */
    bool answer = true;

private:
    ScopedDefault installedAsDefault{*this};
};
} // namespace tessaly::test
