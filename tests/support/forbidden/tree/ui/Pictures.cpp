// Pictures read by path.
#include <juce_gui_basics/juce_gui_basics.h>

// Each function passes its argument straight to a JUCE image loader and returns the result
// unchanged, so a failed load reaches the caller as a null drawable or an invalid image.
std::unique_ptr<juce::Drawable> iconOf(const juce::File& file)
{
    return juce::Drawable::createFromImageFile(file);
}

std::unique_ptr<juce::Drawable> vectorIconOf(const juce::File& file)
{
    return juce::Drawable::createFromSVGFile(file);
}

juce::Image pictureOf(const juce::File& file)
{
    return juce::ImageFileFormat::loadFrom(file);
}

juce::Image cachedPictureOf(const juce::File& file)
{
    return juce::ImageCache::getFromFile(file);
}

juce::Image decodedPictureOf(const void* data, size_t size)
{
    return juce::ImageFileFormat::loadFrom(data, size); // the data form reads no file
}
