#pragma once
// Preset and profile files the migration tests build their trees from, all under a temporary
// home: soft-column limiter presets, pure-theory full presets, presets carrying profile blobs
// and the hearing-profile CSVs their slots name.

#include "common/FileTimes.h"
#include "common/PathConstants.h"
#include "processor/ProfileBlobUtils.h"
#include "tests/common/TempHome.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

namespace migrationtest
{
using Attributes = std::vector<std::pair<juce::String, juce::String>>;

/** One hearing profile: frequencies, left-ear and right-ear thresholds. */
struct ProfilePoints
{
    std::vector<float> frequencies, left, right;
};

/** Six points, all heard. */
inline ProfilePoints cleanPoints()
{
    return {{250, 500, 1000, 2000, 4000, 8000}, {20, 25, 30, 35, 40, 45}, {15, 20, 25, 30, 35, 40}};
}

/** The same with one unheard tone in each ear (above 130). */
inline ProfilePoints rawPoints(float unheard = 140.0f)
{
    auto points = cleanPoints();
    points.left[3] = unheard;
    points.right[4] = unheard;
    return points;
}

inline juce::String blobOf(const ProfilePoints& points)
{
    return ProfileBlobUtils::encode(points.frequencies, points.left, points.right);
}

inline juce::File writeFile(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text);
    return file;
}

inline juce::File writeXml(const juce::File& file, const juce::XmlElement& root)
{
    return writeFile(file, root.toString());
}

inline std::unique_ptr<juce::XmlElement> readXml(const juce::File& file)
{
    return juce::parseXML(file);
}

/** A hearing-profile CSV: header, then frequency, right, left per row. */
inline juce::String csvText(const ProfilePoints& points)
{
    juce::String text = "freqReducedClean,rightResultsClean,leftResultsClean\n";
    for (size_t i = 0; i < points.frequencies.size(); ++i)
        text << juce::String(points.frequencies[i]) << "," << juce::String(points.right[i]) << ","
             << juce::String(points.left[i]) << "\n";
    return text;
}

inline juce::File profileLibrary()
{
    return PathConstants::getSharedDirectory().getChildFile("lib/profile");
}

inline juce::File writeCsv(const juce::String& relativePath, const ProfilePoints& points)
{
    return writeFile(profileLibrary().getChildFile(relativePath), csvText(points));
}

/** The correction slot of a preset with a CSV path and a blob. */
struct Slot
{
    Slot() = default;
    Slot(juce::String pathIn, juce::String blobIn, juce::String nameIn = {}, juce::String refIn = {})
        : path(std::move(pathIn)), blob(std::move(blobIn)), name(std::move(nameIn)), ref(std::move(refIn))
    {
    }

    juce::String path;
    juce::String blob;
    juce::String name;
    juce::String ref;
};

inline void setSlot(juce::XmlElement& element, int n, const Slot& slot)
{
    const juce::String prefix = "htProfile" + juce::String(n);
    element.setAttribute(prefix + "Path", slot.path);
    element.setAttribute(prefix + "Name", slot.name);
    element.setAttribute(prefix + "Ref", slot.ref);
    element.setAttribute("profile" + juce::String(n) + "_blob", slot.blob);
}

/** A full preset in the user full-preset folder with slot 0 (and slot 1 when given). */
inline juce::File writeFullPreset(const juce::String& fileName, const Attributes& rootAttributes, const Slot& slot0,
                                  const Slot* slot1 = nullptr, const Attributes& eqAttributes = {})
{
    juce::XmlElement root("QUOZ_FULL_PRESET");
    for (const auto& [name, value] : rootAttributes)
        root.setAttribute(name, value);
    auto* eq = root.createNewChildElement("EQ_PARAMS");
    setSlot(*eq, 0, slot0);
    if (slot1 != nullptr)
        setSlot(*eq, 1, *slot1);
    for (const auto& [name, value] : eqAttributes)
        eq->setAttribute(name, value);
    root.createNewChildElement("LIMITER_PARAMS");
    return writeXml(PathConstants::getSharedQuozFullUserDirectory().getChildFile(fileName), root);
}

/** A parameter-group preset of the soft safety stage. */
inline juce::XmlElement softPreset(const Attributes& attributes)
{
    juce::XmlElement root("PARAMETERS");
    root.setAttribute("name", "Soft");
    root.setAttribute("category", "SOFT_COLUMN");
    root.setAttribute("parameterGroupId", "SOFT_COLUMN");
    for (const auto& [name, value] : attributes)
        root.setAttribute(name, value);
    return root;
}

inline juce::String rootAttribute(const juce::File& file, const juce::String& name)
{
    const auto xml = readXml(file);
    return xml != nullptr ? xml->getStringAttribute(name) : juce::String("<unreadable>");
}

/** File names directly in a folder, sorted. */
inline std::vector<std::string> namesIn(const juce::File& folder, const juce::String& pattern = "*")
{
    std::vector<std::string> names;
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false, pattern))
        names.push_back(file.getFileName().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace migrationtest
