#include "app/standalone/OutputRecovery.h"

#include "app/standalone/SoundServerDevices.h"
#include "common/RestingBeat.h"

#include <ctime>

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** The time all threads of the process have had on a core, in milliseconds. */
double processCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1000.0 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1.0e6;
}

} // namespace

OutputRecovery::OutputRecovery(NamedChannelsDeviceManager& m, HeardDropouts& dropouts, Clock steadyClock,
                               Clock cpuClock)
    : manager(m), heardDropouts(dropouts), clock(steadyClock ? std::move(steadyClock) : Clock(nowMs)),
      programClock(cpuClock ? std::move(cpuClock) : Clock(processCpuMs))
{
    startTimer(RestingBeat::msUntilNext(RestingBeat::beatMs));
}

OutputRecovery::~OutputRecovery()
{
    stopTimer();
}

bool OutputRecovery::watchesType(const juce::String& typeName)
{
    return typeName == "ALSA" || typeName == "ALSA HW";
}

void OutputRecovery::deviceStarting() noexcept
{
    errorReported.store(false);
    watch.starting(clock());
    running.store(true);
}

void OutputRecovery::timerCallback()
{
    look();
    startTimer(RestingBeat::msUntilNext(RestingBeat::beatMs));
}

double OutputRecovery::silentMs(double now, double programNow) const noexcept
{
    return quietMs(now, programNow, watch.lastMs(), watch.callbacks() != callbacksAtLook, silentAtLook);
}

double OutputRecovery::quietMs(double now, double programNow, double lastMs, bool changedSinceLook,
                               double quietAtLook) const noexcept
{
    const double real = now - lastMs;
    if (lastLookMs <= 0.0)
        return real;
    // The time since the last look counts as far as the program itself ran: a look overdue by far
    // counts the time the program's threads had on a core meanwhile (none where it was stopped,
    // little where it was swapped out or kept from its cores, all of it where its message thread
    // was only busy), wherever in that time the last callback came.
    const double sinceLook = now - lastLookMs;
    const double ran =
        sinceLook > programPauseMs ? juce::jlimit(0.0, sinceLook, programNow - programAtLook) : sinceLook;
    return juce::jmin(real, changedSinceLook ? ran : quietAtLook + ran);
}

double OutputRecovery::serverQuietMs(const SoundServerDevice& server, double now, double programNow) const noexcept
{
    return quietMs(now, programNow, server.lastAnsweredMs(), server.answersSoFar() != answersAtLook, serverQuietAtLook);
}

bool OutputRecovery::isStalled() const
{
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr || !running.load())
        return false;
    const double now = clock();
    // The sound server's device is judged by the looks alone: what plays on it is paused by the look
    // that finds the loss, before anything reads it as silent.
    if (NamedChannelsDeviceManager::serverDeviceOf(device) != nullptr)
        return lost;
    if (!watchesType(device->getTypeName()))
        return false;
    return watch.hasEnded(now) || watch.isStalled(now, stallMs, now - silentMs(now, programClock()));
}

