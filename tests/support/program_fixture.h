// The desktop program started headless for a widget test: a scripted Host, a working folder of the test's
// own given to the document, and the main window on it. Tests of a window derive from it, start the
// program in SetUp and add their window factories.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ui/composition.h"
#include "app/ui/main_form.h"
#include "store/ui/document.h"
#include "store/scripted_host.h"
#include "support/temp_folder.h"

namespace sestavan::test {

struct ProgramFixture : ::testing::Test {
    ScriptedHost host;
    std::unique_ptr<TempFolder> folder;
    std::filesystem::path dir;
    std::unique_ptr<ui::Document> document;
    std::unique_ptr<ui::TMainForm> form;
    // The start page the program shows, once composeProgram has made it.
    ui::StartPage* startPage = nullptr;

    // A new working folder (entered when the test opens files by relative names) and the program on it.
    void startProgram(const std::string& folderPrefix, TempFolder::Enter enter = TempFolder::Enter::No) {
        folder = std::make_unique<TempFolder>(folderPrefix, enter);
        dir = folder->path();
        openProgram();
    }
    // The program on the current working folder, as a new start would find it.
    void openProgram() {
        document = std::make_unique<ui::Document>(host, dir);
        form = std::make_unique<ui::TMainForm>(*document);
    }
    // Every window and its wiring, as the program's entry gives them to the main window.
    void composeProgram(const ui::ProgramWindows& windows = {}) { startPage = ui::composeMainWindow(*form, windows); }
    void closeProgram() {
        startPage = nullptr;
        form.reset();
        document.reset();
    }
    void TearDown() override {
        closeProgram();
        folder.reset();
    }
    Workspace& ws() { return form->workspace(); }
};

}  // namespace sestavan::test
