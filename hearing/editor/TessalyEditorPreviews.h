#pragma once
// The hearing-test editor as tessaly-snapshot draws it: the home wide or under a compact host, and
// its setup, test and results views, and the export waiting for the web service.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TessalyProcessor;
struct ViewModels;

namespace TessalyEditorPreviews
{
enum class Show
{
    Home,
    Setup,
    Test,
    Results,
    /** The home with the export's wait for the web service over it. */
    ExportWait
};

/** The editor in a host that fills it; compact puts it under a compact layout provider. The host's
    models, when given, are those the editor takes its language from, as in the program. */
std::unique_ptr<juce::Component> create(TessalyProcessor& processor, bool compact, Show show,
                                        const ViewModels* host = nullptr);
/** Three saved tests in the list and a demonstration result in the results section. */
void fillDemo(juce::Component& preview);
} // namespace TessalyEditorPreviews
