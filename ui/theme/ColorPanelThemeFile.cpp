// The colour theme file of the colour editor: its path, the seed objects, reading the user slots
// and writing the file.

#include "ui/theme/ColorPanel.h"

#include "common/StoredFile.h"
#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "ui/theme/ThemeColourText.h"

namespace
{
const juce::Identifier versionKey{"version"};
const juce::Identifier currentKey{"current"};
const juce::Identifier userSlotsKey{"userSlots"};

const juce::Identifier backgroundBaseKey{"backgroundBase"};
const juce::Identifier panelTintKey{"panelTint"};
const juce::Identifier accentPrimaryKey{"accentPrimary"};
const juce::Identifier accentSecondaryKey{"accentSecondary"};
const juce::Identifier pastelAmountKey{"pastelAmount"};
const juce::Identifier basePastelKey{"sunlightBasePastel"};
const juce::Identifier stackedPastelKey{"sunlightStackedPastel"};
const juce::Identifier panelBackingKey{"sunlightPanelBacking"};

/** The file's root object when it is a readable JSON object; a void var otherwise. `damaged`
    tells whether there was a file whose content could not be taken (as opposed to none). */
juce::var readThemeRoot(const juce::File& file, bool& damaged)
{
    // A regular file only, opened without waiting: a FIFO at the path would hold the message
    // thread for as long as nobody writes to it. One that cannot be read at all is held: it
    // stays, and the theme goes beside it.
    juce::String text;
    const auto outcome = StoredFile::readText(file, ColorPanel::maxThemeFileBytes, text);
    damaged = outcome == StoredFile::Outcome::damaged;
    if (outcome != StoredFile::Outcome::read)
        return {};
    damaged = true;
    auto root = BoundedParse::parseJson(text);
    if (root.getDynamicObject() == nullptr)
    {
        damaged = text.trim().isNotEmpty();
        return {};
    }
    damaged = false;
    return root;
}

void readColour(const juce::DynamicObject& object, const juce::Identifier& key, juce::Colour& colour)
{
    if (object.hasProperty(key))
        Theme::Detail::parseCssHex(object.getProperty(key).toString(), colour);
}

float readAmount(const juce::DynamicObject& object, const juce::Identifier& key, float lowest)
{
    if (!object.hasProperty(key))
        return 0.0f;
    const auto amount = (float) object.getProperty(key).toString().getDoubleValue();
    return juce::jlimit(lowest, 1.0f, amount);
}
} // namespace

juce::File ColorPanel::getThemeFile()
{
    return PathConstants::getProductDirectory().getChildFile("state").getChildFile("color_theme.json");
}

juce::var ColorPanel::seedsToVar(const Theme::ThemeSeeds& seeds)
{
    auto* object = new juce::DynamicObject();
    object->setProperty(backgroundBaseKey, Theme::Detail::seedHexText(seeds.backgroundBase));
    object->setProperty(panelTintKey, Theme::Detail::seedHexText(seeds.panelTint));
    object->setProperty(accentPrimaryKey, Theme::Detail::seedHexText(seeds.accentPrimary));
    object->setProperty(accentSecondaryKey, Theme::Detail::seedHexText(seeds.accentSecondary));
    object->setProperty(pastelAmountKey, (double) seeds.pastelAmount);
    object->setProperty(basePastelKey, (double) seeds.sunlightBasePastel);
    object->setProperty(stackedPastelKey, (double) seeds.sunlightStackedPastel);
    object->setProperty(panelBackingKey, seeds.sunlightPanelBacking);
    return juce::var(object);
}

bool ColorPanel::varToSeeds(const juce::var& value, Theme::ThemeSeeds& seeds)
{
    const auto* object = value.getDynamicObject();
    if (object == nullptr)
        return false;

    Theme::ThemeSeeds read;
    readColour(*object, backgroundBaseKey, read.backgroundBase);
    readColour(*object, panelTintKey, read.panelTint);
    readColour(*object, accentPrimaryKey, read.accentPrimary);
    readColour(*object, accentSecondaryKey, read.accentSecondary);
    read.pastelAmount = readAmount(*object, pastelAmountKey, 0.0f);
    read.sunlightBasePastel = readAmount(*object, basePastelKey, -1.0f);
    read.sunlightStackedPastel = readAmount(*object, stackedPastelKey, -1.0f);
    read.sunlightPanelBacking = object->hasProperty(panelBackingKey) && (bool) object->getProperty(panelBackingKey);
    seeds = read;
    return true;
}

void ColorPanel::loadUserSlots()
{
    bool damaged = false;
    const auto root = readThemeRoot(getThemeFile(), damaged);
    const auto* slots = root.getProperty(userSlotsKey, {}).getArray();
    if (slots == nullptr)
        return;
    for (int i = 0; i < juce::jmin(slots->size(), numUserSlots); ++i)
    {
        Theme::ThemeSeeds seeds;
        if (varToSeeds(slots->getReference(i), seeds))
            userSlots[(size_t) i] = seeds;
        else
            userSlots[(size_t) i].reset();
    }
}

void ColorPanel::saveToFile()
{
    const auto file = getThemeFile();
    bool damaged = false;
    auto root = readThemeRoot(file, damaged);
    if (damaged)
    {
        // What the theme's readers read: the file beside a held one.
        const auto source = StoredFile::readTarget(file);
        const auto aside = source.getSiblingFile(source.getFileName() + ".damaged").getNonexistentSibling(false);
        if (!source.moveFileTo(aside))
            return; // the only copy of what the listener had: not replaced until it can be kept
    }
    if (root.getDynamicObject() == nullptr)
        root = juce::var(new juce::DynamicObject());

    auto& object = *root.getDynamicObject();
    object.setProperty(versionKey, 2);
    object.setProperty(currentKey, seedsToVar(workingSeeds));
    juce::Array<juce::var> slots;
    for (const auto& slot : userSlots)
        slots.add(slot.has_value() ? seedsToVar(*slot) : juce::var());
    object.setProperty(userSlotsKey, slots);

    PathConstants::ensureStateDirectoryExists();
    AtomicTextFile::write(file, juce::JSON::toString(root, true, 15));
}
