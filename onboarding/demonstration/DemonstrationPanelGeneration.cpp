// The demonstration's personal preset: generated from the hearing test on the web service, from
// the local test file when offline, or from a reference profile borrowed by age; every outcome
// is handled by handleVeziRozozaResponse on the message thread.

#include "onboarding/demonstration/DemonstrationPanel.h"

#include "assistant/panel/AIChatPanel.h"
#include "common/DetachedThread.h"
#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/PathConstants.h"
#include "common/PathText.h"
#include "common/StoredFile.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "net/AppState.h"
#include "onboarding/demonstration/DemonstrationCards.h"
#include "processor/ConvolutionProcessor.h"
#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** About how many characters a line of the chat's bubble holds. */
constexpr int chatPathChars = 48;

/** Why the personal preset could not be made, in the listener's words, where its file could not be
    written: the folder that takes no writes and the session's folder that could not take it either,
    with the command that mends the first, or the file that could not be written. Empty for any
    other failure (its error says what it was). */
juce::String whyNotMade(const LocalVeziRozozaGenerator::GenerationResult& made)
{
    using Refusal = SessionPresetFolder::Refusal;
    // The session folder's refusal is looked at first; only with none does an unwritten preset
    // file count as the reason. A null result means that nothing is recorded against the session's
    // folder.
    const auto sessionWhy = [&]() -> const char* {
        switch (made.sessionRefusal)
        {
            case Refusal::anotherUsers: return "demo_session_folder_foreign";
            case Refusal::openToOthers: return "demo_session_folder_open";
            case Refusal::notAFolder: return "demo_session_folder_not_folder";
            case Refusal::unmade: return "demo_session_folder_unmade";
            case Refusal::none: break;
        }
        return made.presetNotWritten != juce::File() ? "demo_session_folder_unwritten" : nullptr;
    };
    // The folder case comes before the file case: when both are recorded, the message names both
    // folders and gives the command, which the file message below cannot do.
    if (made.notKeptIn != juce::File())
    {
        const auto* why = sessionWhy();
        // Without a reason on the session's side the sentence would have a hole at {why}, so the
        // result is empty and the caller shows the generator's own error instead.
        if (why == nullptr)
            return {};
        // The one flag chooses both the sentence and the command, so the two agree on what is
        // wrong with the folder.
        const bool foreign = made.notKeptInForeignFolder;
        return text(foreign ? "demo_personal_preset_not_made_foreign" : "demo_personal_preset_not_made_refuses")
            .replace("{folder}", PathText::inLines(made.notKeptIn, chatPathChars))
            .replace("{why}", text(why))
            .replace("{session}", PathText::inLines(made.sessionFolder, chatPathChars))
            .replace("{command}", PathText::mendCommand(made.notKeptIn, foreign));
    }
    if (made.presetNotWritten == juce::File())
        return {};
    // The wording depends on whether something unreadable already stands at the file's path or the
    // write itself failed.
    return text(StoredFile::standsUnreadable(made.presetNotWritten) ? "demo_personal_preset_in_its_place"
                                                                    : "demo_personal_preset_not_written")
        .replace("{file}", PathText::inLines(made.presetNotWritten, chatPathChars));
}

// Narrows each value to float and keeps order and length, so index i still pairs a frequency with
// its level after the conversion.
std::vector<float> toFloats(const std::vector<double>& values)
{
    return std::vector<float>(values.begin(), values.end());
}

} // namespace

// Starting generation -----------------------------------------------------------------------------

