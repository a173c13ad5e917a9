/*
 * Hands out pointers to the identifier and colour constants as this translation unit sees them, so
 * a test compiled in another file can compare addresses with its own.
 */
#include "tests/common/ConstantsProbeUnit.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/MobileDemoTargetIds.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"

namespace tessaly::test
{
std::vector<ColourEntry> probeColourTable()
{
    // The table is included as text inside the braces, so its entries are compiled in this file's
    // context.
    return {
#include "tests/common/TemplateConstantsV2Table.inc"
    };
}

std::vector<const juce::String*> probeOnboardingIds()
{
    return {OnboardingDemoTargetIds::everyId.begin(), OnboardingDemoTargetIds::everyId.end()};
}

std::vector<const juce::String*> probeMobileIds()
{
    return {MobileDemoTargetIds::everyId.begin(), MobileDemoTargetIds::everyId.end()};
}

std::vector<const juce::String*> probeLegacyIds()
{
    return {LegacyDemoTargetIds::everyId.begin(), LegacyDemoTargetIds::everyId.end()};
}

const bool* probeMobileBackingFlag()
{
    return &TemplateConstantsV2::RoundedPanel::MOBILE_BACKING_ENABLED;
}
} // namespace tessaly::test
