/*
 * Takes over the passed rows wholesale, then schedules a redraw.
 */
#include "hearing/results/DBHLTableComponent.h"

void DBHLTableComponent::setData(std::vector<FrequencyData> newRows)
{
    rows = std::move(newRows);
    repaint();
}
