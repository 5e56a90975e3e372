// One Qt table model for every grid of the data window: the rows of a view of a working table, the
// columns a grid chooses. Every edit goes through the view, so the table's rules (defaults of a new row,
// refusals of a delete) run on each post whichever grid the person types in.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <string>
#include <functional>
#include <vector>

#include "tables/dbf_view.h"

namespace sestavan::ui {

struct GridColumn {
    const char* field;
    int width;          // in characters
    const char* title;  // UTF-8; "~" breaks it into two lines
    const char* group = nullptr;  // the title over a run of columns that belong together
};

class DbfTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DbfTableModel(DbfView& view, std::vector<GridColumn> columns, QObject* parent = nullptr);

    DbfView& view() { return *view_; }
    const std::vector<GridColumn>& columns() const { return columns_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    // While a solution is open the entities keep their abbreviations and no row is added: the fields
    // named here take no edits and appendRow refuses.
    void setLocked(std::vector<std::string> fields, bool noInsert) {
        locked_ = std::move(fields);
        noInsert_ = noInsert;
    }
    // The grid takes no new rows and loses none.
    bool rowsLocked() const { return readOnly_ || noInsert_; }
    // The column showing a field; -1 when the grid does not show it.
    int columnOf(const char* field) const;
    // Why a text cannot go into a column (a number field given letters, a text longer than its field,
    // a notation that means nothing), in Spanish; empty when it can. Checked at every key and again
    // on posting, so nothing typed is dropped or cut without a word.
    QString refusal(int column, const QString& value) const;
    // The reason the last post of setData was refused; empty after one that was taken.
    const QString& lastRefusal() const { return lastRefusal_; }
    // The width of a column's field in characters; 0 for a column without a field.
    int fieldWidth(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Ordering by a column title: the view's tag on that field, when the table has one.
    void sort(int column, Qt::SortOrder order) override;
    // A new row with the table's defaults, posted at once; its row afterwards, or -1 when refused.
    int appendRow();
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    // A new row through the table's rules taking a whole record's values (fields named by the table),
    // with N set to number when the table has one; its row afterwards, or -1 when refused.
    int insertValues(const std::vector<std::string>& values, long number);

    // Rows copied from a spreadsheet (tab-separated cells, one row a line), each posted as a new row
    // through the table's rules from firstColumn on. A row the rules refuse, or with a cell that does not
    // fit its column, is left out and listed ("row n: text").
    struct PasteResult {
        int posted = 0;
        QStringList refused;
    };
    PasteResult pasteRows(const QString& text, int firstColumn);

    // How many typed values setData has refused so far: a caller that commits an editor compares it.
    int refusals() const { return refusals_; }

    // Takes back the last post, insert, delete or paste made through this model (one paste or one
    // multiple delete at a time); false when there is nothing left to take back.
    bool undo();
    bool canUndo() const { return !undo_.empty(); }

    // Shows the table as it stands now (after a refill or a change made elsewhere).
    void reload();

    // Called after every post or delete this model made.
    std::function<void()> onChanged;
    // Called when a post, insert, delete or paste begins a new step that undo() would take back.
    std::function<void()> onUndoStep;
    // Colours of a cell (Qt::BackgroundRole, Qt::ForegroundRole) by record and field; empty for the
    // grid's own.
    std::function<QVariant(int rec, const char* field, int role)> cellLook;
    // Colour fields (0x00BBGGRR as numbers) shown as swatches of the colour instead of their numbers.
    void setSwatchFields(std::vector<std::string> fields) { swatchFields_ = std::move(fields); }
    // The column the grid was last ordered by: its title is red.
    void setSortedField(std::string field) {
        sortedField_ = std::move(field);
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    // Called after a typed value was posted and changed the record, with its field and the value
    // before and after.
    std::function<void(const char* field, const QString& before, const QString& value)> onPosted;

signals:
    // A value typed or pasted into a cell was refused; why, in Spanish.
    void refused(const QString& why);

private:
    struct UndoStep {
        enum class Kind { Edit, Insert, Delete } kind;
        int rec;
        std::vector<std::string> values;  // the record before an edit or a delete
        int group;                        // the steps of one command share it
    };
    void remember(UndoStep::Kind kind, int rec, std::vector<std::string> values);
    bool setCell(int row, int column, const QString& value);
    // Tells the views about a record posted in place: its row, or every row when the post moved it
    // (its key changed) or took it out of the view (a filter, a master link).
    void showPosted(const std::vector<int>& recordsBefore);

    std::vector<UndoStep> undo_;
    int group_ = 0;
    int openGroup_ = -1;  // while a command of several steps runs
    DbfView* view_;
    std::vector<GridColumn> columns_;
    std::vector<int> fieldIndex_;
    bool readOnly_ = false;
    std::vector<std::string> locked_;
    bool noInsert_ = false;
    std::string sortedField_;
    int refusals_ = 0;
    QString lastRefusal_;
    std::vector<std::string> swatchFields_;
};

}  // namespace sestavan::ui
