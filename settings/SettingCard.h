#pragma once
// One row of the general settings: a 40-pixel header with an expand chevron, an upper-case title
// and an optional control (a drop-down or a button, owned by the panel), and a wrapped
// description that unfolds below the header when the card is clicked outside its control.

#include "settings/SettingDescriptionLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SettingCard : public juce::Component
{
public:
    SettingCard();
    ~SettingCard() override;

    /** Places the header control (not owned) or removes it with a null pointer. */
    void setControl(juce::Component* newControl);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The height the row layout gives the card at that width: 40 collapsed or without a
        description, else 50 plus the description's height at the width less 20. */
    int heightForWidth(int width) const;

    std::function<void()> onExpandedChanged;
    juce::Label titleLabel;
    SettingDescriptionLabel descriptionLabel;
    juce::Component* control = nullptr;
    int controlWidth = 150;
    bool controlLeading = false;
    bool expanded = false;

private:
    bool pointerOverControl() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingCard)
};
