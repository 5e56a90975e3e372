#include "dataentry/ui/preference_window.h"

#include "dataentry/field_input.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "store/ui/qt_text.h"
#include "dataentry/ui/data_colours.h"

namespace sestavan::ui {

namespace {

const char* const kDayLetters[7] = {"Lu", "Ma", "Mi", "Ju", "Vi", "Sa", "Do"};

struct MarkLook {
    char mark;
    int32_t background, text;
};
// Available marks in light colours, the forbidden ones in red and purple.
const MarkLook kLooks[] = {{'.', 0xC0C0C0, 0x000000}, {'p', 0x808080, 0xFFFFFF}, {'a', 0x00FFFF, 0x000000},
                           {'d', 0xFFFF00, 0x000000}, {'o', 0x800000, 0xFFFFFF}, {'x', 0x0000FF, 0xFFFFFF},
                           {'z', 0x800080, 0xFFFFFF}};

const MarkLook& lookOf(char mark) {
    for (const MarkLook& l : kLooks)
        if (l.mark == mark) return l;
    return kLooks[0];
}

}  // namespace

TFormPref::TFormPref(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Tool), editor_(ws), ws_(ws) {
    // It follows the cursor of the data window without taking the keyboard from the grid being typed in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName("TFormPref");
    setWindowTitle(QStringLiteral("Preferencias"));
    auto* layout = new QVBoxLayout(this);
    counter_ = new QLabel;
    counter_->setObjectName("Contador");
    layout->addWidget(counter_);

    auto* clip = new QHBoxLayout;
    auto* cut = new QPushButton(QStringLiteral("Cortar"));
    auto* copy = new QPushButton(QStringLiteral("Copiar"));
    paste_ = new QPushButton(QStringLiteral("Pegar"));
    paste_->setEnabled(false);
    connect(cut, &QPushButton::clicked, this, [this] {
        editor_.cut();
        refresh();
    });
    connect(copy, &QPushButton::clicked, this, [this] {
        editor_.copy();
        refresh();
    });
    connect(paste_, &QPushButton::clicked, this, [this] {
        editor_.paste();
        refresh();
    });
    for (QPushButton* b : {cut, copy, paste_}) clip->addWidget(b);
    clip->addStretch();
    layout->addLayout(clip);

    text_ = new QLineEdit;
    text_->setObjectName("Notacion");
    text_->setMaxLength(100);
    text_->setToolTip(QString::fromStdString(notationHint("PREF")));
    text_->installEventFilter(this);
    connect(text_, &QLineEdit::editingFinished, this, [this] { commitText(); });
    layout->addWidget(text_);

    // The marks clicks and drags paint with.
    auto* marks = new QHBoxLayout;
    marks->setSpacing(2);
    brushes_ = new QButtonGroup(this);
    brushes_->setExclusive(false);
    for (const MarkLook& l : kLooks) {
        auto* b = new QToolButton;
        b->setText(QString(QChar(l.mark)));
        b->setCheckable(true);
        b->setToolTip(QStringLiteral("Pintar con la marca \"%1\" al pulsar y arrastrar sobre la rejilla").arg(QChar(l.mark)));
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; min-width: 18px; }"
                                        "QToolButton:checked { border: 2px solid black; }")
                             .arg(colourOf(l.background).name(), colourOf(l.text).name()));
        brushes_->addButton(b, l.mark);
        marks->addWidget(b);
    }
    connect(brushes_, &QButtonGroup::idClicked, this, [this](int id) {
        setBrush(brushes_->button(id)->isChecked() ? static_cast<char>(id) : 0);
    });
    marks->addStretch();
    layout->addLayout(marks);

    grid_ = new QTableWidget(kMaxHoursPerDay, kMaxDays * 2);
    grid_->setObjectName("RejillaPref");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current cell shows by its frame: a selection colour would hide the mark's own colour.
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->horizontalHeader()->setDefaultSectionSize(22);
    grid_->horizontalHeader()->setMinimumSectionSize(18);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    for (int d = 0; d < kMaxDays; ++d)
        for (int h = 0; h < 2; ++h)
            grid_->setHorizontalHeaderItem(d * 2 + h, new QTableWidgetItem(QString(QChar(kDayLetters[d][h]))));
    for (int r = 0; r < kMaxHoursPerDay; ++r) {
        grid_->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < kMaxDays * 2; ++c) {
            auto* it = new QTableWidgetItem;
            it->setTextAlignment(Qt::AlignCenter);
            grid_->setItem(r, c, it);
        }
    }
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    grid_->viewport()->setMouseTracking(false);
    layout->addWidget(grid_, 1);
    refresh();
}

int TFormPref::slotAt(int row, int column) const {
    return PreferenceEditor::slotOf(ws_.store.params, column / 2, row, column % 2);
}

