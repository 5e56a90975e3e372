#include "dataentry/ui/find_window.h"

#include <algorithm>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "store/ui/qt_text.h"
#include "dataentry/find_replace.h"
#include "dataentry/ui/table_model.h"

namespace sestavan::ui {

TFormBuscar::TFormBuscar(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("TFormBuscar");
    setWindowTitle(QStringLiteral("Buscar "));
    auto* form = new QFormLayout;
    find_ = new QLineEdit;
    replace_ = new QLineEdit;
    form->addRow(QStringLiteral("Buscar:"), find_);
    form->addRow(QStringLiteral("Reemplazar:"), replace_);
    whole_ = new QCheckBox(QStringLiteral("Palabra completa"));
    case_ = new QCheckBox(QString::fromUtf8("Mayúsculas o minúsculas"));
    case_->setChecked(true);
    auto* dir = new QGroupBox(QString::fromUtf8("Dirección"));
    auto* dl = new QHBoxLayout(dir);
    down_ = new QRadioButton(QStringLiteral("Abajo"));
    up_ = new QRadioButton(QStringLiteral("Arriba"));
    down_->setChecked(true);
    dl->addWidget(down_);
    dl->addWidget(up_);
    auto* buttons = new QHBoxLayout;
    auto* bFind = new QPushButton(QStringLiteral("&Buscar"));
    auto* bReplace = new QPushButton(QStringLiteral("&Reemplazar"));
    auto* bAll = new QPushButton(QStringLiteral("Reemplazar &todo"));
    connect(bFind, &QPushButton::clicked, this, [this] { findNext(); });
    connect(bReplace, &QPushButton::clicked, this, [this] { replaceCurrent(); });
    connect(bAll, &QPushButton::clicked, this, [this] { replaceAll(); });
    for (QPushButton* b : {bFind, bReplace, bAll}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(whole_);
    layout->addWidget(case_);
    layout->addWidget(dir);
    layout->addLayout(buttons);
}

void TFormBuscar::followColumn() {
    QTableView* g = grid ? grid() : nullptr;
    QString title;
    if (g && g->currentIndex().isValid())
        title = g->model()->headerData(g->currentIndex().column(), Qt::Horizontal, Qt::DisplayRole).toString();
    setWindowTitle(QStringLiteral("Buscar ") + title.replace('\n', ' '));
    // Wide enough for its caption to be read whole.
    setMinimumWidth(std::max(minimumSizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) + 140));
}

bool TFormBuscar::findNext(bool quiet) {
    QTableView* g = grid ? grid() : nullptr;
    auto* m = g ? qobject_cast<DbfTableModel*>(g->model()) : nullptr;
    if (!m) return false;
    followColumn();
    const QModelIndex cur = g->currentIndex();
    const int column = cur.isValid() ? cur.column() : 0;
    FindOptions o;
    o.text = cp(find_->text());
    o.wholeCell = whole_->isChecked();
    o.ignoreCase = case_->isChecked();
    o.down = !up_->isChecked();
    const int field = m->view().table().fieldIndex(m->columns()[static_cast<size_t>(column)].field);
    const int row = findRow(m->view(), field, cur.isValid() ? cur.row() : -1, o);
    if (row < 0) {
        if (!quiet && notFound) notFound("Se ha llegado al final de la lista");
        return false;
    }
    g->setCurrentIndex(m->index(row, column));
    g->scrollTo(m->index(row, column));
    return true;
}

bool TFormBuscar::replaceCurrent() {
    QTableView* g = grid ? grid() : nullptr;
    if (!g || !g->currentIndex().isValid()) return false;
    const QModelIndex cur = g->currentIndex();
    const int rec = qobject_cast<DbfTableModel*>(g->model()) ? qobject_cast<DbfTableModel*>(g->model())->view().recordAt(cur.row()) : -1;
    const bool ok = g->model()->setData(cur, replace_->text(), Qt::EditRole);
    // The row may move when its key changed: the cursor follows it.
    if (auto* m = qobject_cast<DbfTableModel*>(g->model()); m && rec >= 0 && m->view().rowOf(rec) >= 0)
        g->setCurrentIndex(m->index(m->view().rowOf(rec), cur.column()));
    return ok;
}

int TFormBuscar::replaceAll() {
    int n = 0;
    QTableView* g = grid ? grid() : nullptr;
    // Each row is replaced at most once even when a changed key moves it.
    const int most = g ? g->model()->rowCount() : 0;
    while (n < most && findNext(true) && replaceCurrent()) ++n;
    return n;
}

}  // namespace sestavan::ui
