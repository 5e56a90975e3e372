// The dialog "Informe": what a placement implies (the sessions it displaces, the wishes and conditions it
// breaks), read before anything moves, with the answers the editor asks for.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "store/host.h"

class QListWidget;
class QPushButton;

namespace sestavan::ui {

class TFormInforme : public QDialog {
public:
    // text: the report's lines, one a line; offered: the answers the editor accepts (place, refuse,
    // place and generate the displaced, save a state).
    TFormInforme(const std::string& text, MessageIcon icon, Buttons offered, QWidget* parent = nullptr);
    // The answer chosen (answer::Cancel when the dialog was closed).
    int answer() const { return answer_; }

    QListWidget* lines = nullptr;
    QPushButton* BPoner = nullptr;
    QPushButton* BNoPoner = nullptr;
    QPushButton* BVerCambios = nullptr;
    QPushButton* BPonerDesplazadas = nullptr;
    QPushButton* BSalvarEstado = nullptr;

private:
    int answer_;
};

// Whether a message of the core is the placement report.
bool isPlacementReport(const std::string& title);

// What "Ver cambios" opens: the graphical view of the operation being reported, told which of its
// answers the report can take (place; place and generate the displaced). It answers as the view does (1
// place, 2 do not place, 3 stop, 6 place and generate). The program sets it once its solution is on
// screen; without it the button stays disabled.
using ReportChangeView = std::function<int(QWidget* parent, bool canPlace, bool canPlaceDisplaced)>;
void setReportChangeView(ReportChangeView view);

}  // namespace sestavan::ui
