#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A QR code of a text (qrcodegen, error correction MEDIUM, versions 1 to 40), drawn as a light
    square with a quiet zone of two modules and the dark modules on it. A text too long for any
    version leaves it blank, as does an empty text. Clicks go to the component behind it. */
class QrCodeComponent : public juce::Component
{
public:
    QrCodeComponent();
    ~QrCodeComponent() override;

    /** Re-encodes and repaints, unless the text is the current one. */
    void setText(const juce::String& text);
    const juce::String& getText() const noexcept { return text; }

    /** Modules per side, 0 while blank. */
    int getModuleCount() const noexcept { return size; }
    bool isDark(int row, int column) const noexcept;

    /** The pixel rectangle of a module (row, column) in this component's coordinates. */
    juce::Rectangle<int> moduleBounds(int row, int column) const;

    void paint(juce::Graphics& g) override;

    juce::Colour darkColour = juce::Colours::black;
    juce::Colour lightColour = juce::Colours::white;

private:
    juce::Rectangle<float> square() const;

    juce::String text;
    std::vector<bool> modules;
    int size = 0;

    JUCE_DECLARE_NON_COPYABLE(QrCodeComponent)
};
