/*
 * Edits one view's CellLayout through a working list of elements. load() turns each layout slot
 * with a known element code into an Element. The SampleBand paints those elements and turns
 * presses and drags into calls to placeAt, elementAt, select, moveSelected and resizeBand.
 * accept() writes the visible elements, band size, fonts and options back into the layout. Adding
 * an element takes two steps: pressElementButton arms a kind and a free slot, then the next press
 * on the band places it.
 */
#include "solution/ui/cell_config_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "store/text_encoding.h"
#include "store/timetable_store.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {
// Sizes outside 1..199 fall back to 8 points.
QFont fontOf(const FontSpec& f) { return QFont(qtext(f.face), f.size > 0 && f.size < 200 ? f.size : 8); }
// A QFont given in pixels reports a point size of -1, which is stored as 8. The colour comes from
// the caller because QFont carries none.
FontSpec specOf(const QFont& f, int32_t colour) {
    FontSpec s;
    s.face = fromUtf8(f.family().toStdString());
    s.size = f.pointSize() > 0 ? f.pointSize() : 8;
    s.colour = colour;
    return s;
}
// The position of the code in kCellElementKinds, or -1 when findCellElementKind finds nothing.
int kindIndex(std::string_view code) {
    const CellElementKind* k = findCellElementKind(code);
    return k ? static_cast<int>(k - kCellElementKinds.data()) : -1;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The sample band

SampleBand::SampleBand(TFormConfCelda* dialog) : QWidget(dialog), dialog_(dialog) {
    setObjectName("Banda");
    setMinimumSize(TFormConfCelda::kMinSize, TFormConfCelda::kMinSize);
    // The band's size comes only from setFixedSize in load and resizeBand, never from the
    // surrounding layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SampleBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(200, 200, 200));
    // Draws a dot every 8 pixels as a placing guide.
    for (int x = 0; x < width(); x += 8)
        for (int y = 0; y < height(); y += 8) p.drawPoint(x, y);
    const auto& els = dialog_->elements_;
    for (size_t i = 0; i < els.size(); ++i) {
        const auto& e = els[i];
        // Deleted elements stay in the list, hidden, so the indices held in selected_ stay valid.
        if (!e.visible) continue;
        p.setPen(QColor(120, 120, 120));
        p.drawRect(e.rect.adjusted(0, 0, -1, -1));
        p.setFont(fontOf(e.font));
        p.setPen(colourOf(e.font.colour));
        p.drawText(e.rect, Qt::AlignLeft | Qt::AlignVCenter, qtext(kCellElementKinds[static_cast<size_t>(e.kind)].sample));
        if (static_cast<int>(i) == dialog_->selected_) {
            p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
            p.drawRect(e.rect.adjusted(0, 0, -1, -1));
            // The small square at the bottom-right corner marks the resize handle that
            // mousePressEvent looks for.
            p.fillRect(QRect(e.rect.right() - 3, e.rect.bottom() - 3, 4, 4), Qt::blue);
        }
    }
    // With no element selected the band itself is the selection, drawn dashed blue with a blue
    // handle.
    p.setPen(dialog_->selected_ < 0 ? QPen(Qt::blue, 1, Qt::DashLine) : QPen(Qt::black));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.fillRect(QRect(width() - 4, height() - 4, 4, 4), dialog_->selected_ < 0 ? Qt::blue : Qt::darkGray);
}

void SampleBand::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // While a kind is armed, a press only places it and starts no drag.
    if (dialog_->placeAt(pos)) return;
    const int i = dialog_->elementAt(pos);
    dialog_->select(i);
    dragStart_ = pos;
    if (i >= 0) {
        startRect_ = dialog_->elements_[static_cast<size_t>(i)].rect;
        const QPoint corner = startRect_.bottomRight();
        // A press within 6 pixels (Manhattan distance) of the element's bottom-right corner
        // resizes; any other press moves. For a corner at (40, 20), a press at (37, 18) is 5 away
        // and resizes.
        drag_ = (pos - corner).manhattanLength() <= 6 ? Drag::Resize : Drag::Move;
    } else {
        startRect_ = rect();
        // On the band, only a press within 8 pixels of its own corner starts a drag.
        drag_ = (pos - rect().bottomRight()).manhattanLength() <= 8 ? Drag::ResizeBand : Drag::None;
    }
    update();
}

