#include "ui/dialogs/DialogOverlayLayer.h"

#include "ui/dialogs/DialogFrame.h"

#include <algorithm>

DialogOverlayLayer::DialogOverlayLayer()
{
    setOpaque(false);
    setInterceptsMouseClicks(false, false);
}

DialogOverlayLayer::~DialogOverlayLayer() = default;

// Clicks that reach the layer itself missed every dialog: they are consumed here.
void DialogOverlayLayer::mouseDown(const juce::MouseEvent&) {}

void DialogOverlayLayer::mouseDrag(const juce::MouseEvent&) {}

void DialogOverlayLayer::mouseUp(const juce::MouseEvent&) {}

void DialogOverlayLayer::mouseDoubleClick(const juce::MouseEvent&) {}

void DialogOverlayLayer::childrenChanged()
{
    const bool holdsDialog = getNumChildComponents() > 0;
    setInterceptsMouseClicks(holdsDialog, holdsDialog);
}

bool DialogOverlayLayer::hitTest(int x, int y)
{
    // A dialog that is not drawn (no size yet) holds nothing back.
    const auto& children = getChildren();
    return std::any_of(children.begin(), children.end(), [](auto* child) { return DialogFrame::isDrawn(*child); })
           && juce::Component::hitTest(x, y);
}

void DialogOverlayLayer::paint(juce::Graphics&) {}

void DialogOverlayLayer::resized()
{
    for (auto* child : getChildren())
        DialogFrame::fitToParent(*child);
}
