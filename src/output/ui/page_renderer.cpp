#include "output/ui/page_renderer.h"

#include <cmath>

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPageLayout>
#include <QPdfWriter>

#include "files/safe_write.h"
#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {

QString text(const std::string& cp1252) { return QString::fromStdString(toUtf8(cp1252)); }

// The colour a fill of a hatched style shows on paper. A hatch is drawn in device pixels: on a 600-dpi
// page its lines are so fine that the eye sees an even tint, while on the screen the same hatch is coarse
// and runs across the text. Every device therefore paints the tint itself: the colour mixed with white in
// the share of the hatch's pixels (one line in eight for a single hatch, about two for a crossed one).
QColor fillColour(uint32_t bgr, int style) {
    const QColor c = colourOf(bgr);
    double ink = 1;
    if (style >= 2 && style <= 5) ink = 1.0 / 8;        // horizontal, vertical, either diagonal
    else if (style == 6 || style == 7) ink = 15.0 / 64;  // crossed
    auto mix = [ink](int v) { return static_cast<int>(std::lround(v * ink + 255 * (1 - ink))); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}
}  // namespace

void paintPage(QPainter& painter, const PrintDocument& doc, size_t index, double scale) {
    if (index >= doc.pages.size()) return;
    const PrintPage& page = doc.pages[index];
    const double margin = kPageMarginMm * kReportUnitsPerMm;
    auto rect = [&](double x, double y, double w, double h) {
        return QRectF((margin + x) * scale, (margin + y) * scale, w * scale, h * scale);
    };
    painter.save();
    for (const PrintBox& b : page.boxes) {
        const QRectF r = rect(b.x, b.y, b.w, b.h);
        if (b.fillStyle != 1) painter.fillRect(r, fillColour(b.fill, b.fillStyle));
        if (b.pen != PenStyle::None) {
            QPen pen(Qt::black, b.penWidth * scale, b.pen == PenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
    }
    for (const PrintRule& l : page.rules) {
        painter.setPen(QPen(Qt::black, l.width * scale));
        painter.drawLine(QPointF((margin + l.x1) * scale, (margin + l.y1) * scale),
                         QPointF((margin + l.x2) * scale, (margin + l.y2) * scale));
    }
    std::vector<QFont> fonts;
    for (const PrintFont& f : doc.fonts) {
        QFont q(text(f.face));
        q.setPixelSize(std::max(1, static_cast<int>(f.points * 96.0 / 72.0 * scale + 0.5)));
        q.setBold(f.bold);
        fonts.push_back(q);
    }
    int current = -1;
    for (const PrintText& t : page.texts) {
        const QRectF r = rect(t.x, t.y, t.w, t.h);
        if (t.opaque) painter.fillRect(r, colourOf(t.background));
        if (t.frame) {
            painter.setPen(QPen(Qt::black, scale));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
        if (t.text.empty() || t.font < 0 || t.font >= static_cast<int>(fonts.size())) continue;
        if (t.font != current) {
            painter.setFont(fonts[static_cast<size_t>(t.font)]);
            current = t.font;
        }
        painter.setPen(colourOf(t.colour));
        int flags = t.align == TextAlign::Right ? Qt::AlignRight : t.align == TextAlign::Centre ? Qt::AlignHCenter
                                                                                                : Qt::AlignLeft;
        flags |= t.wrap ? (Qt::AlignTop | Qt::TextWordWrap) : (Qt::AlignVCenter | Qt::TextSingleLine);
        painter.drawText(r, flags, text(t.text));
    }
    painter.restore();
}

void setUpDevice(QPagedPaintDevice& device, const PrintDocument& doc) {
    const QPageSize size(doc.paper == Paper::A3 ? QPageSize::A3 : QPageSize::A4);
    device.setPageLayout(QPageLayout(size, doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
}

QString writePdf(const PrintDocument& doc, const QString& path) {
    // The target is looked at before the pages are painted (a pipe or a folder in its place is refused at
    // once), and the finished file replaces it whole: a run stopped half-way leaves the old PDF.
    const std::filesystem::path target = path.toStdString();
    if (const std::string problem = targetProblem(target); !problem.empty()) return text(problem);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setTitle(text(doc.title));
    writer.setCreator(QStringLiteral("Sestavan"));
    setUpDevice(writer, doc);
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("No se puede escribir el archivo %1").arg(path);
    const double scale = writer.resolution() / 96.0;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0) writer.newPage();
        paintPage(painter, doc, i, scale);
    }
    if (!painter.end()) return QStringLiteral("No se pudo terminar el archivo %1").arg(path);
    buffer.close();
    if (!writeFileSafely(target, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
        return QStringLiteral("No se puede escribir el archivo %1").arg(path);
    return {};
}

}  // namespace sestavan::ui
