#include "dataentry/ui/colour_dialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "store/timetable_store.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {


std::vector<int32_t> TFormColor::offeredColours() {
    std::vector<int32_t> c{0xFFFFFF, 0x000000};
    for (uint32_t p : kDefaultPalette) c.push_back(static_cast<int32_t>(p));
    return c;
}

TFormColor::TFormColor(int32_t background, int32_t letter, int style, QWidget* parent)
    : QDialog(parent), background_(background), letter_(letter), style_(std::clamp(style, 0, 7)) {
    setObjectName("FormColor");
    setWindowTitle(u("Color de la asignatura en el horario"));
    auto* top = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto makeList = [this](const QString& title, QListWidget*& list) {
        auto* v = new QVBoxLayout;
        v->addWidget(new QLabel(title, this));
        list = new QListWidget(this);
        for (int32_t c : offeredColours()) {
            auto* item = new QListWidgetItem(QString("%1").arg(c, 6, 16, QChar('0')).toUpper());
            item->setBackground(colourOf(c));
            item->setForeground(qGray(colourOf(c).rgb()) < 128 ? Qt::white : Qt::black);
            item->setData(Qt::UserRole, c);
            list->addItem(item);
        }
        list->setMinimumHeight(200);
        v->addWidget(list);
        return v;
    };
    auto* back = makeList(u("Fondo"), backList_);
    auto* other = new QPushButton(u("Otros Colores"), this);
    back->addWidget(other);
    lists->addLayout(back);
    lists->addLayout(makeList(u("Letra"), letterList_));
    top->addLayout(lists);
    connect(backList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { chooseBackground(i->data(Qt::UserRole).toInt()); });
    connect(letterList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { chooseLetter(i->data(Qt::UserRole).toInt()); });
    connect(other, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(colourOf(background_), this, u("Otros Colores"));
        if (c.isValid()) chooseBackground(bgrOf(c));
    });
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(u("Estilo"), this));
    styleBox_ = new QComboBox(this);
    for (const char* s : {"Sólido", "Limpio", "Horizontal", "Vertical", "Diagonal", "Diagonal inversa", "Cruz", "Cruz diagonal"})
        styleBox_->addItem(u(s));
    styleRow->addWidget(styleBox_);
    styleRow->addWidget(new QLabel(u("(Sólo al imprimir)"), this));
    top->addLayout(styleRow);
    connect(styleBox_, &QComboBox::currentIndexChanged, this, [this](int i) { chooseStyle(i); });
    auto* sample = new QHBoxLayout;
    sample->addWidget(new QLabel(u("Muestra"), this));
    sampleStyled_ = new QLabel(u("Texto"), this);
    sampleSolid_ = new QLabel(u("Texto"), this);
    for (QLabel* l : {sampleStyled_, sampleSolid_}) {
        l->setMinimumSize(90, 40);
        l->setAlignment(Qt::AlignCenter);
        sample->addWidget(l);
    }
    top->addLayout(sample);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(u("&Cancelar"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(box);
    styleBox_->setCurrentIndex(style_);
    showSample();
}

void TFormColor::chooseBackground(int32_t c) {
    background_ = c;
    showSample();
}
void TFormColor::chooseLetter(int32_t c) {
    letter_ = c;
    showSample();
}
void TFormColor::chooseStyle(int s) {
    style_ = std::clamp(s, 0, 7);
    showSample();
}

void TFormColor::showSample() {
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,        Qt::HorPattern,     Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern,   Qt::CrossPattern,   Qt::DiagCrossPattern};
    auto paint = [this](QLabel* l, Qt::BrushStyle st) {
        QPixmap pm(l->minimumSize());
        pm.fill(Qt::white);
        QPainter p(&pm);
        p.fillRect(pm.rect(), QBrush(colourOf(background_), st));
        p.setPen(colourOf(letter_));
        p.drawText(pm.rect(), Qt::AlignCenter, u("Texto"));
        l->setPixmap(pm);
    };
    paint(sampleStyled_, styles[style_]);
    paint(sampleSolid_, Qt::SolidPattern);
    for (QListWidget* l : {backList_, letterList_}) {
        const int32_t want = l == backList_ ? background_ : letter_;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toInt() == want) l->setCurrentRow(i);
    }
}

}  // namespace sestavan::ui
