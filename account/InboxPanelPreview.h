#pragma once
// The inbox panel as a picture, at the size the launcher gives it over a large window, on the
// theme's background. Over the processor's registry, or, after fillDemo, over a registry of its
// own: signed in, with messages of every kind, the migrations of the migration dialog's demo and
// the shipped pro tips. The demo writes no file and sends nothing.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ServiceModel;

namespace InboxPanelPreview
{
inline constexpr int width = 560;
inline constexpr int height = 480;

/** The view the picture shows. */
enum class Start
{
    List,
    Detail,
    Composer,
    Tips
};

std::unique_ptr<juce::Component> create(const ServiceModel& services, Start start);

/** Puts the panel of a preview made by create over the demo registry, in its view. */
void fillDemo(juce::Component& preview);
} // namespace InboxPanelPreview
