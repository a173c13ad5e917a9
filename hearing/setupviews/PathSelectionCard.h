#pragma once
// The path-choice header of the setup view: the calibrated and the express way of taking the test,
// each a column with its title, select button, two advantages ("✓ ") and two drawbacks ("✗ ").
// After the express choice it is a one-column status panel in which the setup shows its progress
// ("Creating test...", "Submitting headphones...", "Preparing test..."), an error, or, once the
// test is prepared, the start button. In compact mode the columns are stacked and the card is
// drawn without its background.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class TargetRegistry;

class PathSelectionCard : public TYRoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** 0 until a path has been chosen. */
    enum PathChoice
    {
        none = 0,
        calibrated = 1,
        express = 2
    };

    using Lines = std::vector<std::unique_ptr<LabelComponent>>;

    PathSelectionCard();
    ~PathSelectionCard() override;

    /** Told the chosen path after a select button was clicked. */
    std::function<void(PathChoice)> onPathSelected;
    /** Called by the start button. */
    std::function<void()> onExpressStart;

    PathChoice selectedPath = none;
    /** Set while the express path works (the status line shows its progress). */
    bool busy = false;
    bool themeApplied = false;
    bool themedCompact = false;

    LabelComponent titleLabel;
    LabelComponent subtitleLabel;
    LabelComponent calibratedTitleLabel;
    std::unique_ptr<HorizontalButton> calibratedButton;
    Lines calibratedPros;
    Lines calibratedCons;
    LabelComponent expressTitleLabel;
    std::unique_ptr<HorizontalButton> expressButton;
    Lines expressPros;
    Lines expressCons;
    LabelComponent expressStatusLabel{juce::String()};
    std::unique_ptr<HorizontalButton> expressStartButton;

    /** Ends a busy state and shows the text in the status line: both select buttons enabled at full
        opacity, unless the express path is chosen (then both disabled at alpha 0.5); the start
        button hidden and disabled. An empty text clears the line. */
    void setExpressError(const juce::String& text);

    /** Both select buttons disabled at alpha 0.5, the start button hidden and disabled, the text in
        the status line. */
    void setExpressBusy(const juce::String& text);

    /** The select buttons as under setExpressError, the text in the status line, the start button
        shown and enabled; with the express path chosen the express select button is hidden. */
    void setExpressReady(const juce::String& text);

    /** Shows or hides the select buttons and the calibrated column for the current choice, then
        lays out again. */
    void updateButtonStates();

    /** Lays one column out from its top: title, the select button when visible, the lines, and
        the optional status line and start button. */
    static void layoutColumn(juce::Rectangle<int> bounds, LabelComponent& title, HorizontalButton& selectButton,
                             Lines& pros, Lines& cons, LabelComponent* status, HorizontalButton* startButton);

    /** Registers the card and its select and start buttons as demonstration targets. */
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void refreshThemeColours() override;
    /** Relabels once, on a later turn of the message loop, however many changes arrive first. */
    void localeChanged() override;

private:
    void showExpressState(const juce::String& text, bool busyNow, bool startShown);
    /** The colour of a line that names an advantage (or a drawback) of a path. */
    static juce::Colour lineColour(bool advantage);
    void addBulletPoint(Lines& lines, const juce::String& text, bool advantage);
    void relabel();
    bool isCompact() const;

    /** A relabel is posted and has not run yet (one per card). */
    bool localeRefreshPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PathSelectionCard)
};
