/*
 * DataGrid is a QTableView over a DbfTableModel whose keyboard handling lets a person type from
 * cell to cell and row to row. keyPressEvent handles the menu key, Insert, Down on the last row,
 * Return outside an editor and the first printable key on an empty grid. moveCursor sends Tab and
 * Shift+Tab only to stop columns, wraps between rows and schedules a new row past the last field.
 * closeEditor turns a Return commit into moveOnAfterReturn. The stops come from stopsOn, bounded
 * by firstStop and lastStop.
 */
#include "dataentry/ui/data_grid.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "dataentry/ui/table_model.h"

namespace sestavan::ui {

DataGrid::DataGrid(DbfTableModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    setModel(model);
    setTabKeyNavigation(true);
    // A key typed on a cell starts editing it and replaces its value, as a spreadsheet does.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

// The last visible column; 0 when every column is hidden.
int DataGrid::lastColumn() const {
    for (int c = model_->columnCount() - 1; c >= 0; --c)
        if (!isColumnHidden(c)) return c;
    return 0;
}

bool DataGrid::stopsOn(int column) const {
    // Editability is read from row 0 only, so a column is a stop on every row or on none.
    return column != passedOver_ && !isColumnHidden(column) && (model_->flags(model_->index(0, column)) & Qt::ItemIsEditable);
}

int DataGrid::firstStop() const {
    // firstField_ is clamped into the column range: with 5 columns a first field of 7 becomes 4,
    // and an empty model gives 0.
    const int first = std::clamp(firstField_, 0, std::max(model_->columnCount() - 1, 0));
    for (int c = first; c <= lastColumn(); ++c)
        if (stopsOn(c)) return c;
    return first;
}

int DataGrid::lastStop() const {
    const int first = firstStop();
    for (int c = lastColumn(); c > first; --c)
        if (stopsOn(c)) return c;
    // With no stop after the first one, this falls back to the larger of the first stop and the
    // last visible column, e.g. first stop 2 and last visible column 6 give 6.
    return std::max(first, lastColumn());
}

bool DataGrid::startNewRow() {
    // Refused when the model locks its rows or appendRow returns a negative row.
    if (model_->rowsLocked()) return false;
    const int row = model_->appendRow();
    if (row < 0) return false;
    const QModelIndex i = model_->index(row, firstStop());
    setCurrentIndex(i);
    scrollTo(i);
    setFocus();
    return true;
}

void DataGrid::keyPressEvent(QKeyEvent* e) {
    const QModelIndex cur = currentIndex();
    if (e->key() == Qt::Key_Menu) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, visualRect(currentIndex()).center(),
                               viewport()->mapToGlobal(visualRect(currentIndex()).center()));
        contextMenuEvent(&menu);
        return;
    }
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && e->key() == Qt::Key_Insert) {
        startNewRow();
        return;
    }
    if (plain && e->key() == Qt::Key_Down && !(e->modifiers() & Qt::ShiftModifier) &&
        (model_->rowCount() == 0 || (cur.isValid() && cur.row() == model_->rowCount() - 1))) {
        startNewRow();
        return;
    }
    // While an editor is open, Return reaches the editor instead, and closeEditor does the moving.
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        moveOnAfterReturn();
        return;
    }
    // Typing into an empty grid starts its first row; the key goes into the first field.
    if (plain && model_->rowCount() == 0 && !e->text().isEmpty() && e->text().at(0).isPrint()) {
        // If the new row is refused, the key is dropped rather than passed to an empty grid.
        if (!startNewRow()) return;
    }
    QTableView::keyPressEvent(e);
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && model_->rowCount() > 0) {
        const int first = firstStop(), last = lastStop();
        if (action == MoveNext)
            for (int c = cur.column() + 1; c <= last; ++c)
                if (stopsOn(c)) return model_->index(cur.row(), c);
        if (action == MovePrevious)
            for (int c = cur.column() - 1; c >= first; --c)
                if (stopsOn(c)) return model_->index(cur.row(), c);
        if (action == MoveNext && cur.column() >= last) {
            // Past the last field: the next row's first field, or a new row after the last one.
            if (cur.row() + 1 < model_->rowCount()) return model_->index(cur.row() + 1, first);
            // The row is made on a zero-delay timer, and newRowPending_ stops a second Tab from
            // queueing another one before it runs.
            if (!model_->rowsLocked() && !newRowPending_) {
                // Not while the editor that was left is still closing: a moment later.
                newRowPending_ = true;
                QTimer::singleShot(0, this, [this] {
                    newRowPending_ = false;
                    if (startNewRow()) edit(currentIndex());
                });
            }
            // An invalid index leaves the cursor where it is until the timer's new row takes it.
            return {};
        }
        // Shift+Tab on the first stop wraps to the previous row's last stop.
        if (action == MovePrevious && cur.column() <= first && cur.row() > 0)
            return model_->index(cur.row() - 1, last);
    }
    return QTableView::moveCursor(action, modifiers);
}

void DataGrid::moveOnAfterReturn() {
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) return;
    if (returnMoves_ == ReturnMoves::Down) {
        if (cur.row() + 1 < model_->rowCount()) setCurrentIndex(model_->index(cur.row() + 1, cur.column()));
        else startNewRow();
        return;
    }
    // Reusing moveCursor means Return in NextField mode also wraps rows and starts a new row past
    // the last field.
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid()) setCurrentIndex(next);
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Return posts the cell (the delegate has committed it) and moves on; Esc and leaving stay.
    const bool returned = hint == QAbstractItemDelegate::SubmitModelCache;
    // The base view gets NoHint so it does not move the cursor itself, leaving one move, by
    // moveOnAfterReturn.
    QTableView::closeEditor(editor, returned ? QAbstractItemDelegate::NoHint : hint);
    if (returned) moveOnAfterReturn();
}

void DataGrid::contextMenuEvent(QContextMenuEvent* e) {
    if (menuActions_.isEmpty()) return;
    QMenu menu(this);
    for (QAction* a : menuActions_) {
        if (a) menu.addAction(a);
        else menu.addSeparator();
    }
    // Opened from the keyboard, the menu appears at the bottom-left corner of the current cell.
    const QPoint at = e->reason() == QContextMenuEvent::Mouse ? e->globalPos()
                                                              : viewport()->mapToGlobal(visualRect(currentIndex()).bottomLeft());
    menu.exec(at);
}

}  // namespace sestavan::ui
