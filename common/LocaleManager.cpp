#include "common/LocaleManager.h"

#include "common/BoundedParse.h"
#include "common/EmbeddedResource.h"
#include "common/RegularFile.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace
{
void mergeInto(LocaleManager::Table& target, const LocaleManager::Table& source)
{
    for (const auto& [key, text] : source)
        target[key] = text;
}
}

LocaleManager& LocaleManager::getInstance()
{
    static LocaleManager& instance = []() -> LocaleManager& {
        static LocaleManager manager;
        manager.translatesJuceTexts = true;
        return manager;
    }();
    return instance;
}

LocaleManager::LocaleManager(TableSource tableSource, juce::File folder)
    : embeddedSource(!tableSource), source(tableSource ? std::move(tableSource) : TableSource(EmbeddedResource::text)),
      fallbackFolder(std::move(folder)), self(std::make_shared<LocaleManager*>(this))
{
}

LocaleManager::~LocaleManager()
{
    const juce::ScopedLock sl(listenerLock);
    *self = nullptr;
}

const juce::StringArray& LocaleManager::languageCodes()
{
    static const juce::StringArray codes{"en", "ru", "jp", "pt", "de", "es", "fr"};
    return codes;
}

juce::String LocaleManager::languageName(const juce::String& code)
{
    static const std::pair<const char*, const char*> names[] = {
        {"en", "ENGLISH (EN)"},
        {"ru", "\xd0\xa0\xd0\xa3\xd0\xa1\xd0\xa1\xd0\x9a\xd0\x98\xd0\x99 (RU)"},
        {"jp", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e (JP)"},
        {"pt", "PORTUGU\xc3\x8aS (PT)"},
        {"de", "DEUTSCH (DE)"},
        {"es", "ESPA\xc3\x91OL (ES)"},
        {"fr", "FRAN\xc3\x87"
               "AIS (FR)"},
    };
    for (const auto& [c, name] : names)
        if (code.equalsIgnoreCase(c))
            return juce::String(juce::CharPointer_UTF8(name));
    return code.toUpperCase();
}

juce::StringArray LocaleManager::getAvailableLocales() const
{
    return languageCodes();
}

bool LocaleManager::parseLocaleString(const juce::String& text, Table& table)
{
    juce::var root;
    if (text.isEmpty() || BoundedParse::parseJson(text, root).failed())
        return false;
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return false;

    table.clear();
    for (const auto& member : object->getProperties())
        if (member.value.isString())
            table[member.name.toString()] = member.value.toString();
    return true;
}

juce::File LocaleManager::findBundleParentFolder()
{
    const auto executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    for (auto f = executable.getParentDirectory(); f != f.getParentDirectory(); f = f.getParentDirectory())
        for (const char* suffix : {".vst3", ".app", ".component", ".aaxplugin", ".lv2"})
            if (f.getFileName().endsWithIgnoreCase(suffix))
                return f.getParentDirectory();
    return executable.getParentDirectory();
}

juce::File LocaleManager::fallbackFile() const
{
    const auto folder = fallbackFolder != juce::File() ? fallbackFolder : findBundleParentFolder();
    return folder.getChildFile("locales").getChildFile(defaultLanguage + ".json");
}

void LocaleManager::initialize(const juce::String& language)
{
    const juce::ScopedLock sl(tableLock);

    if (language != defaultLanguage)
    {
        const auto file = fallbackFile();
        juce::String text;
        if (RegularFile::readText(file, maxLocaleFileBytes, text))
        {
            Table parsed;
            if (parseLocaleString(text, parsed))
                fallbackTable = std::move(parsed);
        }
    }

    loadLocale(language);
}

std::shared_ptr<const LocaleManager::Table> LocaleManager::readTables(const TableSource& source,
                                                                      const juce::String& code)
{
    auto merged = std::make_shared<Table>();
    if (!parseLocaleString(source(code + "_json"), *merged))
        return nullptr;

    for (const auto& name : {"ty_" + code + "ui_json", code + "tutorial_json", code + "protips_json"})
    {
        Table extra;
        if (parseLocaleString(source(name), extra))
            mergeInto(*merged, extra);
    }
    return merged;
}

void LocaleManager::loadLocale(const juce::String& language)
{
    const juce::ScopedLock sl(tableLock);

    if (!languageCodes().contains(language, true))
        return;
    const auto code = language.toLowerCase();

    std::shared_ptr<const Table> tables;
    if (embeddedSource)
    {
        static std::mutex embeddedLock;
        static std::map<juce::String, std::shared_ptr<const Table>> embedded; // by code, once read
        const std::lock_guard<std::mutex> guard(embeddedLock);
        auto& kept = embedded[code];
        if (kept == nullptr)
            kept = readTables(source, code);
        tables = kept;
    }
    else
        tables = readTables(source, code);
    if (tables == nullptr)
        return;

    currentTable = std::move(tables);
    currentLanguage = language;
    if (translatesJuceTexts)
        installJuceTexts();

    if (languageHook)
        languageHook(code);
    notifyLocaleChanged();
}

void LocaleManager::installJuceTexts()
{
    // JUCE's own controls (the colour picker's sliders and swatch menu, the audio device selector)
    // pass their English texts through TRANS: each is handed over with its text in the language.
    static const std::pair<const char*, const char*> texts[] = {
        {"red", "juce_colour_red"},
        {"green", "juce_colour_green"},
        {"blue", "juce_colour_blue"},
        {"alpha", "juce_colour_alpha"},
        {"Use this swatch as the current colour", "juce_colour_swatch_use"},
        {"Set this swatch to the current colour", "juce_colour_swatch_set"},
        {"Output:", "juce_audio_output"},
        {"Input:", "juce_audio_input"},
        {"Test", "juce_audio_test"},
        {"Plays a test tone", "juce_audio_test_tooltip"},
        {"Device:", "juce_audio_device"},
        {"Sample rate:", "juce_audio_sample_rate"},
        {"Audio buffer size:", "juce_audio_buffer_size"},
        {"Audio device type:", "juce_audio_device_type"},
        {"Active output channels:", "juce_audio_output_channels"},
        {"Active input channels:", "juce_audio_input_channels"},
        {"(no audio output channels found)", "juce_audio_no_output_channels"},
        {"(no audio input channels found)", "juce_audio_no_input_channels"},
        {"Control Panel", "juce_audio_control_panel"},
        {"Opens the device's own control panel", "juce_audio_control_panel_tooltip"},
        {"Reset Device", "juce_audio_reset_device"},
        {"Show advanced settings...", "juce_audio_advanced"},
        {"none", "juce_audio_none"},
        {"Error when trying to open audio device!", "juce_audio_open_error"},
        {"Active MIDI inputs:", "juce_audio_midi_inputs"},
        {"MIDI Output:", "juce_audio_midi_output"},
        {"No MIDI inputs available", "juce_audio_no_midi_inputs"},
    };
    if (currentLanguage.equalsIgnoreCase(defaultLanguage))
    {
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        return;
    }
    const auto quoted = [](const juce::String& text) {
        return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n") + "\"";
    };
    juce::String mappings;
    for (const auto& [english, key] : texts)
        if (const auto found = currentTable->find(key); found != currentTable->end())
            mappings << quoted(english) << " = " << quoted(found->second) << "\n";
    // Made from the text of the pairs (the text form, never a file).
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(juce::String(mappings), false));
}

