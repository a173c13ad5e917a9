#include "processor/HearingProfileSlots.h"

#include "common/ParameterTreeAccess.h"

#include "processor/ConvolutionParameterManager.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ProfileBlobUtils.h"

namespace
{
int slotIndex(int slot)
{
    return slot == 0 ? 0 : 1;
}

using Field = HearingProfileSlots::Field;

/** The slot values in the order preset elements carry them (presetOrder). */
constexpr std::pair<Field, int> presetFields[8] = {{Field::path, 0}, {Field::path, 1}, {Field::name, 0},
                                                   {Field::name, 1}, {Field::ref, 0},  {Field::ref, 1},
                                                   {Field::blob, 0}, {Field::blob, 1}};

thread_local HearingProfileSlots::WriteLog* writeLog = nullptr;

// A slot whose stored blob is present, not empty and cannot be read is damaged: taking it over
// would replace the listener's profile in the tree with text that no longer decodes.
bool blobIsDamaged(const juce::XmlElement& element, int slot)
{
    const auto name = HearingProfileSlots::key(HearingProfileSlots::Field::blob, slot);
    if (!element.hasAttribute(name))
        return false;
    const auto text = element.getStringAttribute(name);
    if (text.isEmpty())
        return false;
    std::vector<float> f, l, r;
    return !ProfileBlobUtils::decode(text, f, l, r);
}
} // namespace

juce::Identifier HearingProfileSlots::key(Field field, int slot)
{
    static const std::array<std::array<juce::Identifier, numSlots>, 4> keys = [] {
        std::array<std::array<juce::Identifier, numSlots>, 4> made;
        for (int s = 0; s < numSlots; ++s)
        {
            const juce::String n(s);
            made[static_cast<size_t>(Field::name)][static_cast<size_t>(s)] = "htProfile" + n + "Name";
            made[static_cast<size_t>(Field::path)][static_cast<size_t>(s)] = "htProfile" + n + "Path";
            made[static_cast<size_t>(Field::ref)][static_cast<size_t>(s)] = "htProfile" + n + "Ref";
            made[static_cast<size_t>(Field::blob)][static_cast<size_t>(s)] = "profile" + n + "_blob";
        }
        return made;
    }();
    return keys[static_cast<size_t>(field)][static_cast<size_t>(slotIndex(slot))];
}

const std::array<juce::Identifier, 8>& HearingProfileSlots::presetOrder()
{
    static const std::array<juce::Identifier, 8> order = [] {
        std::array<juce::Identifier, 8> made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = key(presetFields[i].first, presetFields[i].second);
        return made;
    }();
    return order;
}

bool HearingProfileSlots::isSlotProperty(const juce::Identifier& property)
{
    for (const auto& slotProperty : presetOrder())
        if (property == slotProperty)
            return true;
    return false;
}

bool HearingProfileSlots::isNameProperty(const juce::Identifier& property)
{
    return property == key(Field::name, 0) || property == key(Field::name, 1);
}

const juce::Identifier& HearingProfileSlots::fetchStatusKey()
{
    static const juce::Identifier status{"server_profile_fetch_status"};
    return status;
}

HearingProfileSlots::WriteLog::WriteLog() : outer(writeLog)
{
    writeLog = this;
}

HearingProfileSlots::WriteLog::~WriteLog()
{
    writeLog = outer;
}

void HearingProfileSlots::write(juce::ValueTree& state, Field field, int slot, const juce::String& value)
{
    if (writeLog != nullptr)
        writeLog->written.emplace_back(slotIndex(slot), field);
    state.setProperty(key(field, slot), value, nullptr);
}

namespace
{
juce::AudioProcessorValueTreeState& correctionTreeOf(const ParameterModel& parameters)
{
    if (ParameterTreeAccess::of(parameters).correction == nullptr)
        throw ParameterModel::Fault("the hearing-profile slots need the model's hearing-correction tree");
    return *ParameterTreeAccess::of(parameters).correction;
}
} // namespace

HearingProfileSlots::HearingProfileSlots(const ParameterModel& parameters, ConvolutionProcessor* correctionProcessor)
    : HearingProfileSlots(correctionTreeOf(parameters), correctionProcessor)
{
}

HearingProfileSlots::HearingProfileSlots(juce::AudioProcessorValueTreeState& correctionTree,
                                         ConvolutionProcessor* correctionProcessor)
    : tree(correctionTree), correction(correctionProcessor)
{
}

