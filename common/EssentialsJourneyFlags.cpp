#include "common/EssentialsJourneyFlags.h"

namespace EssentialsJourneyFlags
{
const juce::Identifier kFirstOpenSeen{"first_open_tour_seen"};
}