void OutputRecovery::look()
{
    const double now = clock(), programNow = programClock();
    auto* device = manager.getCurrentAudioDevice();
    auto* server = NamedChannelsDeviceManager::serverDeviceOf(device);
    if (server != nullptr)
    {
        serverQuietAtLook = serverQuietMs(*server, now, programNow);
        answersAtLook = server->answersSoFar();
    }
    silentAtLook = silentMs(now, programNow);
    callbacksAtLook = watch.callbacks();
    lastLookMs = now;
    programAtLook = programNow;
    if (server != nullptr && device->isOpen())
        return lookAtServer(*server, now, programNow);
    if (lost)
    {
        if (device != nullptr && device->isOpen())
        {
            // The listener opened one meanwhile.
            comeBack();
            return;
        }
        takeListenersChoice();
        // The setup to come back to: the lost one's device, rate, block and input, or the one the
        // listener chose meanwhile (then kept as chosen), tried at every look: a sound card's own
        // device answers its open at once, there or not (no sound server holds it).
        const auto setup = awaited;
        manager.setAudioDeviceSetup(setup, awaitedChosen);
        seenRequest = manager.lastOpenRequest().serial;
        device = manager.getCurrentAudioDevice();
        if (device != nullptr && device->isOpen() && device->getActiveOutputChannels().countNumberOfSetBits() > 0)
        {
            comeBack();
            manager.sendChangeMessage();
        }
        else
            manager.closeAudioDevice();
        return;
    }
    if (device == nullptr || !device->isOpen() || !running.load() || !watchesType(device->getTypeName()))
        return;
    stallMs = CallbackThreadWatch::stallMsFor(device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
    const bool error = errorReported.exchange(false);
    if (error || watch.hasEnded(now) || watch.isStalled(now, stallMs, now - silentAtLook))
    {
        static constexpr const char* states[] = {"unknown", "running", "waiting", "paging", "ended"};
        juce::Logger::writeToLog(
            "Tessaly: the audio output's last callback came " + juce::String(juce::roundToInt(now - watch.lastMs()))
            + " ms ago (" + juce::String(juce::roundToInt(silentAtLook)) + " ms of the program's own time), its thread "
            + states[static_cast<int>(watch.threadState())] + (error ? ", an error reported" : ""));
        lose();
    }
}

void OutputRecovery::takeListenersChoice()
{
    if (!lost)
        return;
    const auto& request = manager.lastOpenRequest();
    if (request.serial == seenRequest)
        return;
    seenRequest = request.serial;
    auto* device = manager.getCurrentAudioDevice();
    if ((device != nullptr && device->isOpen()) || request.typeName != awaitedType
        || request.setup.outputDeviceName.isEmpty())
        return;
    // A device that cannot tell its rates while its server is away was asked for none: the rate
    // and block stay those of the setup awaited so far.
    const auto before = awaited;
    awaited = request.setup;
    if (awaited.sampleRate <= 0.0)
        awaited.sampleRate = before.sampleRate;
    if (awaited.bufferSize <= 0)
        awaited.bufferSize = before.bufferSize;
    awaitedChosen = true;
    manager.showAsChosenWhileClosed(awaited.outputDeviceName, awaited.inputDeviceName);
    juce::Logger::writeToLog("Tessaly: the audio output \"" + awaited.outputDeviceName
                             + "\" was chosen while the output is lost; it opens once it can");
    manager.sendChangeMessage();
    if (onChosen)
        onChosen(awaited.outputDeviceName);
}

void OutputRecovery::lose()
{
    auto* device = manager.getCurrentAudioDevice();
    lostName = device->getName();
    awaited = manager.getAudioDeviceSetup();
    awaitedType = device->getTypeName();
    awaitedChosen = false;
    seenRequest = manager.lastOpenRequest().serial;
    manager.showAsChosenWhileClosed(awaited.outputDeviceName, awaited.inputDeviceName);
    lost = true;
    juce::Logger::writeToLog("Tessaly: the audio output \"" + lostName
                             + "\" stopped working; it is closed and opened "
                               "again once it opens");
    heardDropouts.outputLost();
    // Its threads no longer deliver: the close never waits for them (NamedChannelsDeviceManager).
    manager.closeAudioDevice();
    running.store(false);
    tellLost();
}

void OutputRecovery::lookAtServer(SoundServerDevice& server, double now, double programNow)
{
    if (!running.load())
        return;
    auto* device = manager.getCurrentAudioDevice();
    // No output chosen (the input alone): none to lose, and a lost one is no longer awaited.
    if (device->getActiveOutputChannels().isZero())
        return lost ? comeBack() : void();
    stallMs = CallbackThreadWatch::stallMsFor(device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
    // A stream that is not on the server (its device gone, the server away, or one made on a server
    // that has not answered since) plays nothing once it had its time to begin; a server that
    // answers nothing (frozen) plays nothing once what it held has run out.
    const bool silent =
        server.isOutputAlive() ? serverQuietMs(server, now, programNow) > stallMs : now - watch.startMs() > stallMs;
    if (!lost)
    {
        if (!silent)
            return;
        // The device stays open with the listener's choices: it plays again by itself once its
        // server and its device answer.
        lostName = device->getName();
        lost = true;
        juce::Logger::writeToLog(
            "Tessaly: the audio output \"" + lostName + "\" "
            + (server.isOutputAlive() ? "gets no answer from the sound server" : "is not on the sound server")
            + "; it plays again once the server plays it");
        heardDropouts.outputLost();
        return tellLost();
    }
    // Back once the server plays it: its stream on the server, the server answering (a device just
    // made again has not shown that yet).
    if (!silent && server.isOutputAlive())
        return comeBack();
    // A device the listener chose meanwhile is the one that comes back.
    if (device->getName() != lostName)
    {
        lostName = device->getName();
        if (onChosen)
            onChosen(lostName);
    }
}

void OutputRecovery::tellLost()
{
    manager.sendChangeMessage();
    if (onLost)
        onLost(lostName);
}

void OutputRecovery::comeBack()
{
    lost = false;
    manager.showAsChosenWhileClosed({}, {});
    juce::Logger::writeToLog("Tessaly: the audio output \"" + lostName + "\" plays again");
    manager.sendChangeMessage();
    if (onBack)
        onBack();
}
