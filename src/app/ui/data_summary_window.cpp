#include "app/ui/data_summary_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/qt_host.h"
#include "store/occupancy_grid.h"
#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {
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

    lines_ = new QTableWidget(0, 7, this);
    lines_->setObjectName("Lineas");
    lines_->setHorizontalHeaderLabels({u("Asig."), u("Grupo"), u("Prof."), u("Aula"), u("Horas"), u("Sesiones"), u("Conexión")});
    lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lines_->horizontalHeader()->setStretchLastSection(true);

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
    auto* lines = new QGroupBox(u("Líneas de asignaturas"), this);
    (new QVBoxLayout(lines))->addWidget(lines_);

    auto* left = new QVBoxLayout;
    left->addWidget(tables, 3);
    left->addWidget(comment, 2);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addWidget(lines, 3);
    auto* main = new QVBoxLayout(this);
    main->addWidget(week_);
    main->addLayout(body, 4);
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
    // Until the solution window exists, the loaded solution's figures stand here.
    if (p.solutionLoaded) {
        int placed = 0, unplaced = 0, gaps = 0;
        for (int i = 0; i <= s.lastSessionIndex && i < static_cast<int>(s.sessions.size()); ++i) {
            const Session& ses = s.sessions[static_cast<size_t>(i)];
            if (ses.line < 0) continue;
            ++(ses.slot >= 0 ? placed : unplaced);
        }
        for (int t = 0; t < s.teacherCount; ++t) gaps += countGaps(s, s.teachers, t).gaps;
        week_->setText(week_->text() + u("<br><b>Solución:</b> %1 sesiones colocadas, %2 sin colocar; "
                                         "%3 medias horas libres entre clases de los profesores")
                                           .arg(placed)
                                           .arg(unplaced)
                                           .arg(gaps));
    }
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
    lines_->setRowCount(s.lineCount);
    for (int i = 0; i < s.lineCount; ++i) {
        const SubjectLine& l = s.lines[i];
        const std::string texts[7] = {std::string(fieldText(l.subject)), std::string(fieldText(l.group)),
                                      std::string(fieldText(l.teacher)), std::string(fieldText(l.room)),
                                      std::string(fieldText(l.hours)), std::string(fieldText(l.sessions)),
                                      l.connection >= 1 && l.connection <= 999 ? std::to_string(l.connection)
                                      : l.flexConnection >= 1 && l.flexConnection <= 999
                                          ? "Flex " + std::to_string(l.flexConnection)
                                          : std::string()};
        for (int c = 0; c < 7; ++c) lines_->setItem(i, c, new QTableWidgetItem(qs(texts[c])));
    }
    lines_->resizeColumnsToContents();
    comment_->setPlainText(qs(std::string(fieldText(s.dataComment.data(), s.dataComment.size()))));
    errors_->setRowCount(static_cast<int>(ws_.errorRows.size()));
    for (int r = 0; r < errors_->rowCount(); ++r)
        errors_->setItem(r, 0, new QTableWidgetItem(qs(ws_.errorRows[r].texto)));
}

void DataSummaryWindow::applyMainFont(const QFont& font) {
    counts_->setFont(font);
    lines_->setFont(font);
    const int row = QFontMetrics(font).height() + 6;
    counts_->verticalHeader()->setDefaultSectionSize(row);
    lines_->verticalHeader()->setDefaultSectionSize(row);
    comment_->setFont(font);
    errors_->setFont(font);
}

void DataSummaryWindow::showErrorList(bool show) { errors_->setVisible(show); }

}  // namespace sestavan::ui
