/*
 * Edits a table of weight sets through a DbfView, one row at a time: the controls show the view's
 * current row, and the navigation, insert and delete buttons move that row or change the table.
 * Whatever was typed is posted back to the view before every move, before an insert and when the
 * dialog closes. A delete instead drops it. showRow is the one place that copies a row into the
 * controls and sets which buttons are enabled, and it runs after every change of position.
 */
#include "engine/ui/weight_sets_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "tables/dbf_view.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {

// A new set weighs every condition the same, as the first set of a new installation.
constexpr int kNewWeight = 20;
}  // namespace

TFormConfGenAv2::TFormConfGenAv2(DbfView& view, QWidget* parent) : QDialog(parent), view_(view) {
    setObjectName("TFormConfGenAv2");
    setWindowTitle(u("Configurar generación avanzada"));
    auto* root = new QVBoxLayout(this);

    auto* nav = new QHBoxLayout;
    auto tool = [&](const char* caption, const char* name, const char* hint) {
        auto* b = new QToolButton(this);
        b->setText(u(caption));
        b->setObjectName(name);
        b->setToolTip(u(hint));
        b->setAutoRaise(false);
        nav->addWidget(b);
        return b;
    };
    BPrimero = tool("|◀", "BPrimero", "Primera configuración");
    BAnterior = tool("◀", "BAnterior", "Configuración anterior");
    BSiguiente = tool("▶", "BSiguiente", "Configuración siguiente");
    BUltimo = tool("▶|", "BUltimo", "Última configuración");
    BInsertar = tool("+", "BInsertar", "Nueva configuración");
    BBorrar = tool("−", "BBorrar", "Borrar configuración");
    position = new QLabel(this);
    position->setObjectName("Posicion");
    nav->addSpacing(12);
    nav->addWidget(position);
    nav->addStretch(1);
    root->addLayout(nav);

    root->addWidget(new QLabel(u("Descripción:"), this));
    DESCRIP = new QPlainTextEdit(this);
    DESCRIP->setObjectName("DESCRIP");
    DESCRIP->setTabChangesFocus(true);
    DESCRIP->setMinimumHeight(70);
    root->addWidget(DESCRIP, 1);

    auto* note = new QLabel(u("Peso específico de las horas que incumplen las condiciones\n"
                              "Se usa para elegir la mejor de las combinaciones encontradas"),
                            this);
    note->setObjectName("Nota");
    root->addWidget(note);
    auto* form = new QFormLayout;
    auto spin = [&](const char* caption, const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(0, 100);
        auto* label = new QLabel(u(caption), this);
        label->setBuddy(s);
        form->addRow(label, s);
        return s;
    };
    HUECOS = spin("&Huecos:", "HUECOS");
    PROHIB = spin("P&rohibiciones:", "PROHIB");
    PREFER = spin("Pre&ferencias:", "PREFER");
    ALTER = spin("&Alternancia", "ALTER");
    PONDER = spin("P&onderación", "PONDER");
    root->addLayout(form);

    auto* box = new QDialogButtonBox(this);
    QPushButton* close = box->addButton(u("&Cerrar"), QDialogButtonBox::AcceptRole);
    close->setObjectName("BCerrar");
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    root->addWidget(box);

    connect(BPrimero, &QToolButton::clicked, this, [this] { first(); });
    connect(BAnterior, &QToolButton::clicked, this, [this] { prior(); });
    connect(BSiguiente, &QToolButton::clicked, this, [this] { next(); });
    connect(BUltimo, &QToolButton::clicked, this, [this] { last(); });
    connect(BInsertar, &QToolButton::clicked, this, [this] { insertRow(); });
    connect(BBorrar, &QToolButton::clicked, this, [this] { deleteRow(); });

    // With rows but no current position, the view is placed on the first row so that the dialog
    // opens on a set rather than on the empty state.
    if (view_.position() < 0 && view_.rowCount() > 0) view_.first();
    showRow();
    resize(480, 380);
}

// Gives -1 for an empty table, so callers get the same value whatever position the view reports
// then.
int TFormConfGenAv2::row() const { return view_.rowCount() > 0 ? view_.position() : -1; }

