// The setup's test creation: a web-service test (after the account profile was updated and read
// back, or on the express path from the profile written into the state), or a local test file.

#include "hearing/setupviews/GettingSetupFlowView.h"

#include "common/LocaleManager.h"
#include "common/HearingJsonFile.h"
#include "common/PathText.h"
#include "common/StoredFile.h"
#include "ui/dialogs/TYDialogCard.h"
#include "services/hearing/setup/DetachedThread.h"
#include "services/hearing/setup/LocalTestFileCreation.h"
#include "services/hearing/setup/ProfileService.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "net/AppState.h"

namespace
{
// Turns the listener's profile into a hearing test along one of three routes: a local file, a
// web-service test made straight from the express path's profile, or one made after the account
// was updated and read back. File and network work runs on detached threads, and the results are
// posted to the message thread, where the view is looked up again because it may be gone by then.
// Successful routes meet in completeCreation. A failed local one ends in failLocalCreation, which
// keeps the refused file for the form, the dialog and the later steps.
const juce::String unspecifiedGender = "do not want to specify";
}

void GettingSetupFlowView::performCreateHearingTest()
{
    localCreationFailure = juce::File(); // a new try
    auto [fullName, email, age, gender] =
        activeProfileForm != nullptr ? activeProfileForm->getValues() : ProfileForm::Values();
    // Name and email are filled in one by one from the stored profile, so a value typed into the
    // form wins over the stored one.
    if (fullName.isEmpty() || email.isEmpty())
    {
        const auto stored = storedProfile();
        if (fullName.isEmpty())
            fullName = stored.getProperty("full_name", {}).toString();
        if (email.isEmpty())
            email = stored.getProperty("email", {}).toString();
    }

    if (expressPathSelected)
    {
        // Without guided entry the express path replaces age and gender, even if a form supplied
        // them, with 30 and the unspecified gender. With guided entry the form's age stays and
        // only an empty gender is replaced.
        if (!guidedEntryActive)
        {
            gender = unspecifiedGender;
            age = 30;
        }
        else if (gender.isEmpty())
        {
            gender = unspecifiedGender;
        }
    }

    // Must be tested before the express branch: when the listener accepts a local test after a
    // failed express preparation, the express path is still selected, and localTestChosen alone
    // turns it away from the web service.
    if (AppState::getInstance().isOffline() || (hearingTest && hearingTest->isScopedAnonymousTest()) || localTestChosen)
    {
        LocalTestFileCreation::Fields fields;
        fields.name = fullName;
        fields.email = email;
        fields.age = age;
        fields.gender = gender;
        fields.device = selectedDeviceName;
        fields.deviceSource = selectedDeviceSource;
        fields.oneKhzDbVolume = referenceLevel;
        fields.userHeadphoneUuid = selectedDeviceEntry.uuid;
        juce::Component::SafePointer<GettingSetupFlowView> view(this);
        // The worker gets copies of the fields and of the clock, so it reads no member of the view
        // while the listener goes on using it.
        DetachedThread::launch([view, fields, now = clock] {
            const auto created = LocalTestFileCreation::create(fields, now());
            juce::MessageManager::callAsync([view, created] {
                if (auto* owner = view.getComponent())
                    owner->completeLocalCreation(created.file, created.written, created.id);
            });
        });
        return;
    }

    if (expressPathSelected)
    {
        // Kept before the next call, which takes no arguments and reads the profile back from
        // where it is stored.
        if (hearingTest)
            hearingTest->setup().keepAccountProfile(fullName, email, age, gender);
        createHearingTestFromVTSProfile();
        return;
    }

    juce::Component::SafePointer<GettingSetupFlowView> view(this);
    const auto test = hearingTest;
    DetachedThread::launch([view, test, fullName, email, age, gender] {
        juce::String error;
        if (!ProfileService::updateUserProfile(fullName, email, age, gender, error))
        {
            juce::MessageManager::callAsync([view, error] {
                if (auto* owner = view.getComponent())
                    owner->showError(localised("setup_error_update_profile_failed").replace("{error}", error));
            });
            return;
        }
        juce::MessageManager::callAsync([view, test] {
            // A view without a test passes this check on purpose: it reaches fetched(false) below,
            // which shows the fetch error instead of ending without a word.
            if (view == nullptr || (test && !test->isAlive()))
                return;
            // Looks the view up once more, because it can close between the request and the
            // answer.
            const auto fetched = [view](bool profileFetched) {
                auto* owner = view.getComponent();
                if (owner == nullptr)
                    return;
                if (profileFetched)
                    owner->createHearingTestFromVTSProfile();
                else
                    owner->showError(localised("setup_error_fetch_profile_failed"));
            };
            if (test)
                test->fetchAccountProfile(fetched);
            else
                fetched(false);
        });
    });
}

