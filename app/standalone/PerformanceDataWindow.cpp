/*
 * Shows the processor's performance panel in a window of its own, which closing only hides, so it
 * can be shown again with its state intact. The constructor hands the content to the window and
 * keeps a plain pointer to the panel inside it, then applies the theme and registers for theme
 * changes. The destructor unregisters first, so no theme change reaches a half-dismantled window.
 */
#include "app/standalone/PerformanceDataWindow.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeManager.h"

/** The panel on the dialogs' background, inset as the drawer insets it. */
class PerformanceDataWindow::Content : public juce::Component
{
public:
    explicit Content(ProcessorModels& models) : panel(models)
    {
        addAndMakeVisible(panel);
        setSize(contentWidth, contentHeight);
    }
    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::DialogOverlay::BACKGROUND); }
    void resized() override { panel.setBounds(getLocalBounds().reduced(12)); }

    OptimizationPanel panel;
};

PerformanceDataWindow::PerformanceDataWindow(ProcessorModels& models, bool onDesktop, HeardDropouts* heard)
    : juce::DocumentWindow(LocaleManager::getInstance().getString("standalone_performance_title"),
                           TemplateConstantsV2::DialogOverlay::BACKGROUND, juce::DocumentWindow::closeButton, onDesktop)
{
    setLookAndFeel(&lookAndFeel);
    setUsingNativeTitleBar(false);
    auto content = std::make_unique<Content>(models);
    panel = &content->panel;
    panel->heardDropouts = heard;
    // The window now owns the content and, through the true, takes its size from it, so Content
    // has to set its size in its constructor.
    setContentOwned(content.release(), true);
    setResizable(false, false);
    setWantsKeyboardFocus(true);
    refreshThemeColours();
    Theme::ThemeManager::getInstance().registerEditorRoot(this);
}

PerformanceDataWindow::~PerformanceDataWindow()
{
    Theme::ThemeManager::getInstance().unregisterEditorRoot(this);
    // Deletes the content while the look and feel still exists; the panel pointer is invalid from
    // here on.
    clearContentComponent();
    setLookAndFeel(nullptr);
}

void PerformanceDataWindow::refreshThemeColours()
{
    lookAndFeel.applyThemeColours();
    setBackgroundColour(TemplateConstantsV2::DialogOverlay::BACKGROUND);
    setColour(juce::DocumentWindow::textColourId, TemplateConstantsV2::Text::PRIMARY);
    repaint();
}

void PerformanceDataWindow::relabel()
{
    setName(LocaleManager::getInstance().getString("standalone_performance_title"));
}

void PerformanceDataWindow::closeButtonPressed()
{
    setVisible(false);
}

bool PerformanceDataWindow::keyPressed(const juce::KeyPress& key)
{
    // Matches Escape without modifiers; Shift+Escape goes to the base class.
    if (key != juce::KeyPress(juce::KeyPress::escapeKey))
        return juce::DocumentWindow::keyPressed(key);
    closeButtonPressed();
    return true;
}
