// The standalone application's test driver audits the texts on screen with the text audit
// (app/snapshot/TextAuditChecks.h): its scripts' "audit NAME" step. Installed during static
// initialisation of this object (tessaly_text_audit_step), which only the application links.

#include "app/snapshot/TextAuditChecks.h"
#include "app/standalone/StandaloneTestDriver.h"

#include <iostream>

namespace
{
/** A folder named by this variable receives the picture of each window as the audit judged it,
    NAME-LANGUAGE.png (NAME-window2-LANGUAGE.png, ... for the other windows). */
constexpr const char* picturesVariable = "TESSALY_TEST_AUDIT_PICTURES";

/** Audits every window on screen, front-most first: one line per finding, "Tessaly driver: audit
    " followed by the view (NAME, and for a window other than the main one NAME-window2, ...),
    kind, component, text and bounds (x,y,w,h in its window), tab-separated; then a line with the
    counts. A script's screens are one flow: a fault an earlier screen of the run showed is named
    once, there, and here only as "Tessaly driver: again VIEW<TAB>kind<TAB>component<TAB>text<TAB>
    first on VIEW", which counts as no finding. */
int auditShowingWindows(juce::Component& mainWindow, const juce::String& name, const juce::String& language)
{
    static Snapshot::Audit::FlowFaults faultsOfTheRun;
    auto& desktop = juce::Desktop::getInstance();
    juce::Array<juce::Component*> windows;
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* top = desktop.getComponent(i); top != nullptr && top->isShowing() && !top->getBounds().isEmpty())
            windows.add(top);
    const juce::File pictures(juce::SystemStats::getEnvironmentVariable(picturesVariable, {}));
    // The main window keeps the step's own name.
    int found = 0, texts = 0, place = 1;
    for (auto* window : windows)
    {
        const auto view = window == &mainWindow ? name : name + "-window" + juce::String(++place);
        const auto result = Snapshot::Audit::auditTree(*window, view, language);
        texts += result.textsChecked;
        if (pictures.isDirectory() && result.picture.isValid())
        {
            const auto file = pictures.getChildFile(view + "-" + language + ".png");
            file.deleteFile();
            juce::FileOutputStream stream(file);
            juce::PNGImageFormat().writeImageToStream(result.picture, stream);
        }
        for (const auto& finding : result.findings)
        {
            // The same window on each screen has the same name (NAME-window2 on each): a repeat is
            // judged by its screen.
            auto onScreen = finding;
            onScreen.view = name;
            if (const auto first = faultsOfTheRun.firstShownOn(onScreen); first.isNotEmpty())
            {
                std::cout << "Tessaly driver: again " << finding.view << "\t" << finding.kind << "\t" << finding.owner
                          << "\t" << finding.text << "\tfirst on " << first << "\n";
                continue;
            }
            const auto& b = finding.bounds;
            std::cout << "Tessaly driver: audit " << finding.view << "\t" << finding.kind << "\t" << finding.owner
                      << "\t" << finding.text << "\t" << b.getX() << "," << b.getY() << "," << b.getWidth() << ","
                      << b.getHeight() << "\n";
            ++found;
        }
    }
    std::cout << "Tessaly driver: audited " << name << " (" << language << ", " << windows.size()
              << " windows): " << texts << " texts checked, " << found << " findings" << std::endl;
    return found;
}

struct Registration
{
    Registration() { StandaloneTestDriver::setAuditor(auditShowingWindows); }
};

const Registration registration;
} // namespace