void DemonstrationPanel::proceedWithFallbackGeneration()
{
    // Each route below ends in handleVeziRozozaResponse, which stops this indicator first; a route
    // that returned without delivering an outcome would leave it running.
    startProcessingIndicator();
    chatPanel->setInputEnabled(false);
    if (guideSession != nullptr)
        guideSession->presetGenerating();

    // A test kept on this computer is unknown to the web service, whether or not the application
    // runs offline: its personal preset is made here.
    const bool localTest =
        mainProcessor != nullptr && mainProcessor->models().state.personalSoundTestFile().isNotEmpty();
    // Either condition alone is enough for local work, and the return keeps the same request from
    // also going to the web service.
    if (AppState::getInstance().isOffline() || localTest)
    {
        runLocalGeneration();
        return;
    }
    // The answer can arrive after the panel has been deleted. The callback holds a SafePointer,
    // which turns null then, so a late answer is dropped.
    const juce::Component::SafePointer<DemonstrationPanel> safe(this);
    requestRunner.generateBaselineFromTest(
        hearingTestId, [safe](const PresetNetworkService::PresetResponse& response, const juce::File& file) {
            if (safe != nullptr)
                safe->handleVeziRozozaResponse(response, file);
        });
}

// Turns a stored path into a file only if it is an existing regular file inside the tests folder;
// anything else gives an empty File. It uses no panel state, so the generation thread can call it.
juce::File DemonstrationPanel::localTestFileFor(const juce::String& path)
{
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return {};
    namespace fs = std::filesystem;
    std::error_code error;
    // The canonical form needs an existing path and resolves symbolic links and dots. With the
    // error_code overload a missing folder gives an empty result here and not an exception on the
    // background thread.
    const auto folder =
        fs::canonical(PathConstants::TessalyData::testsDirFile().getFullPathName().toStdString(), error);
    if (error)
        return {};
    // The file is resolved as the folder was, so the comparison below is between real locations: a
    // link inside the tests folder that points elsewhere counts as lying elsewhere.
    const auto file = fs::canonical(path.toStdString(), error);
    if (error || !fs::is_regular_file(file, error))
        return {};
    // With the folder /data/tests, /data/tests/a.json becomes "a.json" and passes, while
    // /data/other/a.json becomes "../other/a.json" and is refused. The first path component is
    // compared whole, so a file named "..a.json" is still accepted.
    const auto relative = file.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return juce::File(juce::String(file.string()));
}

// Collects the inputs on the message thread, generates on a detached thread and posts the outcome
// back. The thread captures copies and the deliver function, not the panel itself, so the panel
// may be deleted while it works.
void DemonstrationPanel::runLocalGeneration()
{
    // Read here, on the message thread; the thread below works on these alone. The test's session
    // hands over the result it kept when the results were computed; without one (a test finished
    // before a restart) the thread reads the result its file holds.
    const auto path = mainProcessor != nullptr ? mainProcessor->models().state.personalSoundTestFile() : juce::String();
    // Stays empty without a hearing processor or a session, or with a path that is not absolute;
    // the thread then reads the test file.
    std::optional<HearingTestResult> kept;
    if (auto* hearing = mainProcessor != nullptr ? mainProcessor->models().hearingTest() : nullptr)
        if (auto* session = HearingTestModel(*hearing).session();
            session != nullptr && juce::File::isAbsolutePath(path))
            kept = session->resultOf(juce::File(path));

    const juce::Component::SafePointer<DemonstrationPanel> safe(this);
    // Can be called from either thread: it only copies its arguments into a posted message, and
    // the panel is looked up when that message runs.
    const auto deliver = [safe](const LocalVeziRozozaGenerator::GenerationResult& made, const juce::String& error,
                                const juce::File& file) {
        juce::MessageManager::callAsync([safe, made, error, file, ok = made.success, name = made.presetName,
                                         profile = made.profile, notKeptIn = made.notKeptIn,
                                         foreign = made.notKeptInForeignFolder] {
            // The panel is tested here, on the message thread where components are deleted, so it
            // cannot go between the test and the call below.
            if (safe == nullptr)
                return;
            PresetNetworkService::PresetResponse response;
            response.success = ok;
            // The listener's explanation takes precedence over the generator's error, which is
            // kept for failures that have nothing to do with writing a file.
            const auto why = ok ? juce::String() : whyNotMade(made);
            response.error = why.isNotEmpty() ? why : error;
            response.name = name;
            // The profile pointer refers to the copy held by this posted function and is valid
            // only during the call, so the handler must not store it. A failed generation passes
            // null.
            safe->handleVeziRozozaResponse(response, file, ok ? &profile : nullptr, notKeptIn, foreign);
        });
    };

    // The three captures are copies. Adding this or a reference to a local here would tie the
    // thread to objects that can go before it ends.
    const bool started = DetachedThread::launch([path, kept, deliver] {
        // The path is checked on the thread because resolving it touches the disk, which would
        // hold up the message thread.
        const auto testFile = localTestFileFor(path);
        if (testFile == juce::File())
        {
            deliver({}, noLocalTestFileError, {});
            return;
        }
        // The kept result is used only when it belongs to the very file that was resolved. If the
        // stored path reaches the test through a symbolic link, the two paths differ and the
        // result is read from the file.
        const auto result = kept.has_value() && kept->testFile == testFile
                                ? LocalVeziRozozaGenerator::generate(*kept)
                                : LocalVeziRozozaGenerator::generate(testFile);
        // An empty or relative preset path becomes an empty File. The handler then finds no
        // existing file and skips loading.
        const auto presetFile =
            juce::File::isAbsolutePath(result.presetPath) ? juce::File(result.presetPath) : juce::File();
        deliver(result, result.errorMessage, presetFile);
    });
    // No thread will deliver an outcome now, so the failure is posted from here; otherwise the
    // progress indicator would stay on.
    if (!started)
        deliver({}, "Could not start the local preset generation", {});
}

