#include "output/ui/print_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "files/config_file.h"
#include "output/cell_texts.h"
#include "output/report_pages.h"
#include "output/ui/page_renderer.h"
#include "store/text_encoding.h"
#include "store/workspace.h"
#include "tables/working_tables.h"
#include "store/ui/selection_fields.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {
QString fromCp(std::string_view cp1252) { return QString::fromStdString(toUtf8(cp1252)); }
std::string toCp(const QString& s) { return fromUtf8(s.trimmed().toStdString()); }


// "Tamaño de papel"/"Orientación" pairs, reset to A4 and portrait each time.
QGroupBox* choice(QWidget* parent, const char* name, const char* title, const char* first, const char* second,
                  QRadioButton*& a, QRadioButton*& b) {
    auto* box = new QGroupBox(u(title), parent);
    box->setObjectName(name);
    a = new QRadioButton(u(first), box);
    a->setObjectName(first);
    b = new QRadioButton(u(second), box);
    b->setObjectName(second);
    a->setChecked(true);
    auto* l = new QVBoxLayout(box);
    l->addWidget(a);
    l->addWidget(b);
    return box;
}
}  // namespace

QString selectionCaption(int view) {
    switch (view) {
        case kViewTeacher: return u("Selección de horarios de profesores");
        case kViewGroup: return u("Selección de horarios de grupos");
        case kViewRoom: return u("Selección de horarios de aulas");
        case kViewTeachers: return u("Selección de horarios de profesores por días");
        case kViewGroups: return u("Selección de horarios de grupos por días");
        case kViewRooms: return u("Selección de horarios de aulas por días");
        default: return u("Selección");
    }
}

TFormSelecImprimir::TFormSelecImprimir(int view, const CellLayout& layout, const QStringList& departments,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName("FormSelecImprimir");
    setWindowTitle(selectionCaption(view));
    single_ = view % 2 == 0;
    teachers_ = view == kViewTeacher || view == kViewTeachers;
    const bool single = single_, teachers = teachers_;

    const SelectionFields fields(this, "Imprimir solo horario actual", departments, teachers);
    CBHorActual = fields.current;
    CBHorActual->setVisible(single);
    EdDesde = fields.from;
    EdHasta = fields.to;
    EdAbrevHorarios = fields.abbrevs;
    EdDepart = fields.department;

    CBBorrador = checkBox(this, "CBBorrador", "Borrador", layout.roughPrint);
    CBColor = checkBox(this, "CBColor", "Imprimir en color", layout.inColour);
    CBLineas = checkBox(this, "CBLineas", "Dibujar líneas", layout.drawLines);
    CBComentarios = checkBox(this, "CBComentarios", "Añadir comentarios", layout.withComments);
    CBListaProf = checkBox(this, "CBListaProf", "Añadir lista de asignaturas", layout.teacherList);
    CBUnoSolo = checkBox(this, "CBUnoSolo", "Un solo horario en cada hoja", layout.onePerPage);
    for (QCheckBox* c : {CBComentarios, CBListaProf, CBUnoSolo}) c->setVisible(single);

    auto* boxes = new QVBoxLayout;
    for (QCheckBox* c : {CBBorrador, CBColor, CBLineas, CBComentarios, CBListaProf, CBUnoSolo}) boxes->addWidget(c);
    auto* paper = new QVBoxLayout;
    paper->addWidget(choice(this, "PapelRG", "Tamaño de papel", "A4", "A3", A4, A3));
    paper->addWidget(choice(this, "OrientaRG", "Orientación", "Vertical", "Horizontal", Vertical, Horizontal));
    auto* middle = new QHBoxLayout;
    middle->addLayout(boxes, 1);
    middle->addLayout(paper);

    auto* all = new QVBoxLayout(this);
    fields.addTo(all, this);
    all->addLayout(middle);
    all->addLayout(okCancelRow(this, BOK, BCancelar));
}

void TFormSelecImprimir::apply(CellLayout& layout, PrintOptions& options) const {
    TimetableSelection& s = options.selection;
    s.onlyCurrent = single_ && CBHorActual->isChecked();
    SelectionFields::read(s, EdDesde, EdHasta, EdDepart);
    s.abbrevList = toCp(EdAbrevHorarios->text());
    layout.roughPrint = CBBorrador->isChecked();
    layout.inColour = CBColor->isChecked() && !CBBorrador->isChecked();
    layout.drawLines = CBLineas->isChecked();
    layout.withComments = CBComentarios->isChecked();
    layout.teacherList = CBListaProf->isChecked();
    layout.onePerPage = CBUnoSolo->isChecked();
    options.paper = A3->isChecked() ? Paper::A3 : Paper::A4;
    options.landscape = Horizontal->isChecked();
}

