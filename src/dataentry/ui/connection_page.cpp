#include "dataentry/ui/connection_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "dataentry/ui/colour_panel.h"
#include "dataentry/ui/data_colours.h"
#include "dataentry/ui/table_model.h"
#include "prepare/connection_keys.h"
#include "store/workspace.h"
#include "tables/error_table.h"
#include "tables/table_pages.h"

namespace sestavan::ui {

namespace {
constexpr int kBoxWidth = 14;
constexpr int kBoxHeight = 14;
}  // namespace

void DistributionView::setDistribution(Distribution d) {
    d_ = std::move(d);
    updateGeometry();
    update();
}

QSize DistributionView::sizeHint() const {
    return {std::max(d_.columns, 1) * kBoxWidth + 4, std::max(d_.rows, 1) * kBoxHeight + 4};
}

void DistributionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    for (int r = 0; r < d_.rows; ++r)
        for (int c = 0; c < d_.columns; ++c) {
            const DistributionBox& b = d_.at(r, c);
            // Boxes of one block run into the next column so that the block reads as one bar.
            QRect box(2 + c * kBoxWidth, 2 + r * kBoxHeight, kBoxWidth - 2 + (b.joinsNext ? 2 : 0), kBoxHeight - 2);
            p.fillRect(box, colourOf(b.colour));
        }
}

ConnectionPage::ConnectionPage(Workspace& ws, DbfTableModel* connections, QTableView* connectionGrid, QTableView* lineGrid,
                               QWidget* parent)
    : QWidget(parent), ws_(ws), model_(connections), grid_(connectionGrid) {
    setObjectName("TabConex");
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QString::fromUtf8("Nº de Conexión:")));
    number_ = new QLabel;
    number_->setObjectName("NumeroConexion");
    QFont bold = number_->font();
    bold.setBold(true);
    number_->setFont(bold);
    head->addWidget(number_);
    flex_ = new QLabel;
    flex_->setObjectName("Flex");
    head->addWidget(flex_);
    head->addStretch();

    colours_ = new ColourPanel(connections, connectionGrid, QString::fromUtf8("Color de la conexión en el horario"));
    // The store takes a connection's colours at once: they are not part of any write-back.
    colours_->onChanged = [this] { readConnectionColours(ws_); };

    panel_ = new QGroupBox(QString::fromUtf8("Distribución de las sesiones "));
    panel_->setObjectName("Distribucion");
    auto* pl = new QVBoxLayout(panel_);
    dist_ = new DistributionView;
    pl->addWidget(dist_, 1);
    auto* buttons = new QHBoxLayout;
    auto* first = new QPushButton(QStringLiteral("Actualizar/Primera"));
    other_ = new QPushButton(QString::fromUtf8("Otra combinación"));
    connect(first, &QPushButton::clicked, this, [this] { restart(); });
    connect(other_, &QPushButton::clicked, this, [this] { otherCombination(); });
    buttons->addWidget(first);
    buttons->addWidget(other_);
    buttons->addStretch();
    pl->addLayout(buttons);

    auto* left = new QVBoxLayout;
    left->addLayout(head);
    left->addWidget(connectionGrid, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(colours_);
    top->addWidget(panel_, 2);
    auto* topWidget = new QWidget;
    topWidget->setLayout(top);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(topWidget);
    split->addWidget(lineGrid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
}

int ConnectionPage::currentConnection() const {
    const QModelIndex i = grid_->currentIndex();
    const int rec = model_->view().recordAt(i.isValid() ? i.row() : model_->view().position());
    if (rec < 0) return -1;
    const DbfTable& t = model_->view().table();
    const long n = DbfTable::parseInteger(t.value(rec, t.fieldIndex("ABREV")));
    return n >= 0 && n < kConnectionCount ? static_cast<int>(n) : -1;
}

void ConnectionPage::showCurrent() {
    const int c = currentConnection();
    colours_->showCurrent();
    const QModelIndex i = grid_->currentIndex();
    if (i.isValid()) model_->view().moveTo(i.row());
    const bool flexible = c >= 0 && ws_.store.connections[static_cast<size_t>(c)].flexible;
    number_->setText(c >= 0 ? QString::asprintf("%03d", c) : QString());
    flex_->setText(flexible ? QStringLiteral("Flexible") : QString());
    other_->setVisible(flexible);
    if (linesFollowed) linesFollowed();
    const Distribution d = c >= 0 ? connectionDistribution(ws_.store, c) : Distribution{};
    dist_->setDistribution(d);
    panel_->setVisible(d.rows > 0 && d.columns > 0);
}

void ConnectionPage::restart() {
    restartCombinations(ws_);
    clearErrorTable(ws_);
    if (writeLinesBack) writeLinesBack();
    showCurrent();
}

void ConnectionPage::otherCombination() {
    const int c = currentConnection();
    if (c < 0) return;
    if (!anotherCombination(ws_, c)) {
        // None left: the first arrangement shows again.
        restartCombinations(ws_);
        buildConnectionTable(ws_, c);
    }
    dist_->setDistribution(connectionDistribution(ws_.store, c));
}

}  // namespace sestavan::ui
