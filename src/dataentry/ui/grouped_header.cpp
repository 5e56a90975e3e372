#include "dataentry/ui/grouped_header.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace sestavan::ui {

GroupedHeader::GroupedHeader(QStringList groups, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), groups_(std::move(groups)) {
    setSectionsClickable(true);
    setHighlightSections(true);
}

int GroupedHeader::band() const { return fontMetrics().height() + 6; }

QSize GroupedHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.rheight() += band();
    return s;
}

std::pair<int, int> GroupedHeader::groupOf(int column) const {
    const QString g = groups_.value(column);
    if (g.isEmpty()) return {column, column};
    int first = column, last = column;
    while (first > 0 && groups_.value(first - 1) == g) --first;
    while (last + 1 < groups_.size() && groups_.value(last + 1) == g) ++last;
    return {first, last};
}

void GroupedHeader::paintSection(QPainter* p, const QRect& rect, int logical) const {
    if (groups_.value(logical).isEmpty()) {
        QHeaderView::paintSection(p, rect, logical);
        return;
    }
    const int b = band();
    QHeaderView::paintSection(p, rect.adjusted(0, b, 0, 0), logical);
    // The group's title spans its columns: each column paints its own part of the one cell.
    const auto [first, last] = groupOf(logical);
    const int left = sectionViewportPosition(first);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = QRect(left, rect.top(), right - left, b);
    opt.text = groups_.value(logical);
    opt.textAlignment = Qt::AlignCenter;
    opt.section = logical;
    opt.position = QStyleOptionHeader::Middle;
    p->save();
    p->setClipRect(QRect(rect.left(), rect.top(), rect.width(), b));
    style()->drawControl(QStyle::CE_Header, &opt, p, this);
    p->restore();
}

}  // namespace sestavan::ui