void TFormPref::refresh() {
    const Parameters& p = ws_.store.params;
    setWindowTitle(QString::fromUtf8(editor_.caption()));
    counter_->setText(QString::fromLatin1(editor_.counterLine()));
    if (!text_->hasFocus()) text_->setText(qs(editor_.text()));
    text_->setEnabled(editor_.mode() != PreferenceMode::None);
    paste_->setEnabled(editor_.canPaste());
    for (int c = 0; c < kMaxDays * 2; ++c)
        grid_->setColumnHidden(c, c / 2 >= p.days || (p.halfHours == 0 && c % 2 == 1));
    for (int r = 0; r < kMaxHoursPerDay; ++r) grid_->setRowHidden(r, r >= p.hoursPerDay);
    for (int r = 0; r < p.hoursPerDay; ++r)
        for (int c = 0; c < p.days * 2; ++c) {
            const int slot = slotAt(r, c);
            QTableWidgetItem* it = grid_->item(r, c);
            if (editor_.mode() == PreferenceMode::None || slot >= editor_.slotCount()) {
                it->setText(QString());
                it->setBackground(QBrush());
                continue;
            }
            const char m = editor_.shown(slot);
            const MarkLook& l = lookOf(m);
            it->setText(QString(QChar(m)));
            it->setBackground(colourOf(l.background));
            it->setForeground(colourOf(l.text));
            // What the text decides reads in italics: the grid cannot change it.
            QFont f = it->font();
            f.setItalic(editor_.setByText(slot));
            it->setFont(f);
        }
    grid_->setEnabled(editor_.mode() != PreferenceMode::None);
    // The window fits the visible days and hours.
    int w = grid_->verticalHeader()->sizeHint().width() + 2 * grid_->frameWidth() + 2;
    for (int c = 0; c < grid_->columnCount(); ++c)
        if (!grid_->isColumnHidden(c)) w += grid_->columnWidth(c);
    int h = grid_->horizontalHeader()->sizeHint().height() + 2 * grid_->frameWidth() + 2;
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (!grid_->isRowHidden(r)) h += grid_->rowHeight(r);
    grid_->setFixedSize(w, h);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    adjustSize();
}

void TFormPref::setBrush(char mark) {
    brush_ = mark;
    for (QAbstractButton* b : brushes_->buttons()) b->setChecked(brushes_->id(b) == mark && mark != 0);
}

void TFormPref::paintCell(int row, int column) {
    if (row < 0 || column < 0 || !brush_) return;
    if (editor_.setMark(slotAt(row, column), brush_)) refresh();
}

void TFormPref::moveNext() {
    const Parameters& p = ws_.store.params;
    const int step = p.halfHours ? 1 : 2;
    int r = grid_->currentRow(), c = grid_->currentColumn();
    if (r < 0 || c < 0) return;
    c += step;
    if (c >= p.days * 2) {
        c = 0;
        r = (r + 1) % std::max(p.hoursPerDay, 1);
    }
    grid_->setCurrentCell(r, c);
}

void TFormPref::typeKey(char key) {
    const int r = grid_->currentRow(), c = grid_->currentColumn();
    if (r < 0 || c < 0 || editor_.mode() == PreferenceMode::None) return;
    const int slot = slotAt(r, c);
    if (key == ' ') {
        if (editor_.setMark(slot, PreferenceEditor::nextMark(editor_.shown(slot)))) refresh();
        else QApplication::beep();
        return;
    }
    if (key == '\r' || key == '\n') {
        moveNext();
        return;
    }
    const char mark = PreferenceEditor::markOfKey(key);
    if (editor_.setMark(slot, mark)) refresh();
    else if (editor_.shown(slot) != mark) QApplication::beep();
    moveNext();
}

bool TFormPref::commitText(bool keepRefused) {
    const QString typed = text_->text();
    const bool ok = editor_.setText(cp(typed));
    if (!ok) {
        // Refused, and said why with an example; after Return the text stays to be mended.
        QApplication::beep();
        const QString why = QString::fromUtf8("No se entiende \"%1\": cada preferencia es día, marca y horas (desde,hasta), "
                                              "p. ej. Lx(0,2)Mp(3,4½).")
                                .arg(typed);
        QToolTip::showText(text_->mapToGlobal(QPoint(0, text_->height())), why, text_);
        ws_.ui().setStatus(0, cp(why));
        if (keepRefused) return false;
        text_->setText(qs(editor_.text()));
    }
    refresh();
    return ok;
}

bool TFormPref::eventFilter(QObject* o, QEvent* e) {
    if (o == text_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->text() == QLatin1String("\"")) {
            text_->insert(QString(QChar(0xBD)));
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (commitText(true)) grid_->setFocus();
            return true;
        }
    }
    if (!grid_) return QWidget::eventFilter(o, e);
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            typeKey('\r');
            return true;
        }
        if (t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() < 0x7F) {
            typeKey(static_cast<char>(t[0].unicode()));
            return true;
        }
    }
    if (o == grid_->viewport()) {
        auto cellAt = [this](QEvent* ev, int& r, int& c) {
            const QModelIndex i = grid_->indexAt(static_cast<QMouseEvent*>(ev)->position().toPoint());
            r = i.isValid() ? i.row() : -1;
            c = i.isValid() ? i.column() : -1;
        };
        int r = -1, c = -1;
        if (e->type() == QEvent::MouseButtonPress && brush_) {
            painting_ = true;
            cellAt(e, r, c);
            paintCell(r, c);
        } else if (e->type() == QEvent::MouseMove && painting_) {
            cellAt(e, r, c);
            paintCell(r, c);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            painting_ = false;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFormPref::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (onPlaced && isVisible()) onPlaced(frameGeometry());
}

void TFormPref::closeEvent(QCloseEvent* e) {
    if (onClosed) onClosed();
    QWidget::closeEvent(e);
}

}  // namespace sestavan::ui