void SampleBand::mouseMoveEvent(QMouseEvent* e) {
    // The offset is always measured from the press and applied to the rectangle saved then, so
    // snapping does not accumulate over many move events.
    const QPoint d = e->position().toPoint() - dragStart_;
    switch (drag_) {
    case Drag::Move: dialog_->moveSelected(startRect_.translated(d)); break;
    // Resizing keeps the top-left corner and grows the size by the offset.
    case Drag::Resize: dialog_->moveSelected(QRect(startRect_.topLeft(), startRect_.size() + QSize(d.x(), d.y()))); break;
    case Drag::ResizeBand: dialog_->resizeBand(startRect_.size() + QSize(d.x(), d.y())); break;
    case Drag::None: break;
    }
}

void SampleBand::mouseReleaseEvent(QMouseEvent*) { drag_ = Drag::None; }

// ---------------------------------------------------------------------------------------------------
// The dialog

TFormConfCelda::TFormConfCelda(CellLayout& layout, int view, int hoursPerDay, QWidget* parent)
    : QDialog(parent), layout_(layout), view_(std::clamp(view, 0, kCellLayoutCount - 1)), hoursPerDay_(std::max(1, hoursPerDay)) {
    setObjectName("FormConfCelda");
    // view_ was clamped to a valid layout index and hoursPerDay_ to at least 1 before they index
    // kCellLayoutViews and bound the hour boxes.
    setWindowTitle(qtext(kCellLayoutViews[static_cast<size_t>(view_)].dialogCaption));
    auto* top = new QVBoxLayout(this);

    // The element buttons.
    auto* buttons = new QGridLayout;
    // Buttons fill a grid four per row, and the cancelling "- - - -" button takes the cell after
    // the last kind.
    int n = 0;
    for (size_t k = 0; k < kCellElementKinds.size(); ++k, ++n) {
        auto* b = new QPushButton(qtext(kCellElementKinds[k].caption), this);
        b->setObjectName(QString("Elemento%1").arg(k));
        connect(b, &QPushButton::clicked, this, [this, k] { pressElementButton(static_cast<int>(k)); });
        buttons->addWidget(b, n / 4, n % 4);
    }
    auto* none = new QPushButton(u("- - - -"), this);
    connect(none, &QPushButton::clicked, this, [this] { pressElementButton(-1); });
    buttons->addWidget(none, n / 4, n % 4);
    top->addLayout(buttons);

    auto* bandRow = new QHBoxLayout;
    band_ = new SampleBand(this);
    bandRow->addWidget(band_, 0, Qt::AlignLeft | Qt::AlignTop);
    bandRow->addStretch();
    auto* bandBox = new QWidget(this);
    bandBox->setLayout(bandRow);
    bandBox->setMinimumHeight(90);
    top->addWidget(bandBox);

    auto* fonts = new QHBoxLayout;
    fontButton_ = new QPushButton(u("&Fuente"), this);
    fontName_ = new QFontComboBox(this);
    fontSize_ = new QComboBox(this);
    fontSize_->setEditable(true);
    for (int s : {8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) fontSize_->addItem(QString::number(s));
    deleteButton_ = new QPushButton(u("&Borrar elemento"), this);
    auto* others = new QPushButton(u("&Fuente de los demás textos"), this);
    fonts->addWidget(fontButton_);
    fonts->addWidget(fontName_, 1);
    fonts->addWidget(fontSize_);
    fonts->addWidget(deleteButton_);
    fonts->addWidget(others);
    top->addLayout(fonts);
    connect(fontButton_, &QPushButton::clicked, this, [this] {
        if (selected_ < 0) return;
        bool ok = false;
        const FontSpec cur = elements_[static_cast<size_t>(selected_)].font;
        const QFont f = QFontDialog::getFont(&ok, fontOf(cur), this, u("Fuente"));
        if (ok) setSelectedFont(specOf(f, cur.colour));
    });
    connect(fontName_, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        // showing_ is set while showSelection copies the selected font into these boxes. Without
        // this check, that echo would go back through setSelectedFont.
        if (showing_ || selected_ < 0) return;
        FontSpec s = elements_[static_cast<size_t>(selected_)].font;
        s.face = fromUtf8(f.family().toStdString());
        setSelectedFont(s);
    });
    connect(fontSize_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        bool ok = false;
        const int v = t.toInt(&ok);
        // Ignores text that is not a whole number in 1..400, such as a partly typed entry.
        if (showing_ || selected_ < 0 || !ok || v <= 0 || v > 400) return;
        FontSpec s = elements_[static_cast<size_t>(selected_)].font;
        s.size = v;
        setSelectedFont(s);
    });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(others, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, fontOf(otherFont_), this, u("Fuente de los demás textos"));
        // Changes only the other-texts font, which accept stores and placeAt uses to size new
        // elements.
        if (ok) otherFont_ = specOf(f, otherFont_.colour);
    });

    auto* opts = new QGridLayout;
    opts->addWidget(new QLabel(u("Número de líneas:"), this), 0, 0);
    lines_ = new QSpinBox(this);
    lines_->setRange(1, 10);
    opts->addWidget(lines_, 0, 1);
    opts->addWidget(new QLabel(u("Mostrar desde hora:"), this), 1, 0);
    first_ = new QSpinBox(this);
    first_->setRange(1, hoursPerDay_);
    opts->addWidget(first_, 1, 1);
    opts->addWidget(new QLabel(u("hasta hora:"), this), 1, 2);
    last_ = new QSpinBox(this);
    last_->setRange(1, hoursPerDay_);
    opts->addWidget(last_, 1, 3);
    colour_ = new QCheckBox(u("Ver en color"), this);
    repeat_ = new QCheckBox(u("Escribir en todas las celdas (en sesiones múltiples)"), this);
    merge_ = new QCheckBox(u("Acumular grupos en una sola línea"), this);
    // Merging groups is offered only in the teacher views.
    merge_->setVisible(view_ == kViewTeacher || view_ == kViewTeachers);
    opts->addWidget(colour_, 2, 0, 1, 2);
    opts->addWidget(repeat_, 3, 0, 1, 4);
    opts->addWidget(merge_, 4, 0, 1, 4);
    top->addLayout(opts);

    auto* box = new QDialogButtonBox(this);
    box->addButton(u("&OK"), QDialogButtonBox::AcceptRole);
    box->addButton(u("&Cancelar"), QDialogButtonBox::RejectRole);
    auto* defaults = box->addButton(u("&Volver a valores por defecto"), QDialogButtonBox::ResetRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, [this] { resetDefaults(); });
    top->addWidget(box);
    // load must run last because it fills the band and every box created above.
    load();
}

