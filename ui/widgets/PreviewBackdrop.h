#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

/** The theme's background with a few widgets on it at fixed places, for the off-screen pictures
    of the widgets (tessaly-snapshot). A widget placed without bounds fills the whole backdrop. */
class PreviewBackdrop : public juce::Component
{
public:
    PreviewBackdrop(int width, int height);
    ~PreviewBackdrop() override;

    /** Adds the widget, keeps it and returns it. */
    template <typename Widget>
    Widget& place(std::unique_ptr<Widget> widget, juce::Rectangle<int> bounds = {})
    {
        auto& added = *widget;
        addAndMakeVisible(added);
        placed.emplace_back(std::move(widget), bounds);
        resized();
        return added;
    }

    /** The first placed widget of that type, or null. */
    template <typename Widget>
    Widget* find() const
    {
        for (const auto& entry : placed)
            if (auto* widget = dynamic_cast<Widget*>(entry.first.get()))
                return widget;
        return nullptr;
    }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::vector<std::pair<std::unique_ptr<juce::Component>, juce::Rectangle<int>>> placed;
};