// Starts a web-service test from the stored profile. Defaults depend on what is there: a profile
// object with just a name gives age 18 and gender "male", while no profile object at all gives age
// 18 with an empty name and an empty gender.
void GettingSetupFlowView::createHearingTestFromVTSProfile()
{
    juce::String fullName, gender;
    int age = 18;
    if (const auto profile = storedProfile(); profile.getDynamicObject() != nullptr)
    {
        fullName = HearingJsonFile::hasValue(profile, "full_name") ? profile["full_name"].toString() : juce::String();
        age = HearingJsonFile::hasValue(profile, "age") ? static_cast<int>(profile["age"]) : 18;
        gender = HearingJsonFile::hasValue(profile, "gender") ? profile["gender"].toString() : juce::String("male");
    }
    gender = gender.toLowerCase();

    // The request may take up to its time-out: it runs on a thread of its own and its answer is
    // posted back, so the message thread never waits on the network here.
    juce::Component::SafePointer<GettingSetupFlowView> view(this);
    DetachedThread::launch([view, fullName, age, gender] {
        const auto created = HearingTestWebClient::createTestNow(fullName, age, gender);
        // The age travels with the answer because adoptServerTest needs the value that was sent,
        // and the profile may have changed since.
        juce::MessageManager::callAsync([view, created, age] {
            if (auto* owner = view.getComponent())
                owner->completeServerCreation(created.id, age, created.error);
        });
    });
}

void GettingSetupFlowView::completeServerCreation(int id, int age, const juce::String& error)
{
    // Test ids start at 1, so 0 or a negative id means that the creation failed.
    if (id < 1)
    {
        // On the express path the failure goes to the card and can lead to the offer of a local
        // test. With express errors silenced, or off that path, a plain dialog is shown.
        if (expressPathSelected && !expressErrorsSilenced)
            failExpressPreparation(localised("setup_error_create_test_retry"), error);
        else
            showError(localised("setup_error_create_test_failed"));
        return;
    }

    if (hearingTest)
        hearingTest->setup().adoptServerTest(id, age);
    completeCreation();
}

void GettingSetupFlowView::completeLocalCreation(const juce::File& file, bool written, int localId)
{
    if (!written)
    {
        failLocalCreation(file);
        return;
    }
    createdLocalTestFiles.add(file);
    if (hearingTest)
        hearingTest->setup().adoptLocalTest(file, localId);
    completeCreation();
}

// Also called by the device submission when an existing test file cannot take the device. The file
// is stored in the member before the dialog opens, since showLocalCreationFailure and its close
// handler read it from there.
void GettingSetupFlowView::failLocalCreation(const juce::File& file)
{
    // No test exists to prepare: nothing may wait for one, and the listener is led back to where
    // a new try starts.
    localCreationFailure = file;
    startWhenPrepared = false;
    expressTestReady = false;
    if (expressPathSelected)
        pathSelectionCard.setExpressError(localised("setup_error_create_test_retry"));
    if (activeProfileForm != nullptr)
    {
        // With a refusing folder found, the form gets that folder and the command that mends it;
        // otherwise it gets just the folder the file was meant for.
        const auto refusing = folderRefusingTests(file);
        if (refusing != juce::File())
            activeProfileForm->setTestCreationFailed(
                refusing, PathText::mendCommand(refusing, StoredFile::belongsToAnotherUser(refusing)));
        else
            activeProfileForm->setTestCreationFailed(file.getParentDirectory());
    }
    showLocalCreationFailure();
}

