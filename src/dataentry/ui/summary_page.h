// The tab "Resumen de pref.": for every hour and half of the week, how many of the chosen subject lines,
// teachers, groups or rooms are available then and how many are not.
#pragma once

#include <QWidget>
#include <optional>

#include "store/workspace.h"

class QLineEdit;
class QTableWidget;

namespace sestavan::ui {

class SummaryPage : public QWidget {
    Q_OBJECT
public:
    explicit SummaryPage(Workspace& ws, QWidget* parent = nullptr);
    // Kind 0 subject lines, 1 groups, 2 teachers, 3 rooms (the buttons under "Preferencias de:").
    void count(std::optional<EntityKind> kind);
    QTableWidget* result() const { return result_; }
    QLineEdit* filter(int i) const { return filters_[i]; }  // subject, teacher, group, room

private:
    Workspace& ws_;
    QLineEdit* filters_[4] = {};
    QTableWidget* result_ = nullptr;
};

}  // namespace sestavan::ui
