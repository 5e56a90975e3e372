// The colours of a subject name or a connection beside its grid: two samples (one with the fill style,
// one solid) and the button "Color" that opens the colour dialog on the current row and writes its
// choice (as decimal text) into the row's COLORFONDO, ESTILOFOND and COLORFUENT.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace sestavan::ui {

class DbfTableModel;

class ColourPanel : public QWidget {
    Q_OBJECT
public:
    ColourPanel(DbfTableModel* model, QTableView* grid, const QString& dialogTitle, QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }
    // The samples take the current row's colours.
    void showCurrent();
    // Writes colours into the current row (what OK in the dialog does); false without a current row.
    bool setColours(int32_t background, int style, int32_t letter);
    // Called after the colours of a row changed.
    std::function<void()> onChanged;
    // Opens the dialog (tests replace it with a scripted choice).
    std::function<bool(int32_t& background, int& style, int32_t& letter)> chooser;

private:
    int currentRecord() const;
    DbfTableModel* model_;
    QTableView* grid_;
    QString title_;
    QLabel* styled_ = nullptr;
    QLabel* solid_ = nullptr;
    QPushButton* button_ = nullptr;
};

// Paints a colour sample: the background in a fill style with a text in the letter colour.
QPixmap colourSample(QSize size, int32_t background, int style, int32_t letter);

}  // namespace sestavan::ui