// ---- preset elements --------------------------------------------------------------------------------

HearingProfileSlots::Stored HearingProfileSlots::storedIn(const juce::XmlElement& element, int slot)
{
    Stored stored;
    stored.name = element.getStringAttribute(key(Field::name, slot));
    stored.path = element.getStringAttribute(key(Field::path, slot));
    stored.reference = element.getStringAttribute(key(Field::ref, slot));
    stored.blob = element.getStringAttribute(key(Field::blob, slot));
    stored.hasBlob = element.hasAttribute(key(Field::blob, slot));
    return stored;
}

bool HearingProfileSlots::holdsAnyBlob(const juce::XmlElement& element)
{
    return element.hasAttribute(key(Field::blob, 0)) || element.hasAttribute(key(Field::blob, 1));
}

void HearingProfileSlots::writeLocal(juce::XmlElement& element, int slot,
                                     const ONYR_HC::HearingProfileSlotData& profile)
{
    element.setAttribute(key(Field::blob, slot), ConvolutionParameterManager::blobOf(profile));
    element.setAttribute(key(Field::name, slot), profile.name);
    element.setAttribute(key(Field::path, slot), profile.path);
    element.setAttribute(key(Field::ref, slot), juce::String());
}

void HearingProfileSlots::replaceBlob(juce::XmlElement& element, int slot, const juce::String& blob)
{
    element.setAttribute(key(Field::blob, slot), blob);
}

std::optional<int> HearingProfileSlots::pathSlotOf(const juce::String& attributeName)
{
    for (int slot = 0; slot < numSlots; ++slot)
        if (attributeName == key(Field::path, slot).toString())
            return slot;
    return std::nullopt;
}

// ---- the tree -----------------------------------------------------------------------------------------

juce::String HearingProfileSlots::name(int slot) const
{
    return tree.state.getProperty(key(Field::name, slot)).toString();
}

juce::String HearingProfileSlots::path(int slot) const
{
    return tree.state.getProperty(key(Field::path, slot)).toString();
}

juce::String HearingProfileSlots::reference(int slot) const
{
    return tree.state.getProperty(key(Field::ref, slot)).toString();
}

juce::String HearingProfileSlots::blob(int slot) const
{
    return tree.state.getProperty(key(Field::blob, slot)).toString();
}

bool HearingProfileSlots::hasBlob(int slot) const
{
    return tree.state.hasProperty(key(Field::blob, slot));
}

void HearingProfileSlots::setName(int slot, const juce::String& profileName)
{
    write(tree.state, Field::name, slot, profileName);
}

void HearingProfileSlots::setFetchStatus(const juce::String& status)
{
    tree.state.setProperty(fetchStatusKey(), status, nullptr);
}

void HearingProfileSlots::storeLocal(int slot, const juce::String& profileBlob, const juce::String& profileName,
                                     const juce::String& profilePath)
{
    auto& state = tree.state;
    write(state, Field::ref, slot, {});
    write(state, Field::blob, slot, profileBlob);
    write(state, Field::name, slot, profileName);
    write(state, Field::path, slot, profilePath);
}

void HearingProfileSlots::makeAverage(int slot, const juce::String& averageReference)
{
    auto& state = tree.state;
    write(state, Field::ref, slot, averageReference);
    write(state, Field::path, slot, {});
    write(state, Field::blob, slot, {});
}

void HearingProfileSlots::completeDefaults(const std::function<juce::String(int)>& defaultBlob)
{
    auto& state = tree.state;
    setFetchStatus({});
    const struct
    {
        Field field;
        int slot;
        const char* value;
    } defaults[] = {
        {Field::path, 0, "Factory/Default/h_default1.csv"},
        {Field::path, 1, "Factory/Default/h_factory_10.csv"},
        {Field::name, 0, "h_default1"},
        {Field::name, 1, "h_factory_10"},
        {Field::ref, 0, ""},
        {Field::ref, 1, ""},
    };
    for (const auto& d : defaults)
        if (!state.hasProperty(key(d.field, d.slot)))
            write(state, d.field, d.slot, d.value);
    for (int s = 0; s < numSlots; ++s)
        if (reference(s).isNotEmpty())
            write(state, Field::blob, s, {});
    for (int s = 0; s < numSlots; ++s)
        if (!hasBlob(s))
            write(state, Field::blob, s, defaultBlob(s + 1));
}

