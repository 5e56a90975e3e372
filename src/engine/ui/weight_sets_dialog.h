// The dialog "Configurar generación avanzada": the weight sets of "confgen.DBF", one per row, each with a
// description and the five weights that decide which alternative of advanced generation is best. A
// navigator walks, inserts and deletes rows; the row shown is written back before moving off it and when
// the dialog closes, so nothing typed is lost.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

namespace sestavan {
class DbfView;
}

namespace sestavan::ui {

class TFormConfGenAv2 : public QDialog {
public:
    TFormConfGenAv2(DbfView& view, QWidget* parent = nullptr);

    // The navigator, also for scripted use.
    void first();
    void prior();
    void next();
    void last();
    void insertRow();
    void deleteRow();
    // Writes the row shown back into the table (nothing when nothing changed); false when the write failed.
    bool post();
    // The row shown (-1 when the table is empty).
    int row() const;

    QPlainTextEdit* DESCRIP = nullptr;
    QSpinBox *HUECOS = nullptr, *PROHIB = nullptr, *PREFER = nullptr, *ALTER = nullptr, *PONDER = nullptr;
    QToolButton *BPrimero = nullptr, *BAnterior = nullptr, *BSiguiente = nullptr, *BUltimo = nullptr,
                *BInsertar = nullptr, *BBorrar = nullptr;
    QLabel* position = nullptr;

protected:
    void done(int r) override;

private:
    void showRow();
    void moveTo(int row);
    bool changed() const;

    DbfView& view_;
    bool loading_ = false;
};

}  // namespace sestavan::ui
