// The dialog "Carpeta de intercambio": the folder where the school-management program and the group
// organiser leave their dBASE tables and take the timetable back. The choice is kept for the next start.
#pragma once

#include <QDialog>
#include <filesystem>

class QLineEdit;
class QPushButton;

namespace sestavan {
class Host;
}

namespace sestavan::ui {

class TFormIntercambio : public QDialog {
    Q_OBJECT
public:
    TFormIntercambio(Host& host, std::filesystem::path workDir, QWidget* parent = nullptr);

    QLineEdit* EdCarpeta = nullptr;
    QPushButton* BExaminar = nullptr;
    QPushButton* BPredeterminada = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancelar = nullptr;

    void BExaminarClick();
    void BOKClick();

private:
    Host& host_;
    std::filesystem::path workDir_;
};

}  // namespace sestavan::ui
