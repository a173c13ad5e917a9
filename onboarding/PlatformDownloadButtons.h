#pragma once
// The four download buttons that lead from the onboarding views to the main product: the phone
// app in Apple's and Google's stores, the desktop app for Mac and Windows. Each is a
// VerticalTabButton with the platform's name, a white 24 × 24 logo and a tooltip; its click opens
// the configured web page (AppConstants) through the default ExternalOpener.

#include "ui/widgets/VerticalTabButton.h"

#include <memory>

namespace PlatformDownloadButtons
{
enum class Platform
{
    iOS,
    android,
    mac,
    windows
};

/** The buttons' text height: at 14 the bold face sets the dot of "iOS"'s "i" onto its stem, so
    that the name reads "IOS"; at 15 the dot stands clear of it. */
constexpr float storeButtonTextHeight = 15.0f;

/** The button for one platform: text height storeButtonTextHeight, no toggling, the logo (the
    Apple mark 1 px higher), "Download ONYR ONE for …" as tooltip, and the click that opens the
    platform's page. */
std::unique_ptr<VerticalTabButton> make(Platform platform);

/** The platform's name as the button shows it in every language. */
const char* label(Platform platform);

/** The page the platform's button opens (the settings read at the click). */
juce::String pageAddress(Platform platform);
} // namespace PlatformDownloadButtons
