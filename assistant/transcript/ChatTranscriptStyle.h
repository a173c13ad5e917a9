#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How a chat transcript draws its items. A plain value: the chat panel builds one from the theme
    and its layout and pushes it into the transcript whenever either changes. Item components of a
    transcript-less item use the default style. */
struct ChatTranscriptStyle
{
    float fontSize = 16.0f; // height of every item font
    bool compact = false;   // top margin 16 in place of 32; new items wait while the reader is away
    juce::Colour textColour{0xffffffffu};
    juce::Colour aiBubbleColour{0x1cffffffu};
    juce::Colour userBubbleColour1{0x4dff4081u}; // user bubble gradient, top-left end
    juce::Colour userBubbleColour2{0x33ff80abu}; // user bubble gradient, bottom-right end
    juce::Colour systemBubbleColour{0x13ffffffu};
    juce::Colour systemOutlineColour{0x30ffffffu};
    juce::Colour buttonColour{0x26ffffffu};
    juce::Colour buttonOnColour{0x80ff4081u};
    juce::Colour buttonTextColour{0xffffffffu};
    juce::Colour scrollThumbColour{0x40ffffffu};
    juce::LookAndFeel* buttonLookAndFeel = nullptr; // not owned; item buttons
    juce::LookAndFeel* menuLookAndFeel = nullptr;   // not owned; the text items' context menu

    /** The one default-constructed style of the program. */
    static const ChatTranscriptStyle& defaults()
    {
        static const ChatTranscriptStyle style;
        return style;
    }
};
