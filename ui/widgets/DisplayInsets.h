#pragma once
// The main display's safe-area and on-screen keyboard insets, asked through one function that
// tests replace. JUCE on Linux reports no insets; the default reads the display list.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace DisplayInsets
{
struct Insets
{
    bool hasMainDisplay = false;
    juce::Rectangle<int> totalArea; // the main display's area on the desktop
    juce::BorderSize<int> safeArea;
    juce::BorderSize<int> keyboard;
};

/** The insets of the display marked as main in the desktop's display list; none without one. */
Insets fromDesktop();

using Provider = std::function<Insets()>;
/** Replaces the provider (an empty one restores the desktop's); message thread. */
void setProvider(Provider provider);
/** The current provider's answer. */
Insets current();

/** Installs a provider for its own lifetime. */
class Scoped
{
public:
    explicit Scoped(Insets fixed)
    {
        setProvider([fixed] { return fixed; });
    }
    ~Scoped() { setProvider({}); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};
} // namespace DisplayInsets
