// A printed document as plain data: pages of boxes, rules and texts placed in report units (1/96 inch,
// the unit the cell layouts measure in), with their fonts and fills. The timetable and list layouts
// build such documents; one renderer paints them on the preview, on a printer and into a PDF file, so
// the three never differ, and the layouts are tested by their content and positions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/cell_layout.h"

namespace sestavan {

inline constexpr double kReportUnitsPerMm = 96.0 / 25.4;
inline constexpr double kPageMarginMm = 10.0;

enum class Paper { A4, A3 };
enum class PenStyle { None, Solid, Dotted };
enum class TextAlign { Left, Right, Centre };

// Colours are 0x00BBGGRR.
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kSilver = 0xC0C0C0;

struct PrintFont {
    std::string face = "Arial";  // Windows-1252
    double points = 8;
    bool bold = false;
    bool operator==(const PrintFont&) const = default;
};

struct PrintBox {
    double x = 0, y = 0, w = 0, h = 0;
    uint32_t fill = kWhite;
    int fillStyle = 0;  // 0 solid, 1 clear, 2 horizontal, 3 vertical, 4 diagonal, 5 back diagonal, 6 cross, 7 diagonal cross
    PenStyle pen = PenStyle::Solid;
    double penWidth = 1;
};

struct PrintRule {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 1;
};

struct PrintText {
    double x = 0, y = 0, w = 0, h = 0;  // the label's box; the text is cut to it
    std::string text;                   // Windows-1252
    int font = 0;                       // index into the document's fonts
    uint32_t colour = kBlack;
    TextAlign align = TextAlign::Left;
    bool wrap = false;  // a memo: the text wraps inside the box
    // A label with a background of its own (headings) and, with frame set, a frame of width 1.
    bool opaque = false;
    uint32_t background = kWhite;
    bool frame = false;
};

struct PrintPage {
    std::vector<PrintBox> boxes;  // painted first
    std::vector<PrintRule> rules;
    std::vector<PrintText> texts;  // painted last, over the boxes
};

struct PrintDocument {
    std::string title;  // Windows-1252; the preview's caption and the PDF's title
    Paper paper = Paper::A4;
    bool landscape = false;
    std::vector<PrintFont> fonts;
    std::vector<PrintPage> pages;

    // Page size and the printable area inside the 10 mm margins, in report units. Positions of pages are
    // relative to the top-left corner of the printable area.
    double pageWidth() const;
    double pageHeight() const;
    double areaWidth() const { return pageWidth() - 2 * kPageMarginMm * kReportUnitsPerMm; }
    double areaHeight() const { return pageHeight() - 2 * kPageMarginMm * kReportUnitsPerMm; }
    int fontIndex(const PrintFont& f);  // adds the font when new
    // Every text of a page, one per line, in the order they were placed (for tests and checks).
    std::string pageText(size_t page) const;
};

PrintFont printFont(const FontSpec& stored, bool bold = false);
// A plain label: black text in the box, left-aligned.
PrintText printLabel(double x, double y, double w, double h, std::string text, int font);

// Text measures without a display: the average widths of a proportional sans-serif face. The renderer
// cuts every text to its label's box, so an estimate a little wide never makes texts overlap.
double textHeight(const PrintFont& font);
double textWidth(const PrintFont& font, std::string_view text);
// Cuts characters from the end of a text until it fits the width.
std::string fitted(const PrintFont& font, std::string text, double width);
// A long text cut after its last whole word that fits, with an ellipsis, so no word is cut in half.
std::string fittedWords(const PrintFont& font, const std::string& text, double width);

// The PDF writer the program links in (the Qt renderer registers itself); without one no PDF can be
// written. Answers an empty text on success, else the message to show.
using PdfWriter = std::string (*)(const PrintDocument& doc, const std::filesystem::path& path);
void setPdfWriter(PdfWriter writer);
PdfWriter pdfWriter();

}  // namespace sestavan
