#include "dataentry/ui/cross_page.h"

#include "dataentry/field_input.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "store/ui/qt_text.h"
#include "dataentry/ui/data_colours.h"
#include "store/text_encoding.h"

namespace sestavan::ui {

namespace {

const char* const kKindCaptions[3] = {"Profes.", "Grupos", "Asig."};

// The panel's plain fields: object name, caption, width in characters.
struct PanelEdit {
    const char* name;
    const char* caption;
    int width;
};
const PanelEdit kEdits[] = {{"NHoras", "Nº Horas", 4},    {"Sesiones", "Sesiones", 14}, {"NAl", "Nº Al.", 4},
                            {"Edif", "Edif.", 2},         {"NCon", "N. Con.", 4},       {"NConFlex", "N ConFlex", 4},
                            {"SesiCon", "Sesiones conectadas", 14}};

}  // namespace

QVariant CrossModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row() + 1, c = index.column() + 1;
    switch (role) {
        case Qt::DisplayRole: return qs(table_.cellText(r, c));
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            const CrossCellColours col = table_.colours(r, c, activeR_, activeC_);
            if (role == Qt::ForegroundRole) return QBrush(colourOf(col.text));
            if (col.background < 0) return {};
            return QBrush(colourOf(col.background));
        }
        default: return {};
    }
}

QVariant CrossModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section < table_.columns() ? qs(table_.columnHeading(section + 1)) : QVariant();
    return section < table_.rows() ? qs(table_.rowHeading(section + 1)) : QVariant();
}

