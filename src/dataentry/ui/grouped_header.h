// Column titles under group titles: a band above the titles where each run of columns sharing a group
// (the ten teacher places "1" to "10" of an assignment, each a teacher and a number of groups) shows
// the group's title once across all its columns. Columns without a group take the whole height.
#pragma once

#include <QHeaderView>
#include <QStringList>

namespace sestavan::ui {

class GroupedHeader : public QHeaderView {
    Q_OBJECT
public:
    // groups[i] is the group title of column i, empty for none; neighbours with the same title are one
    // group.
    GroupedHeader(QStringList groups, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The columns of the group the column belongs to, first and last; {c, c} without a group.
    std::pair<int, int> groupOf(int column) const;

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override;

private:
    int band() const;
    QStringList groups_;
};

}  // namespace sestavan::ui
