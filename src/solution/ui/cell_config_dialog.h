// "Configuración de celda": edits the cell layout of one view by placing up to ten elements on a sample
// band that stands for one line of a cell; and "Color de la asignatura en el horario", the choice of a
// background colour, a letter colour and a print fill style for subjects and connections.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <array>
#include <vector>

#include "solution/solution_editor.h"
#include "store/cell_layout.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace sestavan::ui {

class TFormConfCelda;

// The band on which elements are placed, moved and resized, on a grid of 2 pixels.
class SampleBand : public QWidget {
    Q_OBJECT
public:
    explicit SampleBand(TFormConfCelda* dialog);
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TFormConfCelda* dialog_;
    enum class Drag { None, Move, Resize, ResizeBand } drag_ = Drag::None;
    QPoint dragStart_;
    QRect startRect_;
};

class TFormConfCelda : public QDialog {
    Q_OBJECT
public:
    static constexpr int kGrid = 2;
    static constexpr int kMinSize = 5;

    // view is the layout's index (0..5); the layout is changed on OK (and by "&Borrar elemento" at once).
    TFormConfCelda(CellLayout& layout, int view, int hoursPerDay, QWidget* parent = nullptr);

    struct Element {
        int kind = -1;  // index into kCellElementKinds
        QRect rect;
        FontSpec font;
        bool visible = true;
        int slot = -1;  // the layout slot it came from or takes
    };
    const std::vector<Element>& elements() const { return elements_; }
    int selected() const { return selected_; }
    QSize bandSize() const { return band_->size(); }

    // The dialog's actions, as its buttons and the band call them.
    void pressElementButton(int kind);  // -1 for "- - - -"
    bool placeAt(const QPoint& bandPos);  // places the armed element; false when none is armed
    void select(int element);           // -1 selects the band
    void moveSelected(const QRect& r);  // snapped to the grid, at least 5 x 5
    void resizeBand(const QSize& s);
    void deleteSelected();
    void resetDefaults();
    void setSelectedFont(const FontSpec& f);
    int elementAt(const QPoint& bandPos) const;
    int armedKind() const { return armedKind_; }

    QSpinBox* lineCountBox() const { return lines_; }
    QSpinBox* firstHourBox() const { return first_; }
    QSpinBox* lastHourBox() const { return last_; }
    QCheckBox* colourBox() const { return colour_; }
    QCheckBox* repeatBox() const { return repeat_; }
    QCheckBox* mergeBox() const { return merge_; }

    void accept() override;

private:
    void load();
    void showSelection();
    static QRect snapped(QRect r);

    CellLayout& layout_;
    int view_;
    int hoursPerDay_;
    std::vector<Element> elements_;
    int selected_ = -1;
    int armedKind_ = -1;
    int armedSlot_ = -1;
    FontSpec otherFont_;
    SampleBand* band_ = nullptr;
    QSpinBox* lines_ = nullptr;
    QSpinBox* first_ = nullptr;
    QSpinBox* last_ = nullptr;
    QCheckBox* colour_ = nullptr;
    QCheckBox* repeat_ = nullptr;
    QCheckBox* merge_ = nullptr;
    QFontComboBox* fontName_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QPushButton* fontButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    bool showing_ = false;

    friend class SampleBand;
};

// The permutation dialog: the button pressed ("&Cerrar" also when it is closed).
PermuteChoice runPermuteDialog(QWidget* parent);

}  // namespace sestavan::ui
