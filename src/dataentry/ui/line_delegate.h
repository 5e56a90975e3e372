// The cell editors of the subject-line grids: the subject, group, teacher and room columns choose from
// lists of the tables' records (typing stays possible), the hour type and the connection level from
// their few values, and in every cell the double-quote key writes the half-hour sign.
#pragma once

#include <QStyledItemDelegate>

#include "tables/working_tables.h"

namespace sestavan::ui {

class LineCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    LineCellDelegate(WorkingTables& tables, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    WorkingTables& tables_;
};

}  // namespace sestavan::ui