void LocaleManager::setLanguageHook(LanguageHook hook)
{
    const juce::ScopedLock sl(tableLock);
    languageHook = std::move(hook);
}

juce::String LocaleManager::getString(const juce::String& key) const
{
    return findString(key).value_or("[" + key + "]");
}

std::optional<juce::String> LocaleManager::findString(const juce::String& key) const
{
    const juce::ScopedLock sl(tableLock);

    if (const auto it = currentTable->find(key); it != currentTable->end())
        return it->second;
    if (currentLanguage != defaultLanguage)
        if (const auto it = fallbackTable.find(key); it != fallbackTable.end())
            return it->second;
    return std::nullopt;
}

juce::String LocaleManager::getCurrentLanguage() const
{
    const juce::ScopedLock sl(tableLock);
    return currentLanguage;
}

void LocaleManager::addLocaleListener(LocaleListener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock sl(listenerLock);
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void LocaleManager::removeLocaleListener(LocaleListener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock sl(listenerLock);
    if (const auto it = std::find(listeners.begin(), listeners.end(), listener); it != listeners.end())
        listeners.erase(it);
}

void LocaleManager::notifyLocaleChanged()
{
    // Posting needs no lock of ours. Not taking the listener lock here (the table lock is held)
    // keeps one lock order everywhere: the listener lock, then the table lock, as the walk takes
    // them when a listener reads a text.
    //
    // Dropped (nothing happens) when no message loop exists or it is shutting down.
    std::weak_ptr<LocaleManager*> weak = self;
    juce::MessageManager::callAsync([weak] {
        if (const auto alive = weak.lock(); alive != nullptr && *alive != nullptr)
            (*alive)->runNotification();
    });
}

void LocaleManager::runNotification()
{
    const juce::ScopedLock sl(listenerLock);

    // The walk covers the listeners registered when it begins. A listener that an earlier one
    // removes during the walk is skipped, since it may already be gone.
    const auto snapshot = listeners;
    for (auto* listener : snapshot)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->localeChanged();
}