void TFormConfCelda::load() {
    elements_.clear();
    selected_ = -1;
    armedKind_ = armedSlot_ = -1;
    // A stored width or height below 10 falls back to 150 by 25 pixels.
    band_->setFixedSize(layout_.cellWidth < 10 ? 150 : layout_.cellWidth, layout_.lineHeight < 10 ? 25 : layout_.lineHeight);
    for (int k = 0; k < kCellElements; ++k) {
        const int kind = kindIndex(layout_.code(k));
        // Slots with no known element kind are skipped. Each kept element remembers its slot k.
        if (kind < 0) continue;
        const CellRect& r = layout_.elementRects[k];
        Element e;
        e.kind = kind;
        e.rect = QRect(r.left, r.top, std::max(kMinSize, r.width()), std::max(kMinSize, r.height()));
        e.font = layout_.elementFonts[k];
        e.slot = k;
        elements_.push_back(e);
    }
    otherFont_ = layout_.otherFont;
    // Stored values outside the boxes' ranges are clamped into them.
    lines_->setValue(std::clamp(layout_.lineCount, 1, 10));
    first_->setValue(std::clamp(layout_.firstHour, 1, hoursPerDay_));
    last_->setValue(std::clamp(layout_.lastHour, 1, hoursPerDay_));
    colour_->setChecked(layout_.inColour);
    repeat_->setChecked(layout_.repeatInEveryCell);
    merge_->setChecked(layout_.mergeGroups);
    showSelection();
}