// Handling an outcome -----------------------------------------------------------------------------

void DemonstrationPanel::handleVeziRozozaResponse(const PresetNetworkService::PresetResponse& response,
                                                  const juce::File& presetFile,
                                                  const ONYR_HC::HearingProfileSlotData* personalProfile,
                                                  const juce::File& notKeptIn, bool foreign)
{
    // Comes before the success test because both outcomes end the wait.
    stopProcessingIndicator();

    if (!response.success)
    {
        // A personal preset made earlier stays loaded; without one the switch cannot offer it.
        if (!personalSoundMade)
            setPersonalSoundAvailable(false, true);
        setStatusLine(text("demo_generation_failed"));
        chatPanel->setInputEnabled(false);
        setChatStatus(text("demo_error_status"));
        showGenerationId(response.generation_id);
        // The guide gets the detailed reason while the status line above stays general; onError
        // passes the same reason to the panel's owner.
        if (guideSession != nullptr)
            guideSession->presetError(response.error);
        if (onError)
            onError(response.error);
        return;
    }

    // These base fields and the filter response must be set before recordPresetVersion, which
    // builds the version from them and not from the response.
    basePresetId = response.id;
    basePresetName = response.name;
    basePresetUuid = response.uuid;
    filterResponse = response.filter_response;

    const char* source = "vezi_rozoza";
    // Both conditions are needed: with test id 0 and the borrowed profile "avg_40_59" the source
    // is average_profile, but with test id 12 a reference chosen earlier is ignored and the source
    // stays vezi_rozoza.
    if (hearingTestId < 1 && borrowedReferenceId.isNotEmpty())
        source = "average_profile";
    recordPresetVersion(source, presetFile);

    // Without a file on disk the processor keeps what it has loaded and the switch stays as it
    // was; the cards and messages below are still updated.
    if (mainProcessor != nullptr && presetFile.existsAsFile())
    {
        // Local generation hands over the hearing profile along with the file, so both are loaded
        // together; otherwise the file alone is loaded.
        const auto loaded = personalProfile != nullptr
                                ? PresetService::loadPersonalPreset(presetFile, *mainProcessor, *personalProfile)
                                : PresetService::loadQuozFullPreset(presetFile, *mainProcessor);
        // Only a successful load turns the switch on. It passes false for selectOriginal, so the
        // listener's present choice between the two sounds is not changed.
        if (loaded.success)
            setPersonalSoundAvailable(true, false);
        // The correction is designed in the background: the cards are drawn again when it is.
        auto* correction = &mainProcessor->models().stages.correction();
        // The panel registers once per correction stage: a second preset on the same stage finds
        // it already followed, and a different stage first has the old registration removed.
        if (correction != nullptr && correction != followedCorrection)
        {
            if (followedCorrection != nullptr)
                followedCorrection->removeResponseCallback(this);
            followedCorrection = correction;
            correction->setResponseCallback(this, [safe = juce::Component::SafePointer<DemonstrationPanel>(this)] {
                if (safe != nullptr)
                    safe->refreshResponseCards();
            });
        }
    }

    // Runs after loading because, without a computed response, the curve is taken from the
    // correction stage and drawn only if personalSoundMade is set.
    populateFrequencyResponseCard(*frequencyResponseCard);

    statusCard->title = response.name;
    setStatusLine(text("demo_preset_ready") + response.name);
    statusCard->infoLines.clear();
    const auto decimal = [](double value) {
        return LocaleNumbers::fixed(value, 1, LocaleManager::getInstance().getCurrentLanguage());
    };
    // Both service identifiers are shown under one translated name; any other source is shown as
    // it came.
    const auto sourceValue =
        response.preset_source == "vezi_rozoza" || response.preset_source == "vezi_rozoza_workspace"
            ? text("demo_vezi_rozoza")
            : response.preset_source;
    statusCard->addInfoLine(text("demo_source_label"), sourceValue);
    // A count, loss or drive of zero or less and an empty category get no line, so the card lists
    // only figures the response really carries.
    if (response.hearing_test_frequencies > 0)
        statusCard->addInfoLine(text("demo_test_points"), juce::String(response.hearing_test_frequencies));
    if (response.hearing_loss_avg_db > 0.0)
        statusCard->addInfoLine(text("demo_avg_loss"), LocaleForms::withUnit(decimal(response.hearing_loss_avg_db),
                                                                             LocaleForms::Unit::decibel));
    if (response.hearing_loss_max_db > 0.0)
        statusCard->addInfoLine(text("demo_max_loss"), LocaleForms::withUnit(decimal(response.hearing_loss_max_db),
                                                                             LocaleForms::Unit::decibel));
    if (response.limiter_category.isNotEmpty())
        statusCard->addInfoLine(text("demo_category"), response.limiter_category);
    if (response.recommended_drive > 0.0)
        statusCard->addInfoLine(text("demo_drive"), decimal(response.recommended_drive));
    const auto& frequencies = response.profile_data.frequencies;
    // The first and last entries are taken as the ends of the range, which relies on ascending
    // order. The casts drop fractions: 31.5 is shown as 31.
    if (!frequencies.empty())
        statusCard->addInfoLine(text("demo_freq_range"), juce::String((int) frequencies.front()) + "-"
                                                             + LocaleForms::withUnit((juce::int64) frequencies.back(),
                                                                                     LocaleForms::Unit::hertz));

    chatPanel->setInputEnabled(false);
    setChatStatus(text("demo_ready"));
    showGenerationId(response.generation_id);
    // A preset can succeed and still not be kept in its usual folder. The notice is given before
    // presetReady, so the guide learns of the folder first.
    if (guideSession != nullptr && notKeptIn != juce::File())
    {
        // The folder goes on lines of its own, the command on one (the listener copies it whole).
        guideSession->presetNotKept(
            text(foreign ? "demo_personal_preset_not_kept_foreign" : "demo_personal_preset_not_kept_refuses")
                .replace("{folder}", PathText::inLines(notKeptIn, chatPathChars))
                .replace("{command}", PathText::mendCommand(notKeptIn, foreign)));
    }
    if (guideSession != nullptr)
        guideSession->presetReady(response.name);
    // The owner is told last, when the base fields, the version list, the switch and the cards
    // already describe the new preset.
    if (onPresetChanged)
        onPresetChanged(response.name);
}