void TFormConfGenAv2::showRow() {
    loading_ = true;
    // Nothing is shown when the table is empty or the view is past its end. The controls are
    // cleared and disabled, and the label reads "Sin configuraciones". With 3 rows at row 0, the
    // label reads "1 de 3", first and prior are disabled, and next and last are enabled.
    const bool any = view_.rowCount() > 0 && !view_.eof();
    DESCRIP->setPlainText(any ? qs(view_.text("DESCRIP")) : QString());
    const std::pair<QSpinBox*, const char*> fields[] = {
        {HUECOS, "HUECOS"}, {PROHIB, "PROHIB"}, {PREFER, "PREFER"}, {ALTER, "ALTER"}, {PONDER, "PONDER"}};
    for (const auto& [s, f] : fields) {
        s->setValue(any ? static_cast<int>(view_.intValue(f)) : 0);
        s->setEnabled(any);
    }
    DESCRIP->setEnabled(any);
    const int r = row(), n = view_.rowCount();
    position->setText(any ? u("%1 de %2").arg(r + 1).arg(n) : u("Sin configuraciones"));
    BPrimero->setEnabled(any && r > 0);
    BAnterior->setEnabled(any && r > 0);
    BSiguiente->setEnabled(any && r < n - 1);
    BUltimo->setEnabled(any && r < n - 1);
    BBorrar->setEnabled(any);
    loading_ = false;
}

// This returns false when there is no current row, so post writes nothing then.
bool TFormConfGenAv2::changed() const {
    if (view_.rowCount() == 0 || view_.eof()) return false;
    return DESCRIP->toPlainText() != qs(view_.text("DESCRIP")) || HUECOS->value() != view_.intValue("HUECOS") ||
           PROHIB->value() != view_.intValue("PROHIB") || PREFER->value() != view_.intValue("PREFER") ||
           ALTER->value() != view_.intValue("ALTER") || PONDER->value() != view_.intValue("PONDER");
}

// The fields are set in order, and && stops at the first setter that fails. Any failure, including
// that of view_.post, cancels the whole edit of the row and returns false.
bool TFormConfGenAv2::post() {
    if (!changed()) return true;
    // The table keeps one line breaks the way the rest of the program writes them.
    QString text = DESCRIP->toPlainText();
    // Normalising first keeps existing CRLFs from doubling. For example, "a\r\nb\nc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc", never "a\r\r\nb".
    text.replace(u("\r\n"), u("\n")).replace(u("\n"), u("\r\n"));
    const bool ok = view_.setText("DESCRIP", cp(text)) && view_.setInt("HUECOS", HUECOS->value()) &&
                    view_.setInt("PROHIB", PROHIB->value()) && view_.setInt("PREFER", PREFER->value()) &&
                    view_.setInt("ALTER", ALTER->value()) && view_.setInt("PONDER", PONDER->value()) && view_.post();
    if (!ok) view_.cancel();
    return ok;
}

// The result of post is ignored: a failed post has already been cancelled, and the move still
// happens. The target is clamped, so prior at row 0 asks for -1 and stays on 0.
void TFormConfGenAv2::moveTo(int r) {
    post();
    const int n = view_.rowCount();
    if (n > 0) view_.moveTo(std::clamp(r, 0, n - 1));
    showRow();
}

void TFormConfGenAv2::first() { moveTo(0); }
void TFormConfGenAv2::prior() { moveTo(row() - 1); }
void TFormConfGenAv2::next() { moveTo(row() + 1); }
void TFormConfGenAv2::last() { moveTo(view_.rowCount() - 1); }

void TFormConfGenAv2::insertRow() {
    post();
    if (!view_.append()) return;
    view_.setText("DESCRIP", "");
    // Each new set starts with every weight at kNewWeight and an empty description. It is posted
    // at once so that it exists as a row before the person edits it.
    for (const char* f : {"HUECOS", "PROHIB", "PREFER", "ALTER", "PONDER"}) view_.setInt(f, kNewWeight);
    if (!view_.post()) {
        view_.cancel();
        showRow();
        return;
    }
    // Without a tag the new row is the last one.
    view_.last();
    showRow();
    DESCRIP->setFocus();
}

void TFormConfGenAv2::deleteRow() {
    if (view_.rowCount() == 0) return;
    // What was typed into the row is dropped with it.
    view_.cancel();
    // showRow then reads whichever row the view is left on, or the empty state once the last row
    // is gone.
    view_.remove();
    showRow();
}

// QDialog routes accept and reject through done, so Cerrar and Escape both post the pending edits
// before closing.
void TFormConfGenAv2::done(int r) {
    post();
    QDialog::done(r);
}

}  // namespace sestavan::ui
