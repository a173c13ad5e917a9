#pragma once

// Implemented by every view that relabels itself when the interface language changes. A listener
// registers with LocaleManager::addLocaleListener (usually in its constructor) and must remove
// itself with removeLocaleListener before it is destroyed: the manager does not own it and is not
// told when it goes away.
class LocaleListener
{
public:
    virtual ~LocaleListener() = default;

    // Called on the message thread after a language has been loaded; re-read every text through
    // LocaleManager::getString and repaint.
    virtual void localeChanged() = 0;
};
