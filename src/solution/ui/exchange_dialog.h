// "Intercambiar": the request of an exchange, either of two bands of days and hours ("Días y horas") or of
// the teachers of two subjects ("Profesores").
#pragma once

#include <QDialog>

#include "solution/solution_editor.h"

class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace sestavan::ui {

class TFormIntercambiar : public QDialog {
    Q_OBJECT
public:
    // The filters start as given (the kind shown in the window carries its entity's code).
    TFormIntercambiar(const ExchangeRequest& start, int days, QWidget* parent = nullptr);
    // The request as the dialog holds it; days and hours are the spin values less one (-1 the whole band).
    ExchangeRequest request() const;

private:
    QTabWidget* tabs_ = nullptr;
    QSpinBox* day1_ = nullptr;
    QSpinBox* hour1_ = nullptr;
    QSpinBox* day2_ = nullptr;
    QSpinBox* hour2_ = nullptr;
    QLineEdit* teacherFilter_ = nullptr;
    QLineEdit* groupFilter_ = nullptr;
    QLineEdit* roomFilter_ = nullptr;
    QLineEdit* fields_[6] = {};
};

}  // namespace sestavan::ui
