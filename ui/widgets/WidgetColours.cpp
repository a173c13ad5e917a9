#include "ui/widgets/WidgetColours.h"

#include "ui/theme/ThemeManager.h"

namespace WidgetColours
{
bool isLightTheme()
{
    return Theme::isLightSeed(Theme::ThemeManager::getInstance().getSeeds().backgroundBase);
}
} // namespace WidgetColours
