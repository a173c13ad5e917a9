/*
 * Encodes a text into a grid of QR modules and draws that grid scaled to the component. setText
 * fills modules and size together: modules holds size * size flags, row after row, and size 0
 * stands for a blank code. The drawing and query methods read just these two, so a change to one
 * without the other would make them index outside the vector.
 */
#include "account/signin/QrCodeComponent.h"

#include <qrcodegen/qrcodegen.hpp>

#include <cmath>

QrCodeComponent::QrCodeComponent()
{
    setInterceptsMouseClicks(false, false);
}

QrCodeComponent::~QrCodeComponent() = default;

void QrCodeComponent::setText(const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    modules.clear();
    size = 0;

    if (text.isNotEmpty())
    {
        try
        {
            // qrcodegen picks one segment: numeric, alphanumeric or bytes of the UTF-8 text.
            const auto code = qrcodegen::QrCode::encodeText(text.toRawUTF8(), qrcodegen::QrCode::Ecc::MEDIUM);
            size = code.getSize();
            modules.resize((size_t) (size * size));
            // getModule takes x before y, so the column goes first there, while the vector is
            // indexed by row first.
            for (int row = 0; row < size; ++row)
                for (int column = 0; column < size; ++column)
                    modules[(size_t) (row * size + column)] = code.getModule(column, row);
        }
        catch (const std::exception&)
        {
            // Too long for the largest version: the code stays blank.
            modules.clear();
            size = 0;
        }
    }
    repaint();
}

bool QrCodeComponent::isDark(int row, int column) const noexcept
{
    // While the code is blank, size is 0 and this test catches every position, so the empty vector
    // is never indexed.
    if (row < 0 || column < 0 || row >= size || column >= size)
        return false;
    return modules[(size_t) (row * size + column)];
}

juce::Rectangle<float> QrCodeComponent::square() const
{
    const float side = (float) std::min(getWidth(), getHeight());
    return juce::Rectangle<float>(side, side).withCentre(getLocalBounds().toFloat().getCentre());
}

juce::Rectangle<int> QrCodeComponent::moduleBounds(int row, int column) const
{
    if (size == 0)
        return {};
    const auto area = square();
    // The 4 is the quiet zone, two modules at either side: 21 modules in a 250 px square give 250
    // / 25 = 10 px each.
    const float module = area.getWidth() / (float) (size + 4);
    // Each edge is rounded from the origin, not from a rounded width, so neighbours share an edge
    // without gaps or overlaps. With 4.4 px modules at origin 0, column 0 runs from 9 to 13 and
    // column 1 from 13 to 18.
    const auto edge = [module](float origin, int index) { return (int) std::lround(origin + (float) index * module); };
    const int left = edge(area.getX(), column + 2), right = edge(area.getX(), column + 3);
    const int top = edge(area.getY(), row + 2), bottom = edge(area.getY(), row + 3);
    return {left, top, right - left, bottom - top};
}

void QrCodeComponent::paint(juce::Graphics& g)
{
    if (size == 0)
        return;
    const auto area = square();
    const float module = area.getWidth() / (float) (size + 4);
    g.setColour(lightColour);
    g.fillRoundedRectangle(area, 1.5f * module);
    g.setColour(darkColour);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            if (modules[(size_t) (row * size + column)])
                g.fillRect(moduleBounds(row, column));
}
