// The one document of the desktop program: it owns the Workspace (the store, its flags and paths) and
// tells every window that shows it what changed. The data window, the solution windows and the dialogs
// listen to its signals instead of calling each other; whoever changes the store through the core calls
// the matching notify function afterwards. The program owns it; windows only keep a reference.
#pragma once

#include <QObject>
#include <filesystem>
#include <memory>

#include "store/host.h"
#include "store/workspace.h"

namespace sestavan::ui {

class Document : public QObject {
    Q_OBJECT
public:
    // workDir is where the working tables, the backups and the start-up configuration live.
    Document(Host& host, std::filesystem::path workDir, QObject* parent = nullptr);
    ~Document() override;

    Workspace& workspace() { return *workspace_; }
    const Workspace& workspace() const { return *workspace_; }
    const std::filesystem::path& workDir() const { return workspace_->workDir; }

    // Calls that announce a change made through the core.
    void notifyDataChanged() { emit dataChanged(); }
    void notifySessionsChanged() { emit sessionsChanged(); }
    void notifySolutionReplaced() { emit solutionReplaced(); }
    void notifyModifiedChanged() { emit modifiedChanged(); }

signals:
    // The school's data (parameters, entities, subject lines) changed.
    void dataChanged();
    // Sessions of the loaded solution moved, were fixed, marked, placed or removed.
    void sessionsChanged();
    // A solution was generated, opened, rebuilt, recovered from a state or closed.
    void solutionReplaced();
    // The data's or the solution's modified mark changed.
    void modifiedChanged();

private:
    std::unique_ptr<Workspace> workspace_;
};

}  // namespace sestavan::ui
