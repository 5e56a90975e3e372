#include "app/ui/day_hour_names_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/qt_host.h"
#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {


// Cell editors limited to what each field holds.
class LimitedDelegate : public QStyledItemDelegate {
public:
    struct Limit {
        int maxLength;
        const char* pattern;  // validator, or null
    };
    LimitedDelegate(std::vector<Limit> limits, QObject* parent) : QStyledItemDelegate(parent), limits_(std::move(limits)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* e = new QLineEdit(parent);
        const size_t c = static_cast<size_t>(index.column());
        if (c < limits_.size()) {
            e->setMaxLength(limits_[c].maxLength);
            if (limits_[c].pattern)
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(limits_[c].pattern), e));
        }
        Q_UNUSED(option);
        return e;
    }

private:
    std::vector<Limit> limits_;
};

QLineEdit* titleEdit(QWidget* parent, const char* name, std::string_view text) {
    auto* e = new QLineEdit(qs(std::string(text)), parent);
    e->setObjectName(name);
    e->setMinimumWidth(200);
    return e;
}

}  // namespace

TFormIdioma::TFormIdioma(DayHourNames& names, bool halfHours, QWidget* parent) : QDialog(parent), names_(names) {
    setObjectName("FormIdioma");
    setWindowTitle(u("Cambio de idioma"));

    EdHorario = titleEdit(this, "EdHorario", names.title(kTitleTimetable));
    EdProf = titleEdit(this, "EdProf", names.title(kTitleTeacher));
    EdGrup = titleEdit(this, "EdGrup", names.title(kTitleGroup));
    EdAula = titleEdit(this, "EdAula", names.title(kTitleRoom));
    auto* titles = new QFormLayout;
    titles->addRow(u("Horario:"), EdHorario);
    titles->addRow(u("Profesor:"), EdProf);
    titles->addRow(u("Grupo:"), EdGrup);
    titles->addRow(u("Aula:"), EdAula);

    TablaDias = new QTableWidget(7, 1, this);
    TablaDias->setObjectName("DIAS");
    TablaDias->setHorizontalHeaderLabels({u("Texto")});
    TablaDias->setItemDelegate(new LimitedDelegate({{kNameMaxChars, nullptr}}, TablaDias));
    TablaDias->horizontalHeader()->setStretchLastSection(true);
    TablaDias->setMinimumWidth(230);

    TablaHoras = new QTableWidget(kHourNameCount, 4, this);
    TablaHoras->setObjectName("HORAS");
    TablaHoras->setHorizontalHeaderLabels({u("Nº"), u("Texto"), u("Hora (hh:mm)"), u("Duración (mmm)")});
    TablaHoras->setItemDelegate(new LimitedDelegate({{kHourNumberMaxChars, nullptr},
                                                     {kHourLabelMaxChars, nullptr},
                                                     {kStartTimeMaxChars, "^[0-9]{0,2}(:[0-9]{0,2})?$"},
                                                     {kDurationMaxChars, "^[0-9]{0,3}$"}},
                                                    TablaHoras));
    TablaHoras->verticalHeader()->setVisible(false);
    const int rowHeight = fontMetrics().height() + 8;
    TablaHoras->verticalHeader()->setDefaultSectionSize(rowHeight);
    TablaDias->verticalHeader()->setDefaultSectionSize(rowHeight);
    TablaHoras->resizeColumnsToContents();
    TablaHoras->setColumnWidth(0, 50);
    TablaHoras->setColumnWidth(1, 170);
    for (int p = 0; p < kHourNameCount; ++p) TablaHoras->setRowHidden(p, !halfHours && p % 2 != 0);

    fillTables();
    connect(TablaDias, &QTableWidget::cellChanged, this, &TFormIdioma::dayEdited);
    connect(TablaHoras, &QTableWidget::cellChanged, this, &TFormIdioma::hourEdited);

    auto* dias = new QGroupBox(u("DIAS"), this);
    (new QVBoxLayout(dias))->addWidget(TablaDias);
    auto* horas = new QGroupBox(u("HORAS"), this);
    (new QVBoxLayout(horas))->addWidget(TablaHoras);
    int tableWidth = TablaHoras->verticalHeader()->width() + 24;
    for (int c = 0; c < 4; ++c) tableWidth += TablaHoras->columnWidth(c);
    TablaHoras->setMinimumWidth(tableWidth);

    auto* left = new QVBoxLayout;
    left->addLayout(titles);
    left->addWidget(dias, 1);
    auto* tables = new QHBoxLayout;
    tables->addLayout(left);
    tables->addWidget(horas, 1);

    BOK = new QPushButton(u("OK"), this);
    BOK->setObjectName("BOK");
    BOK->setAutoDefault(false);
    connect(BOK, &QPushButton::clicked, this, &TFormIdioma::BOKClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);

    auto* main = new QVBoxLayout(this);
    main->addLayout(tables, 1);
    main->addLayout(buttons);
    resize(sizeHint().width(), 560);
}

