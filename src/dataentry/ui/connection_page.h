// The tab "Conex.": one connection at a time (its number, "Flexible" when it is one, its colours), its
// subject lines, and the panel "Distribución" that draws how the connection's sessions are arranged,
// with "Actualizar/Primera" and "Otra combinación" to go through the arrangements.
#pragma once

#include <QWidget>
#include <functional>

#include "dataentry/connection_view.h"

class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace sestavan::ui {

class ColourPanel;
class DbfTableModel;

class DistributionView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setDistribution(Distribution d);
    const Distribution& distribution() const { return d_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Distribution d_;
};

class ConnectionPage : public QWidget {
    Q_OBJECT
public:
    ConnectionPage(Workspace& ws, DbfTableModel* connections, QTableView* connectionGrid, QTableView* lineGrid,
                   QWidget* parent = nullptr);
    // The connection of the current row, -1 when none.
    int currentConnection() const;
    // Follows the current connection: labels, samples, the line grid's link and the distribution.
    void showCurrent();
    // "Actualizar/Primera" and "Otra combinación".
    void restart();
    void otherCombination();
    DistributionView* distributionView() const { return dist_; }
    QLabel* flexLabel() const { return flex_; }
    QPushButton* otherButton() const { return other_; }
    ColourPanel* colours() const { return colours_; }
    // The window writes the subject lines back (which rebuilds the connection tables).
    std::function<void()> writeLinesBack;
    // Called when the line grid's link changed.
    std::function<void()> linesFollowed;

private:
    Workspace& ws_;
    DbfTableModel* model_;
    QTableView* grid_;
    QLabel* number_ = nullptr;
    QLabel* flex_ = nullptr;
    ColourPanel* colours_ = nullptr;
    QWidget* panel_ = nullptr;
    DistributionView* dist_ = nullptr;
    QPushButton* other_ = nullptr;
};

}  // namespace sestavan::ui