// Keeps the flag and the switch in step; populateFrequencyResponseCard reads the same flag to
// decide whether the correction's curve may be drawn.
void DemonstrationPanel::setPersonalSoundAvailable(bool made, bool selectOriginal)
{
    personalSoundMade = made;
    auto& toggle = masterToggleCard->getToggle();
    toggle.setEnabled(made);
    toggle.setTooltip(made ? juce::String() : text("demo_personal_unavailable"));
    // A switch that has just been disabled must not stay on a sound that does not exist, so bypass
    // is forced on. The holds test skips this when the parameter set has no bypass.
    if (!made && selectOriginal && parameters != nullptr && parameters->holds(Param::bypass))
        parameters->set(Param::bypass, 1.0f); // ORIGINAL
}

// An empty id leaves the chat's previous one in place, as happens for a local result, whose
// response is given none.
void DemonstrationPanel::showGenerationId(const juce::String& generationId)
{
    if (generationId.isNotEmpty())
        chatPanel->setLastGenerationId(generationId);
}

// Adds the current base preset to the version list and makes it the current version. The caller
// must have updated the base fields and filterResponse first.
void DemonstrationPanel::recordPresetVersion(const char* source, const juce::File& presetFile)
{
    OnyrChat::PresetVersion version;
    version.name = basePresetName;
    version.presetId = basePresetId;
    version.presetUuid = basePresetUuid;
    version.filePath = presetFile.getFullPathName();
    version.source = source;
    // Only an adjusted version has a parent and a request. The parent is the version current at
    // this moment, so it must be read before currentId is replaced below.
    if (juce::String(source) == "ai")
    {
        version.presetXmlHash = basePresetXmlHash;
        version.parentId = versionList.currentId;
        version.request = lastAdjustmentRequest;
    }
    // The curve is copied into the version only if it was computed and has points; otherwise
    // hasCurve keeps its default and the curve lists stay empty.
    if (filterResponse.computed && !filterResponse.frequencies.empty())
    {
        version.hasCurve = true;
        version.curveFrequencies = filterResponse.frequencies;
        version.curveLeftDb = filterResponse.left_db;
        version.curveRightDb = filterResponse.right_db;
    }
    versionList.currentId = versionList.add(std::move(version)).id;
}

