// The tab "Pr/Gr/As": the subject lines as a table of one kind of entity against another, each cell
// showing the third item of the line that joins them, with a side panel that creates and edits the
// line of the active cell and drags that move a line to another cell.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <memory>

#include "dataentry/cross_table.h"
#include "store/ui/commands.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace sestavan::ui {

class CrossModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CrossModel(CrossTable& table, QObject* parent = nullptr) : QAbstractTableModel(parent), table_(table) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : table_.rows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : table_.columns(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setActive(int r, int c) { activeR_ = r, activeC_ = c; }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // Every cell may have changed its text or colours.
    void refresh() {
        if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    CrossTable& table_;
    int activeR_ = 0, activeC_ = 0;
};

class CrossPage : public QWidget {
    Q_OBJECT
public:
    explicit CrossPage(Workspace& ws, QWidget* parent = nullptr);
    ~CrossPage() override;

    CrossTable& table() { return *table_; }
    QTableView* view() const { return view_; }
    // Rebuilds the map from the store (when the tab is shown).
    void rebuild();
    // The active cell, counted from 1; 0 when none.
    int activeRow() const;
    int activeColumn() const;
    void setActiveCell(int r, int c);
    // The enabled lookup's choice: on an empty cell it makes the line once the panel is left.
    void chooseThird(const QString& abbrev);
    // What leaving a side-panel control does.
    void applyPanel();
    // Cut, copy, paste and delete on the active cell ("Cortar", "Copiar", "Pegar", "Borrar").
    bool editCommand(CommandId id);
    // Row and column kinds (the "En Filas" and "En Columnas" buttons).
    void setRowKind(CrossAxis k);
    void setColumnKind(CrossAxis k);
    // Moves the line of one cell to another (a drag between them), cells counted from 1.
    bool dropLine(int fromR, int fromC, int toR, int toC);
    QComboBox* lookup(CrossAxis k) const { return lookups_[static_cast<int>(k)]; }
    QLineEdit* field(const char* name) const;
    // Entering the tab puts the cursor in the room's lookup.
    void focusRoom();

    // Called after every change of the store's lines.
    std::function<void()> onChanged;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showActive();
    void changed();
    void fillLookups();

    Workspace& ws_;
    std::unique_ptr<CrossTable> table_;
    CrossModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QComboBox* lookups_[3] = {};
    QComboBox* room_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* level_ = nullptr;
    std::vector<QLineEdit*> edits_;
    QPushButton* rowButtons_[3] = {};
    QPushButton* columnButtons_[3] = {};
    bool filling_ = false;
    QPoint dragFrom_{-1, -1};
};

}  // namespace sestavan::ui
