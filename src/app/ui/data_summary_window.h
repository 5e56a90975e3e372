// A plain view of the data in place of the data window: the week, the counts of every table and the
// data comment. The data window itself replaces it.
#pragma once

#include "store/ui/child_windows.h"
#include "store/workspace.h"

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace sestavan::ui {

class DataSummaryWindow : public DataWindowBase {
    Q_OBJECT
public:
    explicit DataSummaryWindow(Workspace& ws, QWidget* parent = nullptr);

    void applyMainFont(const QFont& font) override;
    void refreshActivePage() override { refresh(); }
    void showErrorList(bool show) override;
    // The summary has no lines to cut, find or edit.
    CommandState commandState(CommandId id) const override {
        return commandEntry(id).target == CommandTarget::DataWindow ? CommandState::Disabled : CommandState::Enabled;
    }
    void refresh();

    QTableWidget* counts() const { return counts_; }

private:
    Workspace& ws_;
    QLabel* week_ = nullptr;
    QTableWidget* counts_ = nullptr;
    QTableWidget* lines_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    QTableWidget* errors_ = nullptr;
};

}  // namespace sestavan::ui
