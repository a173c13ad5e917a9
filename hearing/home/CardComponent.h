#pragma once
// A clickable rounded tile with one label (the home tests panel's four tiles).

#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <functional>

class CardComponent : public TYRoundedPanelBase
{
public:
    CardComponent();
    ~CardComponent() override;

    /** Raised on every release, wherever the mouse is. */
    std::function<void()> onClick;
    LabelComponent label;

    void mouseUp(const juce::MouseEvent&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CardComponent)
};
