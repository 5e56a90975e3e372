// The PDF writer of programs without windows (the batch front end): it paints with the same renderer as
// the preview, on Qt's offscreen platform, so no display is needed.
#include <QGuiApplication>

#include <cstdio>

#include "output/print_page.h"
#include "output/ui/page_renderer.h"
#include "store/text_encoding.h"

namespace sestavan::ui {
namespace {

std::string writeWithoutDisplay(const PrintDocument& doc, const std::filesystem::path& path) {
    if (!QCoreApplication::instance()) {
        // Painting text needs a GUI application; the offscreen platform needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's notes about the session (no runtime folder and the like) are no concern of a batch run.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(msg));
        });
        static int argc = 1;
        static char name[] = "sestavan-cli";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    const QString message = writePdf(doc, QString::fromStdString(path.string()));
    return fromUtf8(message.toStdString());
}

const bool registered = (setPdfWriter(&writeWithoutDisplay), true);

}  // namespace
}  // namespace sestavan::ui
