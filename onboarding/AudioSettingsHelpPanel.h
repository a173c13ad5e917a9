#pragma once
// The audio-settings help of the onboarding navigation column: three accordion sections (the
// standalone application, a host, the volumes for an accurate test) in a vertically scrolling
// viewport, and a close button under them. A section shows its 36 px title bar until clicked and
// then unfolds its text; the sections below move down. Message thread; a language change may
// arrive on any thread and is posted there.

#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;

class AudioSettingsHelpPanel : public juce::Component, public LocaleListener, public Theme::ThemeRefreshable
{
public:
    static constexpr int titleBarHeight = 36;
    static constexpr int sectionGap = 6;
    static constexpr int scrollBarThickness = 12;
    static constexpr int measureWidth = 220;

    class AccordionSection : public juce::Component
    {
    public:
        AccordionSection(juce::String titleText, juce::String contentText, int extraHeightPixels);
        ~AccordionSection() override;

        /** Called after every change of the expanded state. */
        std::function<void()> onToggle;
        juce::String title;
        juce::String content;
        int extraHeight = 0;

        bool isExpanded() const noexcept { return expanded; }
        /** Stores the state and calls onToggle when it changed. */
        void setExpanded(bool shouldBeExpanded);

        /** 36 collapsed; expanded, the content's height laid out at 220 px, plus extraHeight, plus 60. */
        int getPreferredHeight() const;
        /** The title laid out by the kit's fit rule in the bold font of `largest` height, in at
            most two lines (smaller, down to the rule's floor, while a word or the two lines would
            not fit the area, then cut with an ellipsis). */
        static TextFit::Layout layoutTitle(const juce::String& title, juce::Rectangle<float> area,
                                           float largest = 16.0f);
        /** Where paint lays the title out in a section of that width and height. */
        static juce::Rectangle<float> titleArea(int width, int height);
        /** The largest size the title is set at: the panel sets the sections' titles at one size. */
        float largestTitleSize = 16.0f;

        void mouseDown(const juce::MouseEvent& event) override;
        void paint(juce::Graphics& g) override;
        void resized() override {}

    private:
        bool expanded = false;
    };

    class AccentScrollbarLookAndFeel : public KitLookAndFeel
    {
    public:
        void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                           bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                           bool isMouseDown) override;
    };

    AudioSettingsHelpPanel();
    ~AudioSettingsHelpPanel() override;

    std::function<void()> onClose;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    void refreshThemeColours() override;

    void registerDemoTargets(TargetRegistry& registry);
    /** Places the sections one under the other in the content and sizes the content. */
    void updateLayout();

    VerticalOnlyViewport viewport;
    juce::Component content;
    AccentScrollbarLookAndFeel scrollbarLookAndFeel;
    std::unique_ptr<AccordionSection> standaloneSection;
    std::unique_ptr<AccordionSection> dawSection;
    std::unique_ptr<AccordionSection> volumeSection;
    std::unique_ptr<HorizontalButton> closeButton;

private:
    void rebuildSections();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioSettingsHelpPanel)
};
