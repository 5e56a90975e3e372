#include "dataentry/ui/summary_page.h"

#include <algorithm>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "store/ui/qt_text.h"
#include "files/config_file.h"
#include "store/notations.h"

namespace sestavan::ui {

SummaryPage::SummaryPage(Workspace& ws, QWidget* parent) : QWidget(parent), ws_(ws) {
    setObjectName("TabResumenPref");
    auto* filters = new QFormLayout;
    const char* captions[4] = {"Asig:", "Profesor:", "Grupo:", "Aula:"};
    for (int i = 0; i < 4; ++i) {
        filters_[i] = new QLineEdit(QStringLiteral("*"));
        filters_[i]->setMaximumWidth(filters_[i]->fontMetrics().horizontalAdvance("OOOOOOOO") + 12);
        filters->addRow(QString::fromUtf8(captions[i]), filters_[i]);
    }
    auto* kinds = new QGroupBox(QStringLiteral("Preferencias de:"));
    auto* kl = new QVBoxLayout(kinds);
    // Button order as shown; the kind each counts (none: the subject lines).
    const std::pair<const char*, std::optional<EntityKind>> buttons[4] = {
        {"Asignaturas", std::nullopt}, {"Profesores", EntityKind::Teacher}, {"Grupos", EntityKind::Group}, {"Aulas", EntityKind::Room}};
    for (const auto& [caption, kind] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromUtf8(caption));
        connect(b, &QPushButton::clicked, this, [this, k = kind] { count(k); });
        kl->addWidget(b);
    }
    auto* side = new QVBoxLayout;
    side->addLayout(filters);
    side->addWidget(kinds);
    side->addStretch();

    result_ = new QTableWidget;
    result_->setObjectName("ResumenPref");
    result_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    result_->horizontalHeader()->hide();
    result_->verticalHeader()->hide();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(result_, 1);
}

void SummaryPage::count(std::optional<EntityKind> kind) {
    const Parameters& p = ws_.store.params;
    ws_.ui().setBusy(true);
    ws_.ui().setStatus(0, " - Un momento ");
    std::vector<HourCounts> counts;
    availabilitySummary(ws_.store, ws_.ui(), cp(filters_[0]->text().trimmed()), cp(filters_[2]->text().trimmed()),
                        cp(filters_[1]->text().trimmed()), cp(filters_[3]->text().trimmed()), kind, counts);
    ws_.ui().setStatus(0, "");
    ws_.ui().setBusy(false);

    // One column of headings, then two per day; rows: day names, halves, marks, then one per hour.
    const DayHourNames defaults;
    const DayHourNames& names = ws_.configuration ? ws_.configuration->names : defaults;
    result_->clear();
    result_->setColumnCount(1 + 2 * p.days);
    result_->setRowCount(3 + p.hoursPerDay);
    // As wide as a count, and as the longest day name, so no day is cut ("MIÉRCOLES").
    int width = result_->fontMetrics().horizontalAdvance("O0000000") + 8;
    if (!p.halfHours)
        for (int d = 0; d < p.days; ++d)
            width = std::max(width, result_->fontMetrics().horizontalAdvance(qs(std::string(names.dayName(d)))) + 12);
    result_->clearSpans();
    auto put = [this](int r, int c, const QString& t) {
        auto* it = new QTableWidgetItem(t);
        it->setTextAlignment(Qt::AlignCenter);
        result_->setItem(r, c, it);
    };
    put(1, 0, QStringLiteral("Hora"));
    for (int c = 0; c < result_->columnCount(); ++c) {
        result_->setColumnWidth(c, width);
        put(2, c, QStringLiteral(".p/xz"));
        if (c > 0) result_->setColumnHidden(c, p.halfHours == 0 && (c - 1) % 2 == 1);
    }
    for (int d = 0; d < p.days; ++d) {
        put(0, 1 + 2 * d, qs(std::string(names.dayName(d))));
        if (p.halfHours) {
            // With half hours the day's name runs over both its columns.
            result_->setSpan(0, 1 + 2 * d, 1, 2);
            put(1, 1 + 2 * d, QString::fromUtf8("1ª Mitad"));
            put(1, 2 + 2 * d, QString::fromUtf8("2ª Mitad"));
        }
    }
    for (int h = 0; h < p.hoursPerDay; ++h) {
        put(3 + h, 0, QString::asprintf("%2d", h + 1));
        for (int d = 0; d < p.days; ++d) {
            const size_t i = static_cast<size_t>(d * p.hoursPerDay + h);
            if (i >= counts.size()) continue;
            const HourCounts& k = counts[i];
            put(3 + h, 1 + 2 * d, QStringLiteral("%1/%2").arg(k[0]).arg(k[1]));
            put(3 + h, 2 + 2 * d, QStringLiteral("%1/%2").arg(k[2]).arg(k[3]));
        }
    }
}

}  // namespace sestavan::ui