// Runs when a correction has been designed. Cards embedded in the chat can be deleted meanwhile,
// so their emptied entries are erased before the rest are dereferenced.
void DemonstrationPanel::refreshResponseCards()
{
    populateFrequencyResponseCard(*frequencyResponseCard);
    embeddedResponseCards.erase(std::remove(embeddedResponseCards.begin(), embeddedResponseCards.end(), nullptr),
                                embeddedResponseCards.end());
    for (auto& card : embeddedResponseCards)
        populateFrequencyResponseCard(*card);
}

// Draws the preset's own computed response if there is one, otherwise the curve of the loaded
// correction. When neither is available it returns without touching the card, which keeps its last
// curve.
void DemonstrationPanel::populateFrequencyResponseCard(DemoFrequencyResponseCard& card) const
{
    if (!filterResponse.computed || filterResponse.frequencies.empty())
    {
        // The correction in force, on a log scale of 200 points from 20 Hz to 20 kHz.
        std::vector<float> f, l, r;
        auto* correction = mainProcessor != nullptr ? &mainProcessor->models().stages.correction() : nullptr;
        // The tests run from left to right, and getTargetResponse fills the three lists only if it
        // is reached. Two points are the least that can be interpolated between.
        if (!personalSoundMade || correction == nullptr || !correction->getTargetResponse(f, l, r) || f.size() < 2)
            return;
        std::vector<float> hz, left, right;
        for (int i = 0; i < responsePoints; ++i)
        {
            // Each step multiplies the frequency by the same factor, about 1.035 for 200 points: i
            // = 0 gives 20 Hz, i = 100 about 643 Hz and i = 199 gives 20 kHz.
            const float at = 20.0f * std::pow(1000.0f, (float) i / (float) (responsePoints - 1));
            // The binary search finds the first design point at or above the wanted frequency and
            // needs f in ascending order.
            const auto above = std::lower_bound(f.begin(), f.end(), at);
            // Held between 1 and the last index so that both k - 1 and k exist, even for a
            // frequency below the first or above the last design point.
            const auto k = (size_t) juce::jlimit<std::ptrdiff_t>(1, (std::ptrdiff_t) f.size() - 1, above - f.begin());
            // The share of the way from point k - 1 to k: 125 Hz between 100 and 200 Hz gives
            // 0.25, so levels of 2 and 4 dB give 2.5 dB. Clamping holds the end values flat
            // outside the design range, and the small minimum prevents division by zero for equal
            // frequencies.
            const float t = juce::jlimit(0.0f, 1.0f, (at - f[k - 1]) / std::max(f[k] - f[k - 1], 1.0e-6f));
            hz.push_back(at);
            left.push_back(l[k - 1] + t * (l[k] - l[k - 1]));
            right.push_back(r[k - 1] + t * (r[k] - r[k - 1]));
        }
        card.setResponseData(hz, left, right);
        return;
    }
    const auto frequencies = toFloats(filterResponse.frequencies);
    const auto left = toFloats(filterResponse.left_db);
    const auto right = toFloats(filterResponse.right_db);
    if (frequencies.size() <= 200)
    {
        card.setResponseData(frequencies, left, right);
        return;
    }
    // The division rounds down, so the thinned curve has at least 200 points: 1000 points give
    // step 5 and 200 points, 500 give step 2 and 250. This branch has more than 200 points, so the
    // step is never zero.
    const size_t step = frequencies.size() / 200;
    std::vector<float> f, l, r;
    for (size_t i = 0; i < frequencies.size(); i += step)
    {
        f.push_back(frequencies[i]);
        // A channel may have fewer levels than there are frequencies; the index is checked for
        // each so that a short one ends early and is not read past its end.
        if (i < left.size())
            l.push_back(left[i]);
        if (i < right.size())
            r.push_back(right[i]);
    }
    card.setResponseData(f, l, r);
}

