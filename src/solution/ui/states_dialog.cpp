/*
 * Lists the saved states that listStates finds and lets the user recover one, delete one or delete
 * them all. refresh rebuilds the rows, keeps each state's number in the first column's user data
 * and enables the buttons only when rows exist. selectedNumber reads that number from the current
 * row, or 0 when there is none, and every action returns early on 0. recover accepts the dialog
 * once a recovery succeeds, recording the number for recovered(). It also accepts when recovery
 * fails and no data remains loaded, but stays open with a fresh list while data is still present.
 */
#include "solution/ui/states_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "store/text_encoding.h"

namespace sestavan::ui {

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

// The hooks are kept for the life of the dialog and handed unchanged to recoverState on each
// recovery attempt.
TFormEstados::TFormEstados(Workspace& ws, RecoverHooks hooks, QWidget* parent)
    : QDialog(parent), ws_(ws), hooks_(std::move(hooks)) {
    setObjectName("TFormEstados");
    setWindowTitle(u("Estados anteriores"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(u("Fecha y hora de los archivos conservados"), this));
    list = new QTreeWidget(this);
    list->setObjectName("ListaEstados");
    list->setColumnCount(2);
    list->setHeaderLabels({u("Estado"), u("Fecha y hora")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->setMinimumSize(360, 220);
    root->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    // Every button has auto-default off, so only BRecuperar, made default below, answers Enter
    // while the list has focus.
    auto button = [&](const char* caption, const char* name) {
        auto* b = new QPushButton(u(caption), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BRecuperar = button("&Recuperar", "BRecuperar");
    BCancelar = button("&Cancelar", "BCancelar");
    BBorrar = button("&Borrar", "BBorrar");
    BBorrarTodos = button("Borrar &todos", "BBorrarTodos");
    BRecuperar->setDefault(true);
    root->addLayout(buttons);
    connect(BRecuperar, &QPushButton::clicked, this, [this] { recover(); });
    connect(BCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBorrar, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(BBorrarTodos, &QPushButton::clicked, this, [this] { deleteAll(); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { recover(); });
    // Moving or clearing the current row re-enables the single-state actions only while a row with
    // a positive number is current.
    connect(list, &QTreeWidget::currentItemChanged, this, [this] {
        BRecuperar->setEnabled(selectedNumber() > 0);
        BBorrar->setEnabled(selectedNumber() > 0);
    });
    // Runs last because refresh enables or disables buttons that must already exist.
    refresh();
}

void TFormEstados::refresh() {
    list->clear();
    for (const SavedState& s : listStates(ws_)) {
        // "01   2026-12-13  10:15:00": the number is the line's first two characters.
        const QString line = QString::fromStdString(toUtf8(s.line));
        // The shown number is only text; the number recover and delete use comes from s.number in
        // the user data, not from parsing the line.
        auto* item = new QTreeWidgetItem(list, {line.left(2), line.mid(2).trimmed()});
        item->setData(0, Qt::UserRole, s.number);
    }
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
    const bool any = list->topLevelItemCount() > 0;
    BRecuperar->setEnabled(any);
    BBorrar->setEnabled(any);
    BBorrarTodos->setEnabled(any);
}

int TFormEstados::selectedNumber() const {
    const QTreeWidgetItem* item = list->currentItem();
    // No current row gives 0, which every caller treats as nothing selected.
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TFormEstados::recover() {
    const int n = selectedNumber();
    if (n <= 0) return;
    // The windows close before the state is read, so the dialog closes whatever the outcome.
    if (recoverState(ws_, n, hooks_)) recovered_ = n;
    else if (ws_.store.params.dataPresent) {
        // Cancelled at a save question, or the state has gone: the list shows what is there now.
        refresh();
        return;
    }
    accept();
}

void TFormEstados::deleteSelected() {
    const int n = selectedNumber();
    if (n <= 0) return;
    deleteState(ws_, n);
    // The row goes without a full refresh, so the buttons are recomputed from whichever row is
    // current afterwards, if any.
    delete list->currentItem();
    const bool any = list->topLevelItemCount() > 0;
    BBorrarTodos->setEnabled(any);
    BRecuperar->setEnabled(selectedNumber() > 0);
    BBorrar->setEnabled(selectedNumber() > 0);
}

void TFormEstados::deleteAll() {
    // Every state goes at once, and with it every file named like the data whose extension starts with
    // K, S or L: worth a second thought.
    if (ws_.ui().message(w("¿Borrar todos los estados conservados?"), kTitleAttention, MessageIcon::Question,
                         buttons::YesNo) != answer::Yes)
        return;
    // The list is rebuilt from what remains afterwards rather than cleared, so anything
    // deleteAllStates leaves is still shown.
    deleteAllStates(ws_);
    refresh();
}

}  // namespace sestavan::ui
