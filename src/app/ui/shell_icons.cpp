#include "app/ui/shell_icons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace sestavan::ui {

namespace {

struct Glyph {
    const char* text;  // UTF-8
    QRgb colour;
};

// The tool buttons draw a short mark on a coloured tile; colours group the commands (files blue,
// editing grey, generation green, solution operations orange, settings violet).
const QHash<QString, Glyph>& glyphs() {
    static const QHash<QString, Glyph> g = {
        {"NuevosDatos", {"+", 0x2f6db5}},
        {"AbrirDatos", {"\xE2\x86\x91", 0x2f6db5}},        // ↑
        {"SalvarDatos", {"\xE2\x86\x93", 0x2f6db5}},       // ↓
        {"NuevaSoluc", {"+S", 0x1f8a70}},
        {"AbrirSol", {"\xE2\x86\x91S", 0x1f8a70}},
        {"SalvarSol", {"\xE2\x86\x93S", 0x1f8a70}},
        {"Imprimir", {"", 0x555555}},                       // drawn: a printer
        {"Cortar", {"\xE2\x9C\x82", 0x6b6b6b}},            // ✂
        {"Copiar", {"\xE2\x9D\x90", 0x6b6b6b}},            // ❐
        {"Pegar", {"\xE2\x96\xA4", 0x6b6b6b}},             // ▤
        {"Borrar", {"\xE2\x9C\x97", 0xb03a2e}},            // ✗
        {"InsertaLinea", {"+\xE2\x89\xA1", 0x6b6b6b}},     // +≡
        {"SuprimirLinea", {"\xE2\x88\x92\xE2\x89\xA1", 0x6b6b6b}},  // −≡
        {"RecuperarLinea", {"\xE2\x86\xBA", 0x6b6b6b}},   // ↺
        {"Filtro", {"\xE2\x96\xBD", 0x6b6b6b}},            // ▽
        {"Buscar", {"?", 0x6b6b6b}},
        {"Preferencias", {"\xE2\x96\xA6", 0x8e44ad}},      // ▦
        {"MarcoDatos", {"D", 0x2f6db5}},
        {"NuevoMarcoSoluciones", {"S", 0x1f8a70}},
        {"PonerTodas", {"\xE2\x96\xB6", 0x1f8a70}},        // ▶
        {"QuitarSesion", {"\xE2\x88\x92", 0xd35400}},      // −
        {"PonerSesion", {"+", 0xd35400}},
        {"FijarSesion", {"F", 0xd35400}},
        {"FijarTodo", {"F*", 0xd35400}},
        {"FijarHorario", {"F!", 0xd35400}},
        {"MarcarSesion", {"M", 0xd35400}},
        {"MarcarTodo", {"M*", 0xd35400}},
        {"Permutar", {"\xE2\x86\xBB", 0xd35400}},          // ↻
        {"Intercambiar", {"\xE2\x87\x84", 0xd35400}},      // ⇄
        {"EditarSesion", {"\xE2\x9C\x8E", 0xd35400}},      // ✎
        {"CopiarHorarios", {"\xE2\x9D\x90", 0x1f8a70}},
        {"ConfigurarCelda", {"\xE2\x96\xA3", 0x8e44ad}},   // ▣
        {"Parametros", {"\xE2\x9A\x99", 0x8e44ad}},        // ⚙
        {"Salir", {"\xE2\x9C\x95", 0xb03a2e}},             // ✕
        {"Acerca", {"i", 0x2f6db5}},
        {"ImportarDatos", {"\xE2\x87\xA9", 0x2f6db5}},     // ⇩
    };
    return g;
}

// A transparent square picture and a painter on it, with a rounded tile of `brush` drawn `inset` pixels
// inside its edges.
struct TilePicture {
    QPixmap pm;
    QPainter p;
    TilePicture(int size, const QBrush& brush, qreal inset, qreal cornerFraction) : pm(size, size) {
        pm.fill(Qt::transparent);
        p.begin(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size * cornerFraction,
                            size * cornerFraction);
        p.fillPath(path, brush);
    }
    QPixmap take() {
        p.end();
        return pm;
    }
};

QPixmap tile(const Glyph& g, int size) {
    TilePicture t(size, QColor::fromRgb(g.colour), 1, 1 / 5.0);
    QPainter& p = t.p;
    p.setPen(Qt::white);
    if (!*g.text) {  // a printer: paper above a body with a slot
        const qreal k = size / 24.0;
        p.setPen(QPen(Qt::white, 1.5 * k));
        p.drawRect(QRectF(8 * k, 4 * k, 8 * k, 6 * k));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4.5 * k, 10 * k, 15 * k, 7 * k), 1.5 * k, 1.5 * k);
        p.fillRect(QRectF(8 * k, 15 * k, 8 * k, 5 * k), Qt::white);
        p.setPen(QPen(QColor::fromRgb(g.colour), 1.2 * k));
        p.drawLine(QPointF(7 * k, 14.5 * k), QPointF(17 * k, 14.5 * k));
        return t.take();
    }
    QFont f = QApplication::font();
    const QString text = QString::fromUtf8(g.text);
    f.setBold(true);
    f.setPixelSize(text.size() > 1 ? size * 45 / 100 : size * 65 / 100);
    p.setFont(f);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return t.take();
}

