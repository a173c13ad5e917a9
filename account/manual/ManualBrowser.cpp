/*
 * Tests for WebKit at each call and gives the caller sole ownership of the component it makes.
 */
#include "account/manual/ManualBrowser.h"

#include "account/manual/ManualPagePreview.h"
#include "account/manual/WebKitManualBrowser.h"

std::unique_ptr<ManualBrowser> ManualBrowser::create()
{
    if (WebKitManualBrowser::isAvailable())
        return std::make_unique<WebKitManualBrowser>();
    return std::make_unique<ManualPagePreview>();
}
