// The dialog "Filtrar asignaturas": conditions on the subject lines' fields; a line shows when it meets
// every condition with a value.
#pragma once

#include <QDialog>
#include <vector>

#include "dataentry/ui/table_model.h"
#include "tables/dbf_view.h"

class QTableWidget;

namespace sestavan::ui {

class TFiltroAsig : public QDialog {
    Q_OBJECT
public:
    TFiltroAsig(const std::vector<GridColumn>& columns, const std::vector<FieldCondition>& current,
                QWidget* parent = nullptr);
    std::vector<FieldCondition> conditions() const;
    QTableWidget* table() const { return table_; }

private:
    std::vector<GridColumn> columns_;
    QTableWidget* table_ = nullptr;
};

}  // namespace sestavan::ui