TFormConfImp::TFormConfImp(QWidget* parent) : QDialog(parent) {
    setObjectName("FormConfImp");
    setWindowTitle(u("Imprimir en "));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    BOK = new QPushButton(u("&OK"), this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(choice(this, "PapelRG", "Tamaño de hoja", "A4", "A3", A4, A3));
    row->addWidget(choice(this, "OrientaRG", "Orientación", "Vertical", "Horizontal", Vertical, Horizontal));
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    all->addLayout(buttons);
}

void TFormConfImp::apply(PrintOptions& options) const {
    options.paper = A3->isChecked() ? Paper::A3 : Paper::A4;
    options.landscape = Horizontal->isChecked();
}

std::function<void(const PrintDocument&)>& previewReplacement() {
    static std::function<void(const PrintDocument&)> replacement;
    return replacement;
}

void previewDocument(QWidget* parent, const PrintDocument& doc) {
    if (const auto& replacement = previewReplacement()) {
        replacement(doc);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUpDevice(printer, doc);
    printer.setFullPage(true);
    printer.setDocName(fromCp(doc.title));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName("VistaPrevia");
    preview.setWindowTitle(fromCp(doc.title));
    preview.resize(1100, 760);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&doc](QPrinter* p) {
        QPainter painter;
        if (!painter.begin(p)) return;
        const double scale = p->resolution() / 96.0;
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            if (i > 0) p->newPage();
            paintPage(painter, doc, i, scale);
        }
    });
    if (QToolBar* bar = preview.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* pdf = bar->addAction(u("Exportar PDF…"));
        pdf->setObjectName("ExportarPDF");
        QObject::connect(pdf, &QAction::triggered, &preview, [&preview, &doc] {
            QString path = QFileDialog::getSaveFileName(&preview, u("Exportar PDF"), QString(), u("PDF (*.pdf)"));
            if (path.isEmpty()) return;
            if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
            const QString error = writePdf(doc, path);
            if (!error.isEmpty()) QMessageBox::warning(&preview, u("Atención"), error);
        });
    }
    preview.exec();
}

namespace {
PrintOptions baseOptions(const Workspace& ws) {
    PrintOptions o;
    o.schoolName = schoolNameOf(ws.store);
    o.dateTime = QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm").toStdString();
    return o;
}
}  // namespace

void printTimetables(QWidget* parent, const Workspace& ws, Configuration& config, int view, int currentEntity) {
    if (view < 0 || view >= kCellLayoutCount) return;
    CellLayout& layout = config.layouts[static_cast<size_t>(view)];
    const EntityKind kind = kCellLayoutViews[static_cast<size_t>(view)].entity;
    QStringList departments;
    if (kind == EntityKind::Teacher) {
        std::set<std::string> seen;
        for (int t = 0; t < ws.store.teacherCount; ++t) {
            const std::string d(fieldText(ws.store.teachers[static_cast<size_t>(t)].department(), 41));
            if (!d.empty() && seen.insert(d).second) departments << fromCp(d);
        }
    }
    TFormSelecImprimir dialog(view, layout, departments, parent);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintOptions options = baseOptions(ws);
    const uint8_t colour = layout.inColour;
    dialog.apply(layout, options);
    if (currentEntity >= 0 && currentEntity < entityCount(ws.store, kind))
        options.selection.currentAbbrev = fieldText(entityTable(ws.store, kind)[static_cast<size_t>(currentEntity)].abbrev);
    if (layout.withComments) options.comment = entityComments(ws, kind);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintDocument doc = view % 2 == 0 ? buildSingleTimetables(ws.store, config.names, layout, kind, options)
                                            : buildOverview(ws.store, config.names, layout, kind, options);
    QApplication::restoreOverrideCursor();
    if (doc.pages.empty())
        QMessageBox::information(parent, u("Información"), u("Ningún horario coincide con la selección."));
    else
        previewDocument(parent, doc);
    // Printing never changes how the screen shows colours.
    layout.inColour = colour;
}

void printReport(QWidget* parent, const Workspace& ws, const ReportTable& table, bool portraitOnCancel) {
    printReport(parent, ws, [&table](const PrintOptions& o) { return buildReport(table, o); }, portraitOnCancel);
}

void printReport(QWidget* parent, const Workspace& ws, const std::function<PrintDocument(const PrintOptions&)>& build,
                 bool portraitOnCancel) {
    TFormConfImp dialog(parent);
    PrintOptions options = baseOptions(ws);
    if (dialog.exec() == QDialog::Accepted)
        dialog.apply(options);
    else if (!portraitOnCancel)
        return;
    options.listFont = listFont();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintDocument doc = build(options);
    QApplication::restoreOverrideCursor();
    previewDocument(parent, doc);
}

PrintFont listFont() {
    // The application's table font, as the grids show it.
    const QFont f = QApplication::font();
    PrintFont p;
    if (!f.family().isEmpty()) p.face = fromUtf8(f.family().toStdString());
    if (f.pointSizeF() > 0) p.points = std::clamp(f.pointSizeF(), 6.0, 14.0);
    return p;
}

void printIncidents(QWidget* parent, Workspace& ws) {
    if (!ws.tables || !ws.tables->table(TableId::Inciden).isOpen()) return;
    DbfView& view = ws.tables->view(TableId::Inciden);
    printReport(parent, ws, [&view](const PrintOptions& o) {
        return buildReport(tableListReport(view, tableListTitle(TableId::Inciden), {{"TEXTO", "Advertencias", 100}}, o), o);
    });
}

}  // namespace sestavan::ui
