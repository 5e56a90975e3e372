// Writes the program's icon, as the program draws it, as PNG files of the sizes the desktop's icon theme
// holds: OUT/<N>x<N>/apps/org.sestavan.Sestavan.png. Runs on the offscreen platform during the build.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

#include "app/ui/shell_icons.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Uso: make_icons CARPETA\n");
        return 2;
    }
    const QIcon icon = sestavan::ui::programIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QString::fromLocal8Bit(argv[1]) + QString("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir) || !icon.pixmap(size, size).save(dir + "/org.sestavan.Sestavan.png")) {
            std::fprintf(stderr, "make_icons: no se puede escribir %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
