// The print dialogs and the modal preview: the selection of timetables ("Selección"), the paper of the
// lists (TFormConfImp), and the preview from which the person prints, exports a PDF or closes. The
// main window and the solution window call printTimetables / printReport for their views.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "output/report_pages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace sestavan {
struct Configuration;
struct Workspace;
}  // namespace sestavan

namespace sestavan::ui {

// "Selección": which timetables of a view, the print check boxes and the paper.
class TFormSelecImprimir : public QDialog {
    Q_OBJECT
public:
    // view: one of the six CellLayoutView values; the check boxes start from the layout's flags.
    TFormSelecImprimir(int view, const CellLayout& layout, const QStringList& departments, QWidget* parent = nullptr);
    // After OK: the choices into the options and the check boxes into the layout ("Borrador" clears the
    // colour).
    void apply(CellLayout& layout, PrintOptions& options) const;

    QCheckBox* CBHorActual;
    QSpinBox* EdDesde;
    QSpinBox* EdHasta;
    QLineEdit* EdAbrevHorarios;
    QComboBox* EdDepart;
    QCheckBox* CBBorrador;
    QCheckBox* CBColor;
    QCheckBox* CBLineas;
    QCheckBox* CBComentarios;
    QCheckBox* CBListaProf;
    QCheckBox* CBUnoSolo;
    QRadioButton* A4;
    QRadioButton* A3;
    QRadioButton* Vertical;
    QRadioButton* Horizontal;
    QPushButton* BOK;
    QPushButton* BCancelar;

private:
    bool single_ = true;    // a single-timetable view: current, comments, list and one per sheet apply
    bool teachers_ = false; // a teacher view: the department applies
};

// "Imprimir en ": paper and orientation of a list report.
class TFormConfImp : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfImp(QWidget* parent = nullptr);
    void apply(PrintOptions& options) const;

    QRadioButton* A4;
    QRadioButton* A3;
    QRadioButton* Vertical;
    QRadioButton* Horizontal;
    QPushButton* BOK;
};

// The modal preview of a document, with "Exportar PDF…" beside printing.
void previewDocument(QWidget* parent, const PrintDocument& doc);
// Stands in for the preview when set: widget tests look at the pages the preview would show.
std::function<void(const PrintDocument&)>& previewReplacement();

// The whole print of a timetable view: the selection dialog, the pages, the preview. The colour flag of
// the layout is as it was afterwards; the other check boxes keep what was chosen. currentEntity is the
// entity the view shows (-1 none).
void printTimetables(QWidget* parent, const Workspace& ws, Configuration& config, int view, int currentEntity);
// A list report: the paper dialog, then the preview. Closing the paper dialog prints nothing, except
// when portraitOnCancel is set (the connection report), which then previews on A4 in portrait.
void printReport(QWidget* parent, const Workspace& ws, const ReportTable& table, bool portraitOnCancel = false);
// The same for a report whose pages depend on the options chosen (paper, the table font it measures in).
void printReport(QWidget* parent, const Workspace& ws, const std::function<PrintDocument(const PrintOptions&)>& build,
                 bool portraitOnCancel = false);
// The incidents of the last generation ("Incidencias"), from the incidents table: the paper dialog,
// then the preview.
void printIncidents(QWidget* parent, Workspace& ws);
// The font the list reports print in: the application's table font.
PrintFont listFont();

// The texts the dialogs show for a view.
QString selectionCaption(int view);

}  // namespace sestavan::ui
