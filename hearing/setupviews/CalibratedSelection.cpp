/*
 * Splits calibrated device names into a headphone and an earbud list by looking them up in a fixed
 * table of over-ear models.
 */
#include "hearing/setupviews/CalibratedSelection.h"

CalibratedSelection::CalibratedSelection()
{
    addAndMakeVisible(headphoneDropDown);
    addAndMakeVisible(earbudDropDown);
}

CalibratedSelection::~CalibratedSelection() = default;

const juce::StringArray& CalibratedSelection::overEarModels()
{
    static const juce::StringArray models{"Apple AirPods Pro Max Generation 1", "Beats Studio 3",
                                          "Sennheiser Momentum 4", "Sony WH-1000XM5", "UNKNOWN UNKNOWN"};
    return models;
}

CalibratedSelection::Lists CalibratedSelection::splitCalibratedNames(const juce::StringArray& names, bool online)
{
    Lists lists;
    lists.headphones.add("Select..");
    lists.earbuds.add("Select..");
    for (const auto& name : names)
    {
        // Tested before the table, which also holds this name: offline it goes to the headphones
        // alone. The table lookup is case-sensitive, so "beats studio 3" would land in the
        // earbuds.
        if (online && name == "UNKNOWN UNKNOWN")
        {
            lists.headphones.add(name);
            lists.earbuds.add(name);
        }
        else if (overEarModels().contains(name))
            lists.headphones.add(name);
        else
            lists.earbuds.add(name);
    }
    return lists;
}
