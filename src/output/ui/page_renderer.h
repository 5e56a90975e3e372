// Paints the pages of a printed document with QPainter: on the preview, on a printer and into a PDF
// file, all through paintPage, so the three never differ.
#pragma once

#include <QString>

#include "output/print_page.h"

class QPainter;
class QPagedPaintDevice;

namespace sestavan::ui {

// Paints page `index` of the document; `scale` device units per report unit, the page's top-left
// corner at the device's origin (the 10 mm margins are added here).
void paintPage(QPainter& painter, const PrintDocument& doc, size_t index, double scale);
// Sets the paper and orientation of the document on a paged device, without margins of its own.
void setUpDevice(QPagedPaintDevice& device, const PrintDocument& doc);
// Writes the document as a PDF file; an empty answer on success, else the message to show.
QString writePdf(const PrintDocument& doc, const QString& path);

}  // namespace sestavan::ui
