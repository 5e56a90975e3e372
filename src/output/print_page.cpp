#include "output/print_page.h"

namespace sestavan {

double PrintDocument::pageWidth() const {
    const double shortSide = (paper == Paper::A3 ? 297.0 : 210.0) * kReportUnitsPerMm;
    const double longSide = (paper == Paper::A3 ? 420.0 : 297.0) * kReportUnitsPerMm;
    return landscape ? longSide : shortSide;
}

double PrintDocument::pageHeight() const {
    const double shortSide = (paper == Paper::A3 ? 297.0 : 210.0) * kReportUnitsPerMm;
    const double longSide = (paper == Paper::A3 ? 420.0 : 297.0) * kReportUnitsPerMm;
    return landscape ? shortSide : longSide;
}

int PrintDocument::fontIndex(const PrintFont& f) {
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == f) return static_cast<int>(i);
    fonts.push_back(f);
    return static_cast<int>(fonts.size() - 1);
}

std::string PrintDocument::pageText(size_t page) const {
    std::string out;
    if (page >= pages.size()) return out;
    for (const PrintText& t : pages[page].texts) {
        if (t.text.empty()) continue;
        out += t.text;
        out += '\n';
    }
    return out;
}

PrintFont printFont(const FontSpec& stored, bool bold) {
    PrintFont f;
    if (!stored.face.empty()) f.face = stored.face;
    f.points = stored.size > 0 && stored.size < 200 ? stored.size : 8;
    f.bold = bold;
    return f;
}

PrintText printLabel(double x, double y, double w, double h, std::string text, int font) {
    PrintText t;
    t.x = x;
    t.y = y;
    t.w = w;
    t.h = h;
    t.text = std::move(text);
    t.font = font;
    return t;
}

double textHeight(const PrintFont& font) { return font.points * 96.0 / 72.0 * 1.15; }

double textWidth(const PrintFont& font, std::string_view text) {
    // Widths in thousandths of the em of a common sans-serif face.
    double em = 0;
    for (unsigned char c : text) {
        int w = 556;
        if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == 'i' || c == 'l' || c == 'j' ||
            c == 'I' || c == '!' || c == '|' || c == '\'')
            w = 278;
        else if (c == 'f' || c == 't' || c == 'r' || c == '(' || c == ')' || c == '-' || c == '[' || c == ']')
            w = 333;
        else if (c == 'm' || c == 'M' || c == 'W' || c == 'w')
            w = 833;
        else if ((c >= 'A' && c <= 'Z') || c >= 0xC0)
            w = 722;
        if (font.bold) w += 40;
        em += w;
    }
    return em / 1000.0 * font.points * 96.0 / 72.0;
}

namespace {
PdfWriter& writerSlot() {
    static PdfWriter w = nullptr;
    return w;
}
}  // namespace

void setPdfWriter(PdfWriter writer) { writerSlot() = writer; }
PdfWriter pdfWriter() { return writerSlot(); }

// Cuts characters from the end of a text until it fits the width.
std::string fitted(const PrintFont& font, std::string text, double width) {
    while (!text.empty() && textWidth(font, text) > width) text.pop_back();
    return text;
}

// A long text cut after its last whole word that fits, with an ellipsis, so no word is cut in half.
std::string fittedWords(const PrintFont& font, const std::string& text, double width) {
    if (textWidth(font, text) <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        const size_t space = cut.find_last_of(' ');
        cut = space == std::string::npos ? std::string() : cut.substr(0, space);
        while (!cut.empty() && (cut.back() == ' ' || cut.back() == ',' || cut.back() == ';' || cut.back() == '.'))
            cut.pop_back();
        if (textWidth(font, cut + "\x85") <= width) return cut + "\x85";
    }
    return fitted(font, text, width);
}

}  // namespace sestavan