void HearingProfileSlots::chooseFile(int slot, const ONYR_HC::HearingProfileSlotData& profile)
{
    // Written once: the manager takes the points into the design's snapshot only.
    storeLocal(slot, ConvolutionParameterManager::blobOf(profile), profile.name, profile.path);
    if (auto* manager = correction != nullptr ? correction->getManager() : nullptr)
        manager->setProfileSlotData(slotIndex(slot), profile);
    reload(true);
}

void HearingProfileSlots::nameAverage(int slot, const juce::String& averageReference, const juce::String& averageName)
{
    auto& state = tree.state;
    write(state, Field::ref, slot, averageReference);
    write(state, Field::name, slot, averageName);
    write(state, Field::path, slot, {});
    write(state, Field::blob, slot, {});
}

void HearingProfileSlots::installAverage(int slot, const ONYR_HC::HearingProfileSlotData& fetched)
{
    if (correction == nullptr)
        return;
    if (auto* manager = correction->getManager())
        manager->setProfileSlotData(slotIndex(slot), fetched);
    reload(true);
}

void HearingProfileSlots::reload(bool redesign)
{
    if (correction != nullptr)
        correction->reloadProfilesFromVTS(redesign);
}

void HearingProfileSlots::restore(const juce::XmlElement& element)
{
    restoreFrom(element, nullptr);
}

void HearingProfileSlots::restore(const juce::XmlElement& element, int slot,
                                  const ONYR_HC::HearingProfileSlotData& profile)
{
    const Given given{slotIndex(slot), profile};
    restoreFrom(element, &given);
}

void HearingProfileSlots::restoreFrom(const juce::XmlElement& element, const Given* given)
{
    auto& state = tree.state;
    const juce::String blobsBefore[numSlots] = {state.getProperty(key(Field::blob, 0)).toString(),
                                                state.getProperty(key(Field::blob, 1)).toString()};
    state.setProperty(fetchStatusKey(), juce::String(), nullptr);

    const bool damaged[numSlots] = {blobIsDamaged(element, 0), blobIsDamaged(element, 1)};
    for (const auto& [field, slot] : presetFields)
    {
        if (given != nullptr && slot == given->slot)
            continue;
        const auto property = key(field, slot).toString();
        if (!element.hasAttribute(property) || damaged[slot])
            continue;
        write(state, field, slot, element.getStringAttribute(property));
    }
    if (given != nullptr)
        storeLocal(given->slot, ConvolutionParameterManager::blobOf(given->profile), given->profile.name,
                   given->profile.path);

    const juce::String references[numSlots] = {reference(0), reference(1)};
    const juce::String blobs[numSlots] = {state.getProperty(key(Field::blob, 0)).toString(),
                                          state.getProperty(key(Field::blob, 1)).toString()};
    if (correction == nullptr)
        return;
    if (auto* manager = correction->getManager())
    {
        if (given != nullptr)
            manager->setProfileSlotData(given->slot, given->profile);
        for (int slot = 0; slot < numSlots; ++slot)
            if (references[slot].isNotEmpty() && blobs[slot].isEmpty())
                manager->loadServerProfileToSlot(slot, references[slot], tree);
    }
    // A profile that changed is designed again even when no correction parameter changed with it
    // (a personal preset made from a new test over the same base): the correction follows the
    // profile the preset carries, not the one it had.
    reload(blobs[0] != blobsBefore[0] || blobs[1] != blobsBefore[1]);
}

// ---- notices --------------------------------------------------------------------------------------------

HearingProfileSlots::Watch::Watch(const ParameterModel& parameters, Changed onChanged)
    : Watch(correctionTreeOf(parameters), std::move(onChanged))
{
}

HearingProfileSlots::Watch::Watch(juce::AudioProcessorValueTreeState& watched, Changed onChanged)
    : state(watched.state), changed(std::move(onChanged))
{
    state.addListener(this);
}

HearingProfileSlots::Watch::~Watch()
{
    state.removeListener(this);
}

void HearingProfileSlots::Watch::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property)
{
    if (!changed)
        return;
    for (const auto field : {Field::name, Field::path, Field::ref, Field::blob})
        for (int slot = 0; slot < numSlots; ++slot)
            if (property == key(field, slot))
            {
                changed(slot, field);
                return;
            }
}
