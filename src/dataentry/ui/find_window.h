// The window "Buscar": finds a text in the current column of the data window's current grid, going down
// or up from the current row, and replaces whole cells.
#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace sestavan::ui {

class TFormBuscar : public QWidget {
    Q_OBJECT
public:
    explicit TFormBuscar(QWidget* parent = nullptr);
    // The grid searched (the data window's current grid), asked for at every button.
    std::function<QTableView*()> grid;
    // Messages go through the program's host.
    std::function<void(const char*)> notFound;

    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return replace_; }
    QCheckBox* wholeCell() const { return whole_; }
    QCheckBox* ignoreCase() const { return case_; }
    QRadioButton* up() const { return up_; }
    // "&Buscar": false (and the message) when no row matches.
    bool findNext(bool quiet = false);
    // "&Reemplazar": the current cell becomes the replacement text.
    bool replaceCurrent();
    // "Reemplazar &todo": every matching row after the current one, in the chosen direction.
    int replaceAll();
    // The caption follows the current column.
    void followColumn();

private:
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QCheckBox* whole_ = nullptr;
    QCheckBox* case_ = nullptr;
    QRadioButton* down_ = nullptr;
    QRadioButton* up_ = nullptr;
};

}  // namespace sestavan::ui
