// The cell editors of the data window's grids. The subject, group, teacher and room columns choose from
// lists of the tables' records: typing replaces the old value and completes from the school's codes,
// Esc gives the old value back. The hour type and the connection level choose from their few values.
// Every editor refuses, where it is typed, what its field cannot hold, and in the fields that take
// half hours the double-quote key writes the half-hour sign.
#pragma once

#include <QStyledItemDelegate>

#include "tables/working_tables.h"

namespace sestavan::ui {

class InputGuard;

class LineCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    LineCellDelegate(WorkingTables& tables, InputGuard& guard, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    WorkingTables& tables_;
    InputGuard& guard_;
};

}  // namespace sestavan::ui
