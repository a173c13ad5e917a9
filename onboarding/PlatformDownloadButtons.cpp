/*
 * Builds the download buttons from one table with a row per platform, holding the name, tooltip,
 * logo, vertical logo offset and the function that yields the web address. make, label and
 * pageAddress all go through rowFor, so a button's text and the page its click opens come from the
 * same row. The address is fetched on the click, not when the button is made.
 */
#include "onboarding/PlatformDownloadButtons.h"

#include "common/AppConstants.h"
#include "common/ExternalOpener.h"

namespace PlatformDownloadButtons
{
namespace
{
const char* const appleSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M16.4 12.6c0-2.4 2-3.6 2.1-3.7-1.1-1.7-2.9-1.9-3.5-1.9-1.5-.2-2.9.9-3.7.9-.8 0-1.9-.9-3.2-.8-1.6 0-3.1 1-4 2.4-1.7 3-.4 7.4 1.2 9.8.8 1.2 1.8 2.5 3 2.4 1.2 0 1.7-.8 3.1-.8 1.5 0 1.9.8 3.2.8 1.3 0 2.1-1.2 2.9-2.4.9-1.3 1.3-2.6 1.3-2.7-.1 0-2.5-1-2.4-4zM14 5.5c.7-.8 1.1-1.9 1-3-1 0-2.1.7-2.8 1.5-.6.7-1.2 1.8-1 2.9 1.1.1 2.1-.6 2.8-1.4z"/></svg>)";
const char* const androidSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M6 17V9h12v8a1 1 0 0 1-1 1h-1v3h-2v-3h-4v3H8v-3H7a1 1 0 0 1-1-1zM3.5 9h1v6h-1a1 1 0 0 1-1-1v-4a1 1 0 0 1 1-1zm16 0h1a1 1 0 0 1 1 1v4a1 1 0 0 1-1 1h-1zM6 8a6 6 0 0 1 3.1-5.2L8 1.2l.6-.4 1.2 1.7a6 6 0 0 1 4.4 0l1.2-1.7.6.4-1.1 1.6A6 6 0 0 1 18 8zm3.5-2.5a.8.8 0 1 0 0 1.6.8.8 0 0 0 0-1.6zm5 0a.8.8 0 1 0 0 1.6.8.8 0 0 0 0-1.6z"/></svg>)";
const char* const windowsSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M3 5.5l7.5-1v7H3zm8.5-1.2L21 3v8.5h-9.5zM3 12.5h7.5v7L3 18.5zm8.5 0H21V21l-9.5-1.3z"/></svg>)";

struct Row
{
    const char* label;
    const char* tooltip;
    const char* svg;
    float iconY;
    // A function rather than a finished string, so nothing is looked up until pageAddress calls
    // it.
    juce::String (*address)();
};

const Row& rowFor(Platform platform)
{
    // The order must follow Platform, because the enum value is the index: Platform::mac is 2 and
    // takes the third row. A new platform needs its row at the same position; the index is not
    // range-checked.
    static const Row rows[] = {
        {"iOS", "Download ONYR ONE for iOS", appleSvg, -1.0f, AppConstants::appStorePageUrl},
        {"Android", "Download ONYR ONE for Android", androidSvg, 0.0f, AppConstants::googlePlayPageUrl},
        {"Mac", "Download ONYR ONE for Mac", appleSvg, -1.0f, AppConstants::productPageUrl},
        {"Windows", "Download ONYR ONE for Windows", windowsSvg, 0.0f, AppConstants::productPageUrl},
    };
    return rows[static_cast<int>(platform)];
}
} // namespace

std::unique_ptr<VerticalTabButton> make(Platform platform)
{
    const auto& row = rowFor(platform);
    auto button = std::make_unique<VerticalTabButton>(row.label);
    button->setFontHeight(storeButtonTextHeight);
    button->setClickingTogglesState(false);
    button->setTooltip(row.tooltip);
    button->setIconSvg(row.svg);
    button->setIconOffset(0.0f, row.iconY);
    // Captures only the enum value, so the handler holds no pointer to the button or its owner.
    button->onClick = [platform] { ExternalOpener::getDefault().openUrl(pageAddress(platform)); };
    return button;
}

const char* label(Platform platform)
{
    return rowFor(platform).label;
}

juce::String pageAddress(Platform platform)
{
    return rowFor(platform).address();
}
} // namespace PlatformDownloadButtons
