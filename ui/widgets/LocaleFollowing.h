#pragma once
// A view's following of the interface language: while it lives, every language change calls the
// view's relabel on the message thread (posted there from any other thread, and then run only
// while the view still exists). A view keeps one as its last member in place of registering itself
// with the locale manager and relaying the call itself.

#include "common/LocaleListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LocaleFollowing : private LocaleListener
{
public:
    LocaleFollowing(juce::Component& view, std::function<void()> relabel);
    ~LocaleFollowing() override;

    LocaleFollowing(const LocaleFollowing&) = delete;
    LocaleFollowing& operator=(const LocaleFollowing&) = delete;

private:
    void localeChanged() override;

    juce::Component& view;
    const std::function<void()> relabel;
};
