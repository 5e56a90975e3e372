// One teacher, group or room at a time: its fields, a navigator over the table (first, ten back,
// previous, next, ten on, last, insert, delete, mark, go to the mark, find), the "Ordenar por:" buttons
// and, for teachers, the teacher's places in the assignments. The form edits the row that is current
// in the tab's grid, through the same model, so both always show the same record.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "tables/working_tables.h"

class QDataWidgetMapper;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QToolButton;

namespace sestavan {
struct Workspace;
}

namespace sestavan::ui {

class DbfTableModel;
class InputGuard;

class EntityForm : public QWidget {
    Q_OBJECT
public:
    EntityForm(Workspace& ws, Page page, DbfTableModel* model, QTableView* grid, QWidget* parent = nullptr);

    // Navigator buttons by name: "Primero", "Atras10", "Anterior", "Siguiente", "Adelante10", "Ultimo",
    // "Insertar", "Borrar", "Marcar", "IrMarca", "Buscar".
    QToolButton* navigator(const char* name) const;
    QLineEdit* edit(const char* field) const;
    QListWidget* assignmentList() const { return list_; }
    void navigate(const char* name);
    // Follows the grid's current row.
    void showCurrent();
    // With a solution open the abbreviation cannot change and no entity is added, deleted or reordered.
    void setLocked(bool locked);
    // Puts the text still being typed in a field into the table; false when the table refuses it.
    bool commitTyping();
    // Every field refuses, where it is typed, what its column cannot hold.
    void guardInput(InputGuard& guard);
    // Called after the store's order of the entities changed.
    std::function<void()> onReordered;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int currentRow() const;
    void goToRow(int row);

    Workspace& ws_;
    Page page_;
    DbfTableModel* model_;
    QTableView* grid_;
    QDataWidgetMapper* mapper_ = nullptr;
    std::vector<std::pair<std::string, QLineEdit*>> edits_;
    std::vector<QToolButton*> nav_;
    std::vector<QPushButton*> orderButtons_;
    QListWidget* list_ = nullptr;
    int markedRecord_ = -1;
    InputGuard* guard_ = nullptr;
    // A record inserted from the navigator and not yet left.
    bool inserting_ = false;
    int insertedRecord_ = -1;
};

}  // namespace sestavan::ui
