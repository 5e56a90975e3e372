#include "app/ui/generation_entry.h"

#include "app/ui/main_form.h"
#include "engine/ui/generation_window.h"
#include "output/ui/print_dialogs.h"
#include "engine/ui/changes_dialogs.h"
#include "solution/ui/dialog_report.h"
#include "solution/ui/solution_window.h"
#include "store/ui/document.h"

namespace sestavan::ui {

namespace {

void runInWindow(TMainForm& form, RunMode mode) {
    GenerationHooks hooks;
    hooks.saveSolution = [&form] { return form.saveSolutionNow(); };
    hooks.saveState = [&form] { form.document().saveState(); };
    hooks.afterRun = [&form] { form.refreshAfterGeneration(); };
    hooks.printIncidents = [&form](QWidget* parent) { printIncidents(parent, form.workspace()); };
    // The run is one step of the undo history, recorded by whoever started it: the history before it
    // stays.
    const TMarcoSoluc::GenerationRun running;
    startGeneration(form.workspace(), mode, &form, hooks);
}

}  // namespace

void connectGenerationEntryPoints(TMainForm& form) {
    form.setGenerationRunner([&form](const QString& name) {
        const auto mode = runModeFromName(name.toStdString());
        if (mode) TMarcoSoluc::runGenerationStep([&form, m = *mode] { runInWindow(form, m); });
    });
    form.setCompletionRunner([&form] {
        // The completion is a run like the others: one step of the undo history.
        TMarcoSoluc::runGenerationStep([&form] {
            if (completeWithProgress(form.workspace(), &form)) form.refreshAfterGeneration();
        });
    });
    form.setSolutionWindowFactory([](TMainForm& f) {
        auto* window = new TMarcoSoluc(f);
        SolutionEditor& editor = window->editor();
        editor.runGenerationMode = [&f](RunMode mode) { runInWindow(f, mode); };
        editor.placeDisplacedByGeneration = [&f] { runInWindow(f, RunMode::PlaceDisplaced); };
        return window;
    });
    setReportChangeView([&form](QWidget* parent, bool canPlace, bool canPlaceDisplaced) {
        return showChanges(form.workspace(), ChangeSource::Operation, parent, canPlace, canPlaceDisplaced);
    });
}

}  // namespace sestavan::ui
