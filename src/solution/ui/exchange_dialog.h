// "Intercambiar": the request of an exchange, either of two bands of days and hours ("Días y horas") or of
// the teachers of two subjects ("Profesores").
#pragma once

#include <QDialog>

#include "solution/solution_editor.h"

class QComboBox;
class QSpinBox;
class QTabWidget;

namespace sestavan::ui {

class TFormIntercambiar : public QDialog {
    Q_OBJECT
public:
    // The filters start as given (the kind shown in the window carries its entity's code). With the store,
    // every field offers the codes it takes (teachers, groups, rooms, subject names) to pick from.
    TFormIntercambiar(const ExchangeRequest& start, int days, QWidget* parent = nullptr);
    TFormIntercambiar(const ExchangeRequest& start, const TimetableStore& store, QWidget* parent = nullptr);
    // The request as the dialog holds it; days and hours are the spin values less one (-1 the whole band).
    ExchangeRequest request() const;

    // The two tabs, the band spins, the filters and the six fields of the teacher exchange (subject,
    // group, teacher of the first line, then of the second).
    QTabWidget* tabs() const { return tabs_; }
    QSpinBox* spin(int i) const { return i == 0 ? day1_ : i == 1 ? hour1_ : i == 2 ? day2_ : hour2_; }
    QComboBox* filter(int i) const { return i == 0 ? teacherFilter_ : i == 1 ? groupFilter_ : roomFilter_; }
    QComboBox* field(int i) const { return fields_[i]; }

private:
    void build(const ExchangeRequest& start, int days, const TimetableStore* store);

    QTabWidget* tabs_ = nullptr;
    QSpinBox* day1_ = nullptr;
    QSpinBox* hour1_ = nullptr;
    QSpinBox* day2_ = nullptr;
    QSpinBox* hour2_ = nullptr;
    QComboBox* teacherFilter_ = nullptr;
    QComboBox* groupFilter_ = nullptr;
    QComboBox* roomFilter_ = nullptr;
    QComboBox* fields_[6] = {};
};

}  // namespace sestavan::ui
