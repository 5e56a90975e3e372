#include "dataentry/ui/filter_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {
struct OpName {
    FieldCondition::Op op;
    const char* text;
};
const OpName kOps[] = {{FieldCondition::Op::Contains, "contiene"},       {FieldCondition::Op::Equal, "igual a"},
                       {FieldCondition::Op::NotEqual, "distinto de"},    {FieldCondition::Op::StartsWith, "empieza por"},
                       {FieldCondition::Op::Less, "menor que"},          {FieldCondition::Op::Greater, "mayor que"},
                       {FieldCondition::Op::LessOrEqual, "menor o igual"}, {FieldCondition::Op::GreaterOrEqual, "mayor o igual"}};
}  // namespace

TFiltroAsig::TFiltroAsig(const std::vector<GridColumn>& columns, const std::vector<FieldCondition>& current,
                         QWidget* parent)
    : QDialog(parent), columns_(columns) {
    setObjectName("TFiltroAsig");
    setWindowTitle(QStringLiteral("Filtrar asignaturas"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Se muestran las asignaturas que cumplen todas las condiciones con valor.")));
    table_ = new QTableWidget(static_cast<int>(columns_.size()), 3);
    table_->setHorizontalHeaderLabels({QStringLiteral("Campo"), QString::fromUtf8("Condición"), QStringLiteral("Valor")});
    table_->verticalHeader()->hide();
    for (int r = 0; r < table_->rowCount(); ++r) {
        const GridColumn& c = columns_[static_cast<size_t>(r)];
        auto* name = new QTableWidgetItem(QString::fromUtf8(c.title).replace('~', ' '));
        name->setFlags(Qt::ItemIsEnabled);
        table_->setItem(r, 0, name);
        auto* ops = new QComboBox;
        for (const OpName& o : kOps) ops->addItem(QString::fromUtf8(o.text));
        table_->setCellWidget(r, 1, ops);
        table_->setItem(r, 2, new QTableWidgetItem);
        for (const FieldCondition& f : current)
            if (f.field == c.field) {
                for (size_t i = 0; i < std::size(kOps); ++i)
                    if (kOps[i].op == f.op) ops->setCurrentIndex(static_cast<int>(i));
                table_->item(r, 2)->setText(qs(f.value));
            }
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* clear = buttons->addButton(QStringLiteral("Quitar filtro"), QDialogButtonBox::ResetRole);
    connect(clear, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < table_->rowCount(); ++r) table_->item(r, 2)->setText(QString());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, 480);
}

std::vector<FieldCondition> TFiltroAsig::conditions() const {
    std::vector<FieldCondition> out;
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QString value = table_->item(r, 2)->text().trimmed();
        if (value.isEmpty()) continue;
        const auto* ops = qobject_cast<QComboBox*>(table_->cellWidget(r, 1));
        FieldCondition f;
        f.field = columns_[static_cast<size_t>(r)].field;
        f.op = kOps[std::max(0, ops ? ops->currentIndex() : 0)].op;
        f.value = cp(value);
        f.caseSensitive = false;
        out.push_back(std::move(f));
        // The table keeps at most twenty conditions.
        if (out.size() == 20) break;
    }
    return out;
}

}  // namespace sestavan::ui
