/*
 * Each poll reads the pending script with a size limit, deletes the file, parses the text as JSON
 * and starts the runner only if it accepts the script.
 */
#include "ui/demo/DemoScriptWatcher.h"

#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "ui/demo/DemoScriptRunner.h"

DemoScriptWatcher::DemoScriptWatcher(DemoScriptRunner* scriptRunner) : runner(scriptRunner) {}

DemoScriptWatcher::~DemoScriptWatcher()
{
    stopTimer();
}

juce::File DemoScriptWatcher::pendingScriptFile()
{
    return PathConstants::getProductDirectory().getChildFile("demo").getChildFile("pending_demo.json");
}

void DemoScriptWatcher::timerCallback()
{
    const auto file = pendingScriptFile();
    if (!file.existsAsFile())
        return;

    juce::String text;
    const bool readable = RegularFile::readText(file, BoundedParse::maxTextBytes, text); // never waits
    // Deleted before parsing, so a malformed script is not read again on every poll, and before
    // the start, so playback never runs with its own file still pending.
    file.deleteFile();
    if (!readable)
        return;
    if (text.isEmpty())
        return;
    juce::var json;
    if (BoundedParse::parseJson(text, json).failed())
        return;
    if (runner != nullptr && runner->loadScript(json))
        runner->start();
}
