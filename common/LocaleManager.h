#pragma once

#include "common/LocaleListener.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The application-wide source of keyed user-interface text.
//
// For the current language it holds one table merged from the embedded tables of that language
// (main, then hearing-test, then tutorial, then pro-tips; a later table wins on a shared key).
// A key the current tables lack is answered from the fallback table, filled only from
// "locales/en.json" beside the application or plug-in bundle when initialize() is given a
// language other than "en", and only while a language other than "en" is current; otherwise the
// answer is "[" key "]".
//
// Languages and their index (the value of the parameter "current_language"):
// 0 "en", 1 "ru", 2 "jp", 3 "pt", 4 "de", 5 "es", 6 "fr".
//
// Threads: getString, addLocaleListener and removeLocaleListener may be called from any thread;
// initialize and loadLocale run on the message thread. Listeners are called on the message thread
// through one posted message per successful load.
class LocaleManager
{
public:
    struct StringHash
    {
        size_t operator()(const juce::String& s) const noexcept { return (size_t) s.hashCode64(); }
    };
    using Table = std::unordered_map<juce::String, juce::String, StringHash>;

    // Returns the text of an embedded table by resource name ("en_json", "ty_enui_json", ...), or
    // an empty text when there is no such resource.
    using TableSource = std::function<juce::String(const juce::String& resourceName)>;

    // Locale files larger than this are not read (the largest shipped table is well below it).
    static constexpr juce::int64 maxLocaleFileBytes = 8 * 1024 * 1024;

    static LocaleManager& getInstance();

    // A manager of its own, for tests and tools: tables come from the given source (the embedded
    // resources when empty), and the fallback file is looked for in fallbackFolder / "locales"
    // (beside the running bundle when fallbackFolder is empty).
    explicit LocaleManager(TableSource source = {}, juce::File fallbackFolder = {});
    ~LocaleManager();

    LocaleManager(const LocaleManager&) = delete;
    LocaleManager& operator=(const LocaleManager&) = delete;

    // Start-up load: for a language other than "en", first reads "locales/en.json" beside the
    // bundle into the fallback table (a missing, oversized or malformed file leaves it as it was),
    // then loads the language.
    void initialize(const juce::String& language);

    // Loads the tables of one language (code compared ignoring case) and posts the listeners'
    // notification. An unknown code or an unreadable main table changes nothing. The embedded
    // tables, which cannot change while the process runs, are read once a process for each
    // language and shared by every manager that reads them; a source of a manager's own is read
    // at every load.
    void loadLocale(const juce::String& language);

    juce::String getString(const juce::String& key) const;
    // The text of the key in the current language, or in English when the current table lacks
    // it; nothing when neither has it (where getString gives the bracketed key).
    std::optional<juce::String> findString(const juce::String& key) const;
    juce::String getCurrentLanguage() const;
    juce::StringArray getAvailableLocales() const;

    void addLocaleListener(LocaleListener* listener);
    void removeLocaleListener(LocaleListener* listener);

    // Called with the lower-case code on the message thread inside every successful load, once
    // the new tables are current and before the listeners are told: for what must follow the
    // language before any view relabels itself (the typefaces, installed from the UI layer).
    // One hook; an empty function removes it.
    using LanguageHook = std::function<void(const juce::String& code)>;
    void setLanguageHook(LanguageHook hook);

    // Reads one locale table text into the table: false (table untouched) when the text is empty,
    // not JSON, refused by BoundedParse or its root is not an object; otherwise the table is emptied and
    // filled with every top-level member whose value is a string.
    static bool parseLocaleString(const juce::String& text, Table& table);

    // The seven codes in index order.
    static const juce::StringArray& languageCodes();
    // A language as the pickers name it, in its own script with its code ("ENGLISH (EN)",
    // "DEUTSCH (DE)"); any other code in capitals. The code's case does not matter.
    static juce::String languageName(const juce::String& code);

    // The folder of the running application, or the folder that holds the plug-in bundle.
    static juce::File findBundleParentFolder();

private:
    void notifyLocaleChanged();
    void runNotification();
    juce::File fallbackFile() const;
    void installJuceTexts();

    // The merged tables of a language, or null when its main table cannot be read.
    static std::shared_ptr<const Table> readTables(const TableSource& source, const juce::String& code);

    std::shared_ptr<const Table> currentTable = std::make_shared<const Table>();
    Table fallbackTable;
    juce::String currentLanguage{"en"};
    const juce::String defaultLanguage{"en"};
    std::vector<LocaleListener*> listeners;
    bool translatesJuceTexts = false; // the application's own manager only

    mutable juce::CriticalSection tableLock; // recursive, priority-inheriting
    mutable juce::CriticalSection listenerLock;

    const bool embeddedSource; // the tables come from the program's embedded resources
    TableSource source;
    juce::File fallbackFolder;
    LanguageHook languageHook; // guarded by tableLock

    // Lets a posted notification find out that its manager has gone.
    std::shared_ptr<LocaleManager*> self;
};