CrossPage::CrossPage(Workspace& ws, QWidget* parent)
    : QWidget(parent), ws_(ws), table_(std::make_unique<CrossTable>(ws)) {
    setObjectName("TabPrGrAs");
    setToolTip(QStringLiteral("Cuadro de Profesores frente a grupos"));
    model_ = new CrossModel(*table_, this);
    view_ = new QTableView;
    view_->setObjectName("CuadroCruzado");
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The active cell is painted by its own rules: no selection colour over it.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    const int w = view_->fontMetrics().horizontalAdvance("OOOOO") + 6;
    view_->horizontalHeader()->setDefaultSectionSize(w);
    view_->horizontalHeader()->setMinimumSectionSize(w);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->viewport()->installEventFilter(this);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showActive(); });

    // The kinds along the rows and the columns.
    auto* kinds = new QHBoxLayout;
    auto kindBox = [&](const char* title, QPushButton** buttons, bool rows) {
        auto* box = new QGroupBox(QString::fromUtf8(title));
        auto* l = new QHBoxLayout(box);
        for (int k = 0; k < 3; ++k) {
            buttons[k] = new QPushButton(QString::fromUtf8(kKindCaptions[k]));
            buttons[k]->setCheckable(true);
            buttons[k]->setAutoExclusive(false);
            l->addWidget(buttons[k]);
            connect(buttons[k], &QPushButton::clicked, this, [this, k, rows] {
                rows ? setRowKind(static_cast<CrossAxis>(k)) : setColumnKind(static_cast<CrossAxis>(k));
            });
        }
        kinds->addWidget(box);
    };
    kindBox("En Filas", rowButtons_, true);
    kindBox("En Columnas", columnButtons_, false);
    kinds->addStretch();

    // The side panel of the active cell.
    auto* panel = new QWidget;
    panel->setObjectName("PanelCelda");
    auto* form = new QFormLayout(panel);
    auto makeLookup = [this, form](const char* caption) {
        auto* c = new QComboBox;
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(6);
        form->addRow(QString::fromUtf8(caption), c);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    lookups_[static_cast<int>(CrossAxis::Subjects)] = makeLookup("Asignatura:");
    lookups_[static_cast<int>(CrossAxis::Teachers)] = makeLookup("Profesor:");
    lookups_[static_cast<int>(CrossAxis::Groups)] = makeLookup("Grupo:");
    room_ = makeLookup("Aula:");
    room_->setObjectName("Aula");
    for (int k = 0; k < 3; ++k) {
        QComboBox* c = lookups_[k];
        auto chosen = [this, k] {
            if (filling_ || static_cast<CrossAxis>(k) != table_->thirdKind()) return;
            chooseThird(lookups_[k]->currentText());
            applyPanel();
        };
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, chosen);
        connect(c, &QComboBox::activated, this, chosen);
    }
    connect(room_->lineEdit(), &QLineEdit::editingFinished, this, [this] { applyPanel(); });
    connect(room_, &QComboBox::activated, this, [this] { applyPanel(); });
    for (const PanelEdit& e : kEdits) {
        auto* le = new QLineEdit;
        le->setObjectName(e.name);
        le->setMaximumWidth(le->fontMetrics().horizontalAdvance(QString(e.width + 2, '0')) + 12);
        form->addRow(QString::fromUtf8(e.caption), le);
        // The notations are explained where they are typed.
        static const std::pair<const char*, const char*> kHintOf[] = {
            {"NHoras", "NHORAS"}, {"Sesiones", "SESI"}, {"NCon", "NCON"}, {"NConFlex", "NCONFLEX"}, {"SesiCon", "SESICON"}};
        for (const auto& [name, field] : kHintOf)
            if (QLatin1String(e.name) == QLatin1String(name)) le->setToolTip(QString::fromStdString(notationHint(field)));
        le->installEventFilter(this);
        connect(le, &QLineEdit::editingFinished, this, [this] { applyPanel(); });
        edits_.push_back(le);
    }
    type_ = new QComboBox;
    type_->addItems({" ", "G", "B"});
    form->addRow(QStringLiteral("Tipo"), type_);
    level_ = new QComboBox;
    level_->addItems({" ", "1", "2", "3", "4", "5"});
    form->addRow(QStringLiteral("Nivel Con"), level_);
    level_->setToolTip(QString::fromStdString(notationHint("NIVELCON")));
    for (QComboBox* c : {type_, level_}) connect(c, &QComboBox::activated, this, [this] { applyPanel(); });

    auto* other = new QPushButton(QStringLiteral("&Otra Asig."));
    other->setToolTip(QStringLiteral("Editar otra asignatura de la misma celda."));
    connect(other, &QPushButton::clicked, this, [this] {
        table_->otherLine(activeRow(), activeColumn());
        changed();
    });
    auto* fresh = new QPushButton(QStringLiteral("&Nueva Asig."));
    fresh->setToolTip(QStringLiteral("Editar nueva asignatura en la misma celda."));
    connect(fresh, &QPushButton::clicked, this, [this] {
        table_->newLine(activeRow(), activeColumn());
        changed();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(other);
    buttons->addWidget(fresh);
    form->addRow(buttons);

    auto* body = new QHBoxLayout;
    body->addWidget(view_, 1);
    body->addWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(body, 1);
    rebuild();
}

CrossPage::~CrossPage() = default;

QLineEdit* CrossPage::field(const char* name) const {
    for (QLineEdit* e : edits_)
        if (e->objectName() == QLatin1String(name)) return e;
    return nullptr;
}

void CrossPage::focusRoom() { room_->setFocus(); }

void CrossPage::fillLookups() {
    const TimetableStore& st = ws_.store;
    auto fill = [](QComboBox* c, const std::vector<EntityRecord>& t, int n) {
        c->clear();
        c->addItem(QString());
        for (int i = 0; i < n; ++i) c->addItem(qs(std::string(fieldText(t[static_cast<size_t>(i)].abbrev))));
    };
    const QSignalBlocker b0(lookups_[0]), b1(lookups_[1]), b2(lookups_[2]), b3(room_);
    fill(lookups_[static_cast<int>(CrossAxis::Teachers)], st.teachers, st.teacherCount);
    fill(lookups_[static_cast<int>(CrossAxis::Groups)], st.groups, st.groupCount);
    fill(room_, st.rooms, st.roomCount);
    QComboBox* s = lookups_[static_cast<int>(CrossAxis::Subjects)];
    s->clear();
    s->addItem(QString());
    for (int i = 0; i < st.subjectNameCount; ++i) s->addItem(qs(std::string(fieldText(st.subjectNames[static_cast<size_t>(i)].abbrev))));
}

void CrossPage::rebuild() {
    const int r = activeRow(), c = activeColumn();
    table_->build();
    model_->reset();
    fillLookups();
    for (int k = 0; k < 3; ++k) {
        rowButtons_[k]->setChecked(static_cast<int>(table_->rowKind()) == k);
        columnButtons_[k]->setChecked(static_cast<int>(table_->columnKind()) == k);
        // The lookups of the row and column kinds follow the cell; the third one chooses.
        lookups_[k]->setEnabled(static_cast<CrossAxis>(k) == table_->thirdKind());
    }
    setActiveCell(std::max(r, 1), std::max(c, 1));
}

int CrossPage::activeRow() const {
    const QModelIndex i = view_ ? view_->currentIndex() : QModelIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int CrossPage::activeColumn() const {
    const QModelIndex i = view_ ? view_->currentIndex() : QModelIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void CrossPage::setActiveCell(int r, int c) {
    if (r < 1 || c < 1 || r > table_->rows() || c > table_->columns()) {
        showActive();
        return;
    }
    view_->setCurrentIndex(model_->index(r - 1, c - 1));
    showActive();
}

void CrossPage::showActive() {
    const int r = activeRow(), c = activeColumn();
    model_->setActive(r, c);
    model_->refresh();
    const CrossLineFields f = table_->panel(r, c);
    filling_ = true;
    auto setCombo = [](QComboBox* box, const std::string& v) { box->setEditText(qs(v)); };
    setCombo(lookups_[static_cast<int>(CrossAxis::Subjects)], f.subject);
    setCombo(lookups_[static_cast<int>(CrossAxis::Teachers)], f.teacher);
    setCombo(lookups_[static_cast<int>(CrossAxis::Groups)], f.group);
    setCombo(room_, f.room);
    field("NHoras")->setText(qs(f.hours));
    field("Sesiones")->setText(qs(f.sessions));
    field("NAl")->setText(qs(f.pupils));
    field("Edif")->setText(qs(f.building));
    field("NCon")->setText(qs(f.connection));
    field("NConFlex")->setText(qs(f.flexConnection));
    field("SesiCon")->setText(qs(f.connectedSessions));
    type_->setCurrentIndex(std::max(0, type_->findText(f.type.empty() ? QStringLiteral(" ") : qs(f.type))));
    level_->setCurrentIndex(std::max(0, level_->findText(f.flexLevel.empty() ? QStringLiteral(" ") : qs(f.flexLevel))));
    filling_ = false;
}

void CrossPage::chooseThird(const QString& abbrev) {
    table_->chooseThird(activeRow(), activeColumn(), cp(abbrev.trimmed()));
}

void CrossPage::applyPanel() {
    if (filling_) return;
    CrossLineFields f;
    f.room = cp(room_->currentText().trimmed());
    f.hours = cp(field("NHoras")->text().trimmed());
    f.sessions = cp(field("Sesiones")->text().trimmed());
    f.pupils = cp(field("NAl")->text().trimmed());
    f.building = cp(field("Edif")->text().trimmed());
    f.connection = cp(field("NCon")->text().trimmed());
    f.flexConnection = cp(field("NConFlex")->text().trimmed());
    f.connectedSessions = cp(field("SesiCon")->text().trimmed());
    f.type = cp(type_->currentText());
    f.flexLevel = cp(level_->currentText().trimmed());
    const bool modified = ws_.dataModified;
    ws_.dataModified = false;
    table_->applyPanel(activeRow(), activeColumn(), f);
    const bool now = ws_.dataModified;
    ws_.dataModified = modified || now;
    if (now) changed();
}

void CrossPage::changed() {
    showActive();
    if (onChanged) onChanged();
}

bool CrossPage::editCommand(CommandId id) {
    const int r = activeRow(), c = activeColumn();
    bool done = false;
    if (id == CommandId::Copiar) return table_->copy(r, c);
    if (id == CommandId::Cortar) done = table_->cut(r, c);
    else if (id == CommandId::Borrar) done = table_->remove(r, c);
    else if (id == CommandId::Pegar) done = table_->paste(r, c);
    if (done) changed();
    return done;
}

void CrossPage::setRowKind(CrossAxis k) {
    table_->setRowKind(k);
    rebuild();
}

void CrossPage::setColumnKind(CrossAxis k) {
    table_->setColumnKind(k);
    rebuild();
}

bool CrossPage::dropLine(int fromR, int fromC, int toR, int toC) {
    if (!table_->moveLine(fromR, fromC, toR, toC)) return false;
    view_->setCurrentIndex(model_->index(toR - 1, toC - 1));
    changed();
    return true;
}

bool CrossPage::eventFilter(QObject* o, QEvent* e) {
    if (o == view_->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            const QModelIndex i = view_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            dragFrom_ = i.isValid() && table_->lineAt(i.row() + 1, i.column() + 1) >= 0 ? QPoint(i.column() + 1, i.row() + 1)
                                                                                         : QPoint(-1, -1);
            if (dragFrom_.x() > 0) view_->viewport()->setCursor(Qt::DragMoveCursor);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            view_->viewport()->unsetCursor();
            const QModelIndex i = view_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            const QPoint from = dragFrom_;
            dragFrom_ = QPoint(-1, -1);
            if (from.x() > 0 && i.isValid()) dropLine(from.y(), from.x(), i.row() + 1, i.column() + 1);
        }
        return false;
    }
    // The double-quote key writes the half-hour sign in the hours and session fields.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        auto* le = qobject_cast<QLineEdit*>(o);
        if (le && k->text() == QLatin1String("\"") &&
            (le->objectName() == "NHoras" || le->objectName() == "Sesiones" || le->objectName() == "SesiCon")) {
            le->insert(QString(QChar(0xBD)));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace sestavan::ui
