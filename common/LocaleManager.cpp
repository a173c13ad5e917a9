#include "common/LocaleManager.h"

#include "common/BoundedParse.h"
#include "common/EmbeddedResource.h"
#include "common/RegularFile.h"

#include <juce_events/juce_events.h>

#include <algorithm>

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
    static LocaleManager instance;
    return instance;
}

LocaleManager::LocaleManager(TableSource tableSource, juce::File folder)
    : source(tableSource ? std::move(tableSource) : TableSource(EmbeddedResource::text)),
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

void LocaleManager::loadLocale(const juce::String& language)
{
    const juce::ScopedLock sl(tableLock);

    if (!languageCodes().contains(language, true))
        return;
    const auto code = language.toLowerCase();

    Table merged;
    if (!parseLocaleString(source(code + "_json"), merged))
        return;

    for (const auto& name : {"ty_" + code + "ui_json", code + "tutorial_json", code + "protips_json"})
    {
        Table extra;
        if (parseLocaleString(source(name), extra))
            mergeInto(merged, extra);
    }

    currentTable = std::move(merged);
    currentLanguage = language;

    if (languageHook)
        languageHook(code);
    notifyLocaleChanged();
}

void LocaleManager::setLanguageHook(LanguageHook hook)
{
    const juce::ScopedLock sl(tableLock);
    languageHook = std::move(hook);
}

juce::String LocaleManager::getString(const juce::String& key) const
{
    const juce::ScopedLock sl(tableLock);

    if (const auto it = currentTable.find(key); it != currentTable.end())
        return it->second;
    if (currentLanguage != defaultLanguage)
        if (const auto it = fallbackTable.find(key); it != fallbackTable.end())
            return it->second;
    return "[" + key + "]";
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