// The desktop's names of the commands that an icon theme draws (Freedesktop naming), first choice
// first. The solution's own files, the lines of the data window and the timetable operations have no
// such names and keep their drawn tiles.
const QHash<QString, QStringList>& themeNames() {
    static const QHash<QString, QStringList> n = {
        {"NuevosDatos", {"document-new"}},
        {"AbrirDatos", {"document-open"}},
        {"SalvarDatos", {"document-save"}},
        {"Imprimir", {"document-print"}},
        {"Cortar", {"edit-cut"}},
        {"Copiar", {"edit-copy"}},
        {"Pegar", {"edit-paste"}},
        {"Borrar", {"edit-delete"}},
        {"InsertaLinea", {"list-add"}},
        {"SuprimirLinea", {"list-remove"}},
        {"Buscar", {"edit-find"}},
        {"Filtro", {"view-filter"}},
        {"PonerTodas", {"media-playback-start"}},
        {"Deshacer", {"edit-undo"}},
        {"Rehacer", {"edit-redo"}},
        {"Parametros", {"preferences-system", "document-properties"}},
        {"Salir", {"application-exit", "system-log-out"}},
        {"Acerca", {"help-about"}},
    };
    return n;
}

// The desktop's icon theme, or the one installed with the program when the desktop names none that
// draws the usual commands (a bare X session, the offscreen platform).
void chooseIconTheme() {
    static bool chosen = false;
    if (chosen) return;
    chosen = true;
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon(QStringLiteral("document-open")))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

}  // namespace

QIcon shellIcon(const QString& name) {
    chooseIconTheme();
    if (const auto names = themeNames().find(name); names != themeNames().end())
        for (const QString& n : *names)
            if (QIcon::hasThemeIcon(n)) return QIcon::fromTheme(n);
    const auto it = glyphs().find(name);
    if (it == glyphs().end()) return {};
    QIcon icon;
    for (int size : {16, 24, 32}) icon.addPixmap(tile(*it, size));
    return icon;
}

QIcon programIcon() {
    // A week at a glance: a blue tile with a small timetable grid, some of its cells filled.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QLinearGradient g(0, 0, size, size);
        g.setColorAt(0, QColor(0x1d, 0x3b, 0x5c));
        g.setColorAt(1, QColor(0x3f, 0x7c, 0x9e));
        TilePicture t(size, g, 0.5, 1 / 6.0);
        QPainter& p = t.p;
        const int cols = size < 24 ? 3 : 5, rows = size < 24 ? 3 : 4;
        const QRectF grid(size * 0.17, size * 0.2, size * 0.66, size * 0.6);
        const qreal cw = grid.width() / cols, rh = grid.height() / rows;
        const QColor fills[] = {QColor(0xf3, 0x9c, 0x12), QColor(0x2e, 0xcc, 0x71), QColor(0xec, 0xf0, 0xf1)};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if ((r * 7 + c * 3) % 4 == 1) continue;  // a free hour
                const QRectF cell(grid.left() + c * cw + cw * 0.1, grid.top() + r * rh + rh * 0.1, cw * 0.8, rh * 0.8);
                p.fillRect(cell, fills[(r + c) % 3]);
            }
        icon.addPixmap(t.take());
    }
    return icon;
}

}  // namespace sestavan::ui
