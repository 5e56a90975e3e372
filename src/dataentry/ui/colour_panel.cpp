#include "dataentry/ui/colour_panel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "dataentry/ui/data_colours.h"
#include "dataentry/ui/table_model.h"
#include "dataentry/ui/colour_dialog.h"

namespace sestavan::ui {

QPixmap colourSample(QSize size, int32_t background, int style, int32_t letter) {
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const int s = style >= 0 && style < 8 ? style : 0;
    p.fillRect(pm.rect(), QBrush(colourOf(background), styles[s]));
    p.setPen(colourOf(letter));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Texto"));
    p.setPen(Qt::black);
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

ColourPanel::ColourPanel(DbfTableModel* model, QTableView* grid, const QString& dialogTitle, QWidget* parent)
    : QWidget(parent), model_(model), grid_(grid), title_(dialogTitle) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    button_ = new QPushButton(QStringLiteral("Color"));
    button_->setObjectName("BColor");
    button_->setToolTip(dialogTitle);
    styled_ = new QLabel;
    solid_ = new QLabel;
    for (QLabel* l : {styled_, solid_}) l->setFixedSize(90, 36);
    layout->addWidget(button_);
    layout->addWidget(styled_);
    layout->addWidget(solid_);
    layout->addStretch();
    chooser = [this](int32_t& background, int& style, int32_t& letter) {
        TFormColor d(background, letter, style, this);
        d.setWindowTitle(title_);
        if (d.exec() != QDialog::Accepted) return false;
        background = d.background();
        style = d.style();
        letter = d.letter();
        return true;
    };
    connect(button_, &QPushButton::clicked, this, [this] {
        const int rec = currentRecord();
        if (rec < 0) return;
        DbfView& v = model_->view();
        v.gotoRecord(rec);
        int32_t background = static_cast<int32_t>(v.intValue("COLORFONDO")), letter = static_cast<int32_t>(v.intValue("COLORFUENT"));
        int style = static_cast<int>(v.intValue("ESTILOFOND"));
        if (chooser && chooser(background, style, letter)) setColours(background, style, letter);
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { showCurrent(); });
    showCurrent();
}

int ColourPanel::currentRecord() const {
    const QModelIndex i = grid_->currentIndex();
    return model_->view().recordAt(i.isValid() ? i.row() : model_->view().position());
}

void ColourPanel::showCurrent() {
    const int rec = currentRecord();
    button_->setEnabled(rec >= 0);
    if (rec < 0) {
        styled_->clear();
        solid_->clear();
        return;
    }
    const DbfTable& t = model_->view().table();
    auto value = [&t, rec](const char* f) { return static_cast<int32_t>(DbfTable::parseInteger(t.value(rec, t.fieldIndex(f)))); };
    styled_->setPixmap(colourSample(styled_->size(), value("COLORFONDO"), value("ESTILOFOND"), value("COLORFUENT")));
    solid_->setPixmap(colourSample(solid_->size(), value("COLORFONDO"), 0, value("COLORFUENT")));
}

bool ColourPanel::setColours(int32_t background, int style, int32_t letter) {
    const int rec = currentRecord();
    if (rec < 0) return false;
    DbfView& v = model_->view();
    if (!v.gotoRecord(rec)) return false;
    v.setText("COLORFONDO", std::to_string(background));
    v.setText("ESTILOFOND", std::to_string(style));
    v.setText("COLORFUENT", std::to_string(letter));
    if (!v.post()) {
        v.cancel();
        return false;
    }
    showCurrent();
    grid_->viewport()->update();
    if (onChanged) onChanged();
    return true;
}

}  // namespace sestavan::ui
