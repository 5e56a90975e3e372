#include "app/ui/data_summary_window.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/qt_host.h"
#include "store/text_encoding.h"

namespace sestavan::ui {

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

DataSummaryWindow::DataSummaryWindow(Workspace& ws, QWidget* parent) : DataWindowBase(parent), ws_(ws) {
    setObjectName("ResumenDatos");
    week_ = new QLabel(this);
    week_->setObjectName("Semana");
    week_->setTextFormat(Qt::RichText);

    counts_ = new QTableWidget(0, 2, this);
    counts_->setObjectName("Cuentas");
    counts_->setHorizontalHeaderLabels({u("Tabla"), u("Registros")});
    counts_->verticalHeader()->setVisible(false);
    counts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    counts_->setSelectionMode(QAbstractItemView::NoSelection);
    counts_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    counts_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    comment_ = new QPlainTextEdit(this);
    comment_->setObjectName("Comentario");
    comment_->setReadOnly(true);

    errors_ = new QTableWidget(0, 1, this);
    errors_->setObjectName("Errores");
    errors_->setHorizontalHeaderLabels({u("Errores")});
    errors_->horizontalHeader()->setStretchLastSection(true);
    errors_->verticalHeader()->setVisible(false);
    errors_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* tables = new QGroupBox(u("Tablas de datos"), this);
    (new QVBoxLayout(tables))->addWidget(counts_);
    auto* comment = new QGroupBox(u("Comentario de los datos"), this);
    (new QVBoxLayout(comment))->addWidget(comment_);

    auto* main = new QVBoxLayout(this);
    main->addWidget(week_);
    main->addWidget(tables, 3);
    main->addWidget(comment, 2);
    main->addWidget(errors_, 1);
    refresh();
}

void DataSummaryWindow::refresh() {
    const TimetableStore& s = ws_.store;
    const Parameters& p = s.params;
    QStringList cuts;
    for (int c : p.cuts)
        if (c > 0) cuts << QString::number(c);
    week_->setText(u("<b>%1 días de %2 horas</b> &nbsp; Cortes tras las horas: %3 &nbsp; "
                     "Horas por profesor y día: de %4 a %5%6")
                       .arg(p.days)
                       .arg(p.hoursPerDay)
                       .arg(cuts.isEmpty() ? u("ninguno") : cuts.join(", "))
                       .arg(p.minHoursPerTeacherDay)
                       .arg(p.maxHoursPerTeacherDay)
                       .arg(p.halfHours ? u(" &nbsp; Medias horas") : QString()));
    int weeklyHours = 0;
    for (int i = 0; i < s.lineCount; ++i) weeklyHours += std::atoi(std::string(fieldText(s.lines[i].hours)).c_str());
    const std::pair<const char*, int> rows[] = {
        {"Asignaturas (nombres)", s.subjectNameCount}, {"Profesores", s.teacherCount},
        {"Grupos", s.groupCount},                      {"Aulas", s.roomCount},
        {"Líneas de asignaturas", s.lineCount},        {"Horas semanales de las líneas", weeklyHours},
        {"Asignaciones de profesores", s.assignmentCount}};
    counts_->setRowCount(static_cast<int>(std::size(rows)));
    for (int r = 0; r < counts_->rowCount(); ++r) {
        counts_->setItem(r, 0, new QTableWidgetItem(u(rows[r].first)));
        auto* n = new QTableWidgetItem(QString::number(rows[r].second));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        counts_->setItem(r, 1, n);
    }
    comment_->setPlainText(qs(std::string(fieldText(s.dataComment.data(), s.dataComment.size()))));
    errors_->setRowCount(static_cast<int>(ws_.errorRows.size()));
    for (int r = 0; r < errors_->rowCount(); ++r)
        errors_->setItem(r, 0, new QTableWidgetItem(qs(ws_.errorRows[r].texto)));
}

void DataSummaryWindow::applyMainFont(const QFont& font) {
    counts_->setFont(font);
    comment_->setFont(font);
    errors_->setFont(font);
}

void DataSummaryWindow::showErrorList(bool show) { errors_->setVisible(show); }

}  // namespace sestavan::ui