// Borrowed reference profile ----------------------------------------------------------------------

juce::String DemonstrationPanel::referenceIdForAge(int age)
{
    // The bands include both ends and join without gaps from 18 to 99, so 18 and 19 also get the
    // first profile. Any other age, such as 17 or 100, gives the empty id that handleAgeAnswer
    // treats as invalid.
    if (age >= 18 && age <= 39)
        return "avg_20_39";
    if (age >= 40 && age <= 59)
        return "avg_40_59";
    if (age >= 60 && age <= 99)
        return "avg_60_99";
    return {};
}

// Reads "42 years" as 42. An answer that does not start with a digit, such as "abc" or "-5", gives
// 0, which lies outside the age bands and is refused like any other wrong age.
int DemonstrationPanel::ageFromAnswer(const juce::String& answer)
{
    // Only the leading digits count; long runs are capped so that the value cannot overflow.
    const auto trimmed = answer.trim();
    int age = 0;
    // The cap is applied after each digit, so the largest intermediate value is 1000000 * 10 + 9,
    // well within an int.
    for (int i = 0; i < trimmed.length() && juce::CharacterFunctions::isDigit(trimmed[i]); ++i)
        age = juce::jmin(age * 10 + (int) (trimmed[i] - '0'), 1000000);
    return age;
}

// Opens at most one age dialog: while ageDialog is set, further calls do nothing. handleAgeAnswer
// clears it, which is what allows the dialog to be shown again.
void DemonstrationPanel::showAgeSelectionDialog()
{
    if (ageDialog != nullptr)
        return;
    setStatusLine(text("demo_select_age"));
    // The layer is sized and raised before the dialog goes into it, as other children may have
    // been added above it since the last layout.
    dialogLayer.setBounds(getLocalBounds());
    dialogLayer.toFront(false);

    const juce::Component::SafePointer<DemonstrationPanel> safe(this);
    ageDialog = CustomInputDialog::show(
        &dialogLayer, text("demo_select_age_title"), text("demo_select_age_message"), {},
        [safe](bool ok, juce::String answer) {
            if (safe != nullptr)
                safe->handleAgeAnswer(ok, answer);
        },
        text("demo_continue"), text("demo_cancel"), "18-99");

    if (ageDialog != nullptr && targetRegistry != nullptr)
        registerBorrowReferenceProfileDialogTargets(*targetRegistry);
}