void TFormConfCelda::pressElementButton(int kind) {
    armedKind_ = -1;
    armedSlot_ = -1;
    // Every press disarms first, so "- - - -" or an out-of-range index leaves nothing armed.
    if (kind < 0 || kind >= static_cast<int>(kCellElementKinds.size())) return;  // "- - - -" cancels
    // The first slot not taken by a shown element; with all ten taken nothing happens.
    std::array<bool, kCellElements> used{};
    int shown = 0;
    for (const Element& e : elements_)
        if (e.visible) {
            ++shown;
            if (e.slot >= 0) used[static_cast<size_t>(e.slot)] = true;
        }
    if (shown >= kCellElements) return;
    // Arms the lowest slot not held by a visible element: with slots 0, 1 and 3 in use, slot 2 is
    // armed. The slots of deleted elements are free again.
    for (int k = 0; k < kCellElements; ++k)
        if (!used[static_cast<size_t>(k)]) {
            armedSlot_ = k;
            break;
        }
    armedKind_ = kind;
}

bool TFormConfCelda::placeAt(const QPoint& pos) {
    if (armedKind_ < 0) return false;
    Element e;
    e.kind = armedKind_;
    e.slot = armedSlot_;
    const QFontMetrics fm(fontOf(otherFont_));
    const QString sample = qtext(kCellElementKinds[static_cast<size_t>(armedKind_)].sample);
    // The new element's top-left corner is at the press. It is sized to the sample text in the
    // other-texts font plus 4 pixels across and 2 down, then snapped.
    e.rect = snapped(QRect(pos, QSize(fm.horizontalAdvance(sample) + 4, fm.height() + 2)));
    // Takes the layout's stored font for the armed slot, or the other-texts font when no slot is
    // armed.
    e.font = armedSlot_ >= 0 ? layout_.elementFonts[armedSlot_] : otherFont_;
    elements_.push_back(e);
    // Arming lasts for one placement, and the new element becomes the selection.
    armedKind_ = armedSlot_ = -1;
    select(static_cast<int>(elements_.size()) - 1);
    return true;
}

int TFormConfCelda::elementAt(const QPoint& pos) const {
    // Searches from the end, since later elements are painted over earlier ones. The hit area
    // reaches 3 pixels past the right and bottom edges so the corner handle can be grabbed.
    for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i)
        if (elements_[static_cast<size_t>(i)].visible && elements_[static_cast<size_t>(i)].rect.adjusted(0, 0, 3, 3).contains(pos)) return i;
    return -1;
}

void TFormConfCelda::select(int element) {
    // An out-of-range index, or one naming a deleted element, selects the band as -1.
    selected_ = element >= 0 && element < static_cast<int>(elements_.size()) && elements_[static_cast<size_t>(element)].visible ? element : -1;
    showSelection();
}

void TFormConfCelda::showSelection() {
    // While the band is selected there is no element font to change or element to delete.
    const bool el = selected_ >= 0;
    fontButton_->setEnabled(el);
    fontName_->setEnabled(el);
    fontSize_->setEnabled(el);
    deleteButton_->setEnabled(el);
    if (el) {
        showing_ = true;
        const FontSpec& f = elements_[static_cast<size_t>(selected_)].font;
        fontName_->setCurrentFont(fontOf(f));
        fontSize_->setCurrentText(QString::number(f.size));
        showing_ = false;
    }
    band_->update();
}

QRect TFormConfCelda::snapped(QRect r) {
    auto snap = [](int v) { return (v / kGrid) * kGrid; };
    // Truncating division rounds down for positive values: left 7, top 13, width 3 gives left 6,
    // top 12, width max(kMinSize, 2) = 5.
    r = QRect(snap(r.left()), snap(r.top()), std::max(kMinSize, snap(r.width())), std::max(kMinSize, snap(r.height())));
    return r;
}

void TFormConfCelda::moveSelected(const QRect& r) {
    if (selected_ < 0) return;
    elements_[static_cast<size_t>(selected_)].rect = snapped(r);
    band_->update();
}

void TFormConfCelda::resizeBand(const QSize& s) {
    auto snap = [](int v) { return std::max(kMinSize, (v / kGrid) * kGrid); };
    // Keeps the band between kMinSize and 1000 pixels wide and 400 pixels high.
    band_->setFixedSize(std::min(snap(s.width()), 1000), std::min(snap(s.height()), 400));
    band_->update();
}

void TFormConfCelda::deleteSelected() {
    if (selected_ < 0) return;
    Element& e = elements_[static_cast<size_t>(selected_)];
    e.visible = false;
    // A deletion empties its slot in the layout at once, so "&Cancelar" keeps it.
    if (e.slot >= 0) layout_.elementCodes[e.slot][0] = 0;
    selected_ = -1;
    showSelection();
}

