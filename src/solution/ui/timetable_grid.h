// A timetable grid of the solution window: one teacher's, group's or room's week, or the overview of
// all of them. A table model gives the geometry and the headings, a delegate paints each cell from the
// view's cell layout, and the view turns mouse and keyboard input into cursor cells and drags. While a
// session is dragged every cell is tinted by what a drop there would mean.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "output/cell_texts.h"
#include "solution/timetable_view.h"

namespace sestavan::ui {

class TimetableGrid;

class TimetableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TimetableModel(Workspace& ws, const DayHourNames& names, const CellLayout& layout, int kind, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    int kind() const { return kind_; }
    int entity() const { return entity_; }
    void setEntity(int row);
    // Takes a new week size, hour range or entity count.
    void reset();

private:
    Workspace& ws_;
    const DayHourNames& names_;
    const CellLayout& layout_;
    int kind_;
    int entity_ = 0;
};

class TimetableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TimetableDelegate(TimetableGrid* grid);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TimetableGrid* grid_;
};

class TimetableGrid : public QTableView {
    Q_OBJECT
public:
    TimetableGrid(Workspace& ws, const DayHourNames& names, CellLayout& layout, int kind, QWidget* parent = nullptr);

    int kind() const { return model_->kind(); }
    TimetableModel* timetableModel() const { return model_; }
    CellLayout& layout() { return layout_; }
    void setEntity(int row);
    int entity() const { return model_->entity(); }
    // Geometry from the layout and the font: row heights, column widths, headings.
    void applyLayout();
    void refresh();

    // The cursor cell a point of the viewport stands for (the lower half picks the second half hour).
    std::optional<CursorCell> cellFromMouse(const QPoint& viewportPos) const;
    // The cursor cell the layout's cursor state names.
    std::optional<CursorCell> cursorCell() const;
    void setCursorCell(const CursorCell& c);
    // The session the cursor stands on (-1 none).
    int cursorSession() const { return cursorSession_; }
    // Sessions in the permutation list, in order; each shows its place number.
    void setPermutationList(const std::vector<int>* list) { permutation_ = list; }

    bool dragging() const { return dragging_; }
    // Starts tinting as if a drag from source were under way (the mouse does this on its own).
    void beginDrag(const CursorCell& source);
    void endDrag();
    // What a drop of the dragged session at a cell would mean (nothing without a dragged session, on the
    // source cell and for a dragged free text).
    std::optional<DropVerdict> tintAt(const CursorCell& c) const;
    // Every verdict of the visible part of the grid, as a repaint during a drag needs them.
    int computeAllTints();
    static QColor tintColour(DropVerdict v);

    // Paints one cell (model coordinates) into rect.
    void paintCell(QPainter& p, const QRect& rect, int row, int col) const;

signals:
    // The cursor moved to a cell (mouse press, keyboard).
    void cursorChanged();
    // A drag ended on another cell.
    void dropRequested(sestavan::CursorCell source, sestavan::CursorCell target);
    void popupRequested(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void readCursor(const CursorCell& c);
    void paintHalf(QPainter& p, const QRect& r, const CursorCell& cell, bool single) const;
    QFont fontOf(const FontSpec& f) const;
    const CellTexts& texts() const;
    int cacheKey(const CursorCell& c) const;

    Workspace& ws_;
    const DayHourNames& names_;
    CellLayout& layout_;
    TimetableModel* model_;
    int cursorSession_ = -1;
    const std::vector<int>* permutation_ = nullptr;
    int dragSession_ = -1;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressPos_;
    CursorCell dragSource_;
    mutable std::vector<uint8_t> tints_;  // one per slot and entity row, 0 not yet asked
    mutable std::array<QFont, kCellElements + 1> fonts_;
    mutable std::unique_ptr<CellTexts> texts_;
};

}  // namespace sestavan::ui

Q_DECLARE_METATYPE(sestavan::CursorCell)