void DemonstrationPanel::handleAgeAnswer(bool ok, const juce::String& answer)
{
    // The dialog posts its answer after leaving the layer, so it can go at once.
    ageDialog.reset();

    // Cancelling and confirming an empty field are treated alike: the panel goes back to waiting
    // for a test and does not ask again.
    if (!ok || answer.trim().isEmpty())
    {
        setStatusLine(text("demo_waiting_test"));
        sayNotice("demo_no_problem");
        setChatStatus(text("demo_waiting_test_short"));
        return;
    }

    const auto reference = referenceIdForAge(ageFromAnswer(answer));
    if (reference.isEmpty())
    {
        setStatusLine(text("demo_invalid_age"));
        sayNotice("demo_age_range_error");
        setChatStatus(text("demo_waiting_test_short"));
        // The question is asked again from a new message, once this answer's callback has
        // returned. By then the panel may be deleted or taken off the screen, so both are tested.
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<DemonstrationPanel>(this)] {
            if (safe != nullptr && safe->getParentComponent() != nullptr)
                safe->showAgeSelectionDialog();
        });
        return;
    }

    const juce::Component::SafePointer<DemonstrationPanel> safe(this);
    // The chosen reference travels inside the callback and becomes borrowedReferenceId only if the
    // listener confirms.
    borrowedProfileDialog = CustomConfirmDialog::show(
        &dialogLayer, text("demo_borrowed_profile_title"), text("demo_borrowed_profile_message"),
        [safe, reference](bool confirmed) {
            if (safe != nullptr)
                safe->handleBorrowedProfileAnswer(confirmed, reference);
        },
        text("demo_borrowed_start_listening"), text("demo_borrowed_take_test"), 40);
}

void DemonstrationPanel::handleBorrowedProfileAnswer(bool confirmed, const juce::String& reference)
{
    borrowedProfileDialog.reset();

    // Declining the borrowed profile means choosing the hearing test, so control goes to the
    // owner's callback and nothing is generated.
    if (!confirmed)
    {
        if (onTakeHearingTest)
            onTakeHearingTest();
        return;
    }
    // A generation begun while the question was open wins; starting another would let two outcomes
    // compete for the same base preset.
    if (isGenerating)
        return;
    if (reference.trim().isEmpty())
    {
        setStatusLine(text("demo_invalid_selection"));
        return;
    }
    proceedWithAverageProfileGeneration(reference);
}

void DemonstrationPanel::proceedWithAverageProfileGeneration(const juce::String& reference)
{
    // Set before the request because the outcome handler reads it to label the version's source as
    // an average profile.
    borrowedReferenceId = reference;
    startProcessingIndicator();
    chatPanel->setInputEnabled(false);
    if (guideSession != nullptr)
        guideSession->presetGenerating();

    const juce::Component::SafePointer<DemonstrationPanel> safe(this);
    requestRunner.generateBaselineFromAverageProfile(
        reference, [safe](const PresetNetworkService::PresetResponse& response, const juce::File& file) {
            if (safe != nullptr)
                safe->handleVeziRozozaResponse(response, file);
        });
}

// Makes the visible age dialog and its dismissal reachable through the registry. Without a visible
// dialog nothing is registered.
void DemonstrationPanel::registerBorrowReferenceProfileDialogTargets(TargetRegistry& registry)
{
    if (ageDialog == nullptr || !ageDialog->isVisible())
        return;
    OnboardingDemoRegistration::registerPanel(
        registry, "onboarding.dialog.borrowReferenceProfile", ageDialog.get(),
        "Borrow-reference-profile age dialog shown before onboarding demonstration playback.");
    const juce::Component::SafePointer<DemonstrationPanel> safe(this);
    OnboardingDemoRegistration::registerButton(
        registry, "onboarding.dialog.borrowReferenceProfile.dismiss", ageDialog.get(),
        [safe] {
            // The registered action can be invoked after the dialog has closed, so the panel and
            // the dialog are looked up afresh each time.
            if (safe == nullptr || safe->ageDialog == nullptr)
                return;
            // The same answer as the dialog's Cancel button, given at once.
            if (auto& cancel = safe->ageDialog->getCancelButton(); cancel.onClick)
                cancel.onClick();
        },
        "Dismiss the borrow-reference-profile age dialog.");
}
