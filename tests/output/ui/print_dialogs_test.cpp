#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "files/config_file.h"
#include "output/ui/page_renderer.h"
#include "output/ui/print_dialogs.h"
#include "store/occupancy_grid.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "store/workspace.h"

namespace sestavan::ui {
namespace {

TEST(PrintDialogs, SelectionDialogByView) {
    CellLayout layout;
    setDefaultCellLayout(layout, kViewTeachers, 6);
    TFormSelecImprimir overview(kViewTeachers, layout, {"CIENCIAS", "LETRAS"});
    EXPECT_EQ(overview.windowTitle(), QString::fromUtf8("Selección de horarios de profesores por días"));
    for (QWidget* w : std::initializer_list<QWidget*>{overview.CBHorActual, overview.CBComentarios,
                                                      overview.CBListaProf, overview.CBUnoSolo})
        EXPECT_FALSE(w->isVisibleTo(&overview)) << w->objectName().toStdString();
    EXPECT_TRUE(overview.EdDepart->isVisibleTo(&overview));
    EXPECT_EQ(overview.EdDepart->count(), 3);
    EXPECT_TRUE(overview.CBColor->isChecked());  // from the layout's flags
    EXPECT_TRUE(overview.CBLineas->isChecked());
    EXPECT_TRUE(overview.A4->isChecked());
    EXPECT_TRUE(overview.Vertical->isChecked());

    TFormSelecImprimir group(kViewGroup, layout, {});
    EXPECT_EQ(group.windowTitle(), QString::fromUtf8("Selección de horarios de grupos"));
    EXPECT_FALSE(group.EdDepart->isVisibleTo(&group));
    EXPECT_TRUE(group.CBUnoSolo->isVisibleTo(&group));
    group.CBBorrador->setChecked(true);
    group.CBUnoSolo->setChecked(true);
    group.CBHorActual->setChecked(true);
    group.A3->setChecked(true);
    group.Horizontal->setChecked(true);
    group.EdDesde->setValue(3);
    CellLayout out = layout;
    PrintOptions o;
    group.apply(out, o);
    EXPECT_TRUE(out.roughPrint);
    EXPECT_FALSE(out.inColour);  // a draft is never in colour
    EXPECT_TRUE(out.onePerPage);
    EXPECT_TRUE(o.selection.onlyCurrent);
    EXPECT_EQ(o.selection.from, 3);
    EXPECT_EQ(o.paper, Paper::A3);
    EXPECT_TRUE(o.landscape);
}

TEST(PrintDialogs, PrintingKeepsTheScreensColourAndPreviews) {
    ScriptedHost host;
    Workspace ws(host);
    ws.store.allocateStore();
    Configuration config;
    config.setDefaults(6);
    ws.store.teacherCount = 1;
    setField(ws.store.teachers[0].abbrev, "T1");
    ws.store.allocateGrids(ws.store.teachers[0]);
    bool sawPreview = false, sawDialog = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<TFormSelecImprimir*>(modal)) {
            sawDialog = true;
            d->CBColor->setChecked(false);
            d->CBUnoSolo->setChecked(true);
            d->BOK->click();
        } else if (auto* p = qobject_cast<QPrintPreviewDialog*>(modal)) {
            sawPreview = true;
            EXPECT_NE(p->findChild<QAction*>("ExportarPDF"), nullptr);
            p->reject();
        }
    });
    driver.start(20);
    printTimetables(nullptr, ws, config, kViewTeacher, 0);
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(sawPreview);
    EXPECT_TRUE(config.layouts[kViewTeacher].inColour);   // put back
    EXPECT_TRUE(config.layouts[kViewTeacher].onePerPage);  // kept
}

TEST(PrintDialogs, RendererPaintsBoxesAndTexts) {
    PrintDocument doc;
    doc.fonts.push_back(PrintFont{});
    PrintPage& p = doc.pages.emplace_back();
    p.boxes.push_back({0, 0, 100, 50, 0x0000FF, 0, PenStyle::Solid, 1});  // red
    PrintText t;
    t.x = 0;
    t.y = 60;
    t.w = 200;
    t.h = 20;
    t.text = "Texto";
    p.texts.push_back(t);
    QImage image(static_cast<int>(doc.pageWidth()), static_cast<int>(doc.pageHeight()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, doc, 0, 1.0);
    painter.end();
    const int m = static_cast<int>(kPageMarginMm * kReportUnitsPerMm);
    EXPECT_EQ(QColor(image.pixel(m + 50, m + 25)), QColor(255, 0, 0));
    bool ink = false;
    for (int x = m; x < m + 60 && !ink; ++x)
        for (int y = m + 60; y < m + 80 && !ink; ++y) ink = QColor(image.pixel(x, y)).lightness() < 128;
    EXPECT_TRUE(ink);
}

}  // namespace
}  // namespace sestavan::ui

namespace sestavan::ui {
namespace {

// Pictures of the print dialogs for checking them by eye:
//   SESTAVAN_SCREENSHOTS=/tmp/shots build/tests/test_output_ui --gtest_filter='PrintScreenshots.*'
TEST(PrintScreenshots, Dialogs) {
    const QString dir = qEnvironmentVariable("SESTAVAN_SCREENSHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "SESTAVAN_SCREENSHOTS not set";
    CellLayout layout;
    setDefaultCellLayout(layout, kViewTeacher, 6);
    TFormSelecImprimir selection(kViewTeacher, layout, {"CIENCIAS", "LETRAS"});
    selection.show();
    QApplication::processEvents();
    EXPECT_TRUE(selection.grab().save(dir + "/seleccion.png"));
    TFormConfImp paper;
    paper.show();
    QApplication::processEvents();
    EXPECT_TRUE(paper.grab().save(dir + "/papel.png"));
}

}  // namespace
}  // namespace sestavan::ui