// Finds the folder that keeps the test from being written. It climbs from the file's folder
// towards the root and stops at the first one reported as held: for /a/b/t.json it asks about
// /a/b, then /a, then /. If none is held, the answer is whatever folderInTheWay finds for the
// starting folder, and callers treat an empty file as no culprit.
juce::File GettingSetupFlowView::folderRefusingTests(const juce::File& testFile)
{
    const auto folder = testFile.getParentDirectory();
    for (auto f = folder; f.getFullPathName().isNotEmpty(); f = f.getParentDirectory())
    {
        // A hold of another kind than folder is passed over. When the hold lies within a further
        // folder, that one is returned in place of the held entry.
        if (const auto held = StoredFile::holdOf(f); held.has_value() && held->kind == StoredFile::Kind::folder)
            return held->within != juce::File() ? held->within : held->file;
        // In JUCE the parent of the root is the root itself, so its path never becomes empty and
        // the loop would not end without this check.
        if (f.getParentDirectory() == f)
            break;
    }
    return StoredFile::folderInTheWay(folder);
}

juce::String GettingSetupFlowView::localCreationFailureMessage(const juce::File& testFile, const juce::File& refusing,
                                                               bool foreign, const juce::String& mend, int dialogWidth)
{
    const auto font = TYDialogCard::messageFont(dialogWidth);
    const auto width = static_cast<float>(TYDialogCard::messageWidth(dialogWidth));
    // Breaks a path into lines by measuring each piece in the dialog's own message font, so that a
    // long path fits the message width.
    const auto lines = [&](const juce::File& path) {
        return PathText::inLines(path,
                                 [&](const juce::String& line) { return font.getStringWidthFloat(line) <= width; });
    };
    // Without a refusing folder the message names the test file itself, and the foreign flag and
    // the mending command go unused.
    if (refusing == juce::File())
        return localised("setup_error_create_local_file_failed").replace("{path}", lines(testFile));
    // As the guide tells a preset that cannot be kept: the folder, then the command on one line.
    return localised(foreign ? "setup_local_test_folder_foreign" : "setup_local_test_folder_refuses") + "\n"
           + lines(refusing) + "\n\n" + localised("setup_local_test_folder_mend") + "\n" + mend;
}

void GettingSetupFlowView::showLocalCreationFailure()
{
    juce::Component::SafePointer<GettingSetupFlowView> safe(this);
    const auto refusing = folderRefusingTests(localCreationFailure);
    const bool foreign = StoredFile::belongsToAnotherUser(refusing);
    // The width given to the dialog must be the one the message was measured with, or the path's
    // lines would break in other places.
    showErrorDialog(
        localised("setup_error_title"),
        localCreationFailureMessage(localCreationFailure, refusing, foreign, PathText::mendCommand(refusing, foreign),
                                    localFailureDialogWidth),
        [safe] {
            // Closing leads back to the profile form only while the failure still stands; a new
            // try clears localCreationFailure, and the listener then stays on the current step.
            if (safe != nullptr && safe->quickSetupActive && safe->localCreationFailure != juce::File())
                safe->showQuickStep(0);
        },
        localFailureDialogWidth, localFailureDialogHeight);
}

void GettingSetupFlowView::completeCreation()
{
    // Set before the updates below, which bring the buttons and the summary in line with the
    // created test.
    testCreated = true;
    if (activeProfileForm != nullptr)
        activeProfileForm->setTestCreationStatus(true);
    if (unifiedSearch != nullptr)
        unifiedSearch->updateSubmitButtonForTest(testCreated);
    updateFinalSubmitButtonState();
    updateCurrentSummary();
}