void TFormIdioma::fillTables() {
    filling_ = true;
    for (int d = 0; d < 7; ++d) TablaDias->setItem(d, 0, new QTableWidgetItem(qs(std::string(names_.dayName(d)))));
    for (int p = 0; p < kHourNameCount; ++p) {
        const HourName& h = names_.hourNames[p];
        const std::string texts[4] = {std::string(fieldText(h.number)), std::string(fieldText(h.label)),
                                      std::string(fieldText(h.startTime)), std::string(fieldText(h.duration))};
        for (int c = 0; c < 4; ++c) TablaHoras->setItem(p, c, new QTableWidgetItem(qs(texts[c])));
    }
    filling_ = false;
}

void TFormIdioma::dayEdited(int row, int column) {
    if (filling_ || row < 0 || row >= 7 || column != 0) return;
    setField(names_.dayNames[row], cp(TablaDias->item(row, 0)->text()).substr(0, kNameMaxChars));
}

void TFormIdioma::hourEdited(int row, int column) {
    if (filling_ || row < 0 || row >= kHourNameCount) return;
    HourName& h = names_.hourNames[row];
    const std::string text = cp(TablaHoras->item(row, column)->text());
    switch (column) {
        case 0: setField(h.number, text.substr(0, kHourNumberMaxChars)); break;
        case 1: setField(h.label, text.substr(0, kHourLabelMaxChars)); break;
        case 2:
            if (!validStartTime(TablaHoras->item(row, column)->text())) {
                // The printed timetables show this time beside the hour: only a real time of day is kept.
                QMessageBox::warning(this, u("Atención"),
                                     u("La hora \"%1\" no es válida: escríbala como hh:mm, entre 00:00 y 23:59.")
                                         .arg(TablaHoras->item(row, column)->text()));
                filling_ = true;
                TablaHoras->item(row, column)->setText(qs(std::string(fieldText(h.startTime))));
                filling_ = false;
                return;
            }
            setField(h.startTime, text.substr(0, kStartTimeMaxChars));
            break;
        case 3: setField(h.duration, text.substr(0, kDurationMaxChars)); break;
        default: break;
    }
}

bool TFormIdioma::validStartTime(const QString& text) {
    if (text.trimmed().isEmpty()) return true;  // no time given
    static const QRegularExpression re("^([0-9]{1,2}):([0-9]{2})$");
    const QRegularExpressionMatch m = re.match(text.trimmed());
    return m.hasMatch() && m.captured(1).toInt() <= 23 && m.captured(2).toInt() <= 59;
}

void TFormIdioma::BOKClick() {
    setField(names_.printTitles[kTitleTimetable], cp(EdHorario->text()).substr(0, kNameMaxChars));
    setField(names_.printTitles[kTitleTeacher], cp(EdProf->text()).substr(0, kNameMaxChars));
    setField(names_.printTitles[kTitleGroup], cp(EdGrup->text()).substr(0, kNameMaxChars));
    setField(names_.printTitles[kTitleRoom], cp(EdAula->text()).substr(0, kNameMaxChars));
    accept();
}

}  // namespace sestavan::ui
