// A grid of the data window that can be typed through as a spreadsheet: after Return or Tab posts a
// cell the cursor stays in the grid and moves on (Tab to the next field, Shift+Tab back, Return down
// or to the next field as the timetabler chooses); typing into an empty grid, Insert, Down past the
// last row or Tab past the last field starts a new row with the cursor in its first field; the right
// button and the menu key show the editing commands.
#pragma once

#include <QList>
#include <QTableView>
#include <functional>

class QAction;

namespace sestavan::ui {

class DbfTableModel;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    enum class ReturnMoves { Down, NextField };

    explicit DataGrid(DbfTableModel* model, QWidget* parent = nullptr);
    DbfTableModel* dataModel() const { return model_; }

    // The column a new row starts in and a row is typed from (the first one the timetabler types:
    // the abbreviation, the subject).
    void setFirstField(int column) { firstField_ = column; }
    int firstField() const { return firstField_; }
    // A field Tab passes over although it takes edits: one a new row gets by itself from the page it is
    // typed on (the teacher of the lines typed on a teacher's page); -1 for none.
    void setPassedOver(int column) { passedOver_ = column; }
    void setReturnMoves(ReturnMoves m) { returnMoves_ = m; }
    ReturnMoves returnMoves() const { return returnMoves_; }
    // The commands of the pop-up menu (null entries are separators).
    void setMenuActions(QList<QAction*> actions) { menuActions_ = std::move(actions); }

    // A new row through the table's rules with the cursor in its first field; false when refused.
    bool startNewRow();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // Where Return leaves the cursor: the next field or the row below, a new row past the last one.
    void moveOnAfterReturn();
    int lastColumn() const;
    // Tab stops only on fields that take what is typed and are not passed over: a key column locked while
    // a solution is open, or filled by itself, is passed over on every page alike.
    bool stopsOn(int column) const;
    // The first and the last field Tab stops on in a row (firstField_ and lastColumn() when none does).
    int firstStop() const;
    int lastStop() const;

    DbfTableModel* model_;
    int firstField_ = 0;
    int passedOver_ = -1;
    ReturnMoves returnMoves_ = ReturnMoves::NextField;
    QList<QAction*> menuActions_;
    bool newRowPending_ = false;
};

}  // namespace sestavan::ui
