#pragma once
// Off-screen pictures of the Sound page's hearing-profile chooser and the Library sheet's
// profiles page and preset list (tessaly-snapshot), with a small profile library as demo data.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;
class ProcessorModels;

namespace MobileSoundPreviews
{
/** The chooser floating over a backdrop, or embedded. */
std::unique_ptr<juce::Component> createProfilePopup(ProcessorModels& models, bool embedded);
std::unique_ptr<juce::Component> createProfilesPage(ProcessorModels& models);
/** The Library sheet's preset list, on demo records (three groups found by a search). */
std::unique_ptr<juce::Component> createPresetList(ONYRLimiterAudioProcessor& processor);
void fillPresetListDemo(juce::Component& view);
/** The Sound page host: 0 on the Sound home page, 1 with module 2 in the sheet, 2 with the
    Library sheet up on its presets page. */
std::unique_ptr<juce::Component> createSoundHost(ONYRLimiterAudioProcessor& processor, int state);
/** The Sound home page's signal-path card, expanded, with the low-drive hint. */
std::unique_ptr<juce::Component> createIntroCard(ProcessorModels& models);
/** The Sound home page with its prompt strip and sections. */
std::unique_ptr<juce::Component> createSoundHome(ProcessorModels& models);
/** The search page with a query typed. */
std::unique_ptr<juce::Component> createSearchPage();
/** Writes the demo library into the (temporary) home and opens the view for slot P1. */
void fillProfilesDemo(juce::Component& view, ProcessorModels& models);
} // namespace MobileSoundPreviews