void TFormConfCelda::resetDefaults() {
    // setDefaultCellLayout writes straight into the layout, so the defaults remain even if the
    // dialog is then cancelled.
    setDefaultCellLayout(layout_, view_, hoursPerDay_);
    load();
}

void TFormConfCelda::setSelectedFont(const FontSpec& f) {
    if (selected_ < 0) return;
    elements_[static_cast<size_t>(selected_)].font = f;
    showSelection();
}

void TFormConfCelda::accept() {
    layout_.lineCount = lines_->value();
    layout_.firstHour = first_->value();
    // A last hour below the first is raised to it.
    layout_.lastHour = std::max(first_->value(), last_->value());
    layout_.inColour = colour_->isChecked();
    layout_.repeatInEveryCell = repeat_->isChecked();
    // mergeGroups is written only for the teacher views; other views keep their stored value.
    if (merge_->isVisible() || view_ == kViewTeacher || view_ == kViewTeachers) layout_.mergeGroups = merge_->isChecked();
    layout_.lineHeight = band_->height();
    layout_.cellWidth = band_->width();
    layout_.otherFont = otherFont_;
    // The placed elements go to the first slots in slot order; the slots after them are emptied.
    std::vector<Element> placed;
    for (const Element& e : elements_)
        if (e.visible) placed.push_back(e);
    // Elements without a slot sort after all slotted ones, and stable_sort keeps placing order
    // among equals. Elements in slots 4 and 1 plus one without a slot are written to slots 0, 1
    // and 2, in the order 1, 4, slotless.
    std::stable_sort(placed.begin(), placed.end(), [](const Element& a, const Element& b) {
        const int sa = a.slot < 0 ? kCellElements : a.slot, sb = b.slot < 0 ? kCellElements : b.slot;
        return sa < sb;
    });
    for (int k = 0; k < kCellElements; ++k) {
        if (k < static_cast<int>(placed.size())) {
            const Element& e = placed[static_cast<size_t>(k)];
            setField(layout_.elementCodes[k], kCellElementKinds[static_cast<size_t>(e.kind)].code);
            // Rectangles are stored by corners, with right = left + width and bottom = top +
            // height.
            layout_.elementRects[k] = CellRect{e.rect.left(), e.rect.top(), e.rect.left() + e.rect.width(), e.rect.top() + e.rect.height()};
            layout_.elementFonts[k] = e.font;
        } else {
            // Unused slots get an all-zero code, an empty rectangle and the other-texts font.
            std::fill(std::begin(layout_.elementCodes[k]), std::end(layout_.elementCodes[k]), 0);
            layout_.elementRects[k] = CellRect{};
            layout_.elementFonts[k] = otherFont_;
        }
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------
// The permutation dialog

PermuteChoice runPermuteDialog(QWidget* parent) {
    QDialog d(parent);
    d.setObjectName("FormPermutar");
    d.setWindowTitle(u("Permutar"));
    auto* v = new QVBoxLayout(&d);
    v->addWidget(new QLabel(u("Marque las sesiones (hasta nueve) y pulse Permutar: cada una pasa al lugar de la siguiente."), &d));
    auto* h = new QHBoxLayout;
    const struct {
        const char* caption;
        PermuteChoice answer;
    } buttons[] = {{"&Marcar", PermuteChoice::Mark},
                   {"&Permutar", PermuteChoice::Permute},
                   {"&Limpiar", PermuteChoice::Clear},
                   {"&Cerrar", PermuteChoice::Close}};
    for (const auto& b : buttons) {
        auto* p = new QPushButton(u(b.caption), &d);
        const int a = static_cast<int>(b.answer);
        // The lambda holds d by reference, which is valid because exec returns before d is
        // destroyed.
        QObject::connect(p, &QPushButton::clicked, &d, [&d, a] { d.done(a); });
        h->addWidget(p);
    }
    v->addLayout(h);
    const int r = d.exec();
    // Closing the window rejects the dialog, and exec then returns 0, which is reported as Close.
    return r == 0 ? PermuteChoice::Close : static_cast<PermuteChoice>(r);
}

}  // namespace sestavan::ui
