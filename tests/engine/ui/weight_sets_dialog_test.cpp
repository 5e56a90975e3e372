// The weight sets of advanced generation: edited in "Configurar generación avanzada" (walk, change, insert,
// delete), kept in "confgen.DBF" across a new opening of the tables, and the set under the navigator of the
// window "Generar" giving the run its weights.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "engine/ui/generation_window.h"
#include "engine/ui/weight_sets_dialog.h"
#include "files/data_file.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/temp_folder.h"
#include "tables/dbf_view.h"
#include "tables/working_tables.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

TEST(WeightSetsDialog, EditsInsertsAndDeletesRowsThatStayInTheTable) {
    test::TempFolder folder("weights");
    int rowsAtStart = 0;
    {
        WorkingTables tables(folder.path());
        ASSERT_TRUE(tables.openWeightSets());
        DbfView& view = tables.weightSetView();
        rowsAtStart = view.rowCount();
        ASSERT_GE(rowsAtStart, 2);
        TFormConfGenAv2 d(view);
        EXPECT_EQ(d.row(), 0);
        EXPECT_FALSE(d.BAnterior->isEnabled());
        // A change is written when the navigator moves off the row.
        d.HUECOS->setValue(77);
        d.DESCRIP->setPlainText(QString::fromUtf8("Mañana sin huecos\nsegunda línea"));
        d.BSiguiente->click();
        EXPECT_EQ(d.row(), 1);
        d.BPrimero->click();
        EXPECT_EQ(d.HUECOS->value(), 77);
        EXPECT_EQ(d.DESCRIP->toPlainText(), QString::fromUtf8("Mañana sin huecos\nsegunda línea"));
        // A new set starts with every weight alike and is the last row; what is typed there is kept on closing.
        d.BInsertar->click();
        EXPECT_EQ(d.row(), rowsAtStart);
        EXPECT_EQ(d.PONDER->value(), 20);
        d.PONDER->setValue(3);
        d.DESCRIP->setPlainText("Nueva");
        d.accept();
        EXPECT_EQ(view.rowCount(), rowsAtStart + 1);
        // Deleting the second row leaves the others in place.
        TFormConfGenAv2 again(view);
        again.BPrimero->click();
        again.BSiguiente->click();
        again.BBorrar->click();
        EXPECT_EQ(view.rowCount(), rowsAtStart);
        again.accept();
    }
    // A new start of the program finds the edited table as it was left.
    WorkingTables tables(folder.path());
    ASSERT_TRUE(tables.openWeightSets());
    DbfView& view = tables.weightSetView();
    ASSERT_EQ(view.rowCount(), rowsAtStart);
    view.first();
    EXPECT_EQ(view.intValue("HUECOS"), 77);
    EXPECT_EQ(view.text("DESCRIP"), "Ma\xF1" "ana sin huecos\r\nsegunda l\xEDnea");
    view.last();
    EXPECT_EQ(view.text("DESCRIP"), "Nueva");
    EXPECT_EQ(view.intValue("PONDER"), 3);
}

TEST(WeightSetsDialog, TheGenerationWindowUsesTheSetUnderItsNavigator) {
    test::TempFolder folder("weights");
    ScriptedHost host;
    Workspace ws{host};
    ASSERT_TRUE(ws.store.allocateStore());
    ASSERT_TRUE(readDataFile(ws, std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / "musica.DAT"));
    WorkingTables tables(folder.path());
    ASSERT_TRUE(tables.openWeightSets());
    ws.tables = &tables;
    GenerationOptions options;
    options.advancedGeneration = 1;
    TFormGenerar form(ws, options, RunMode::PlaceAll);
    ASSERT_EQ(form.weightSetNavigator->count(), tables.weightSetView().rowCount());
    form.weightSetNavigator->setCurrentIndex(1);
    DbfView& view = tables.weightSetView();
    view.moveTo(1);
    EXPECT_EQ(options.gapWeight, view.intValue("HUECOS"));
    EXPECT_EQ(form.weightSetDescription->toPlainText().toStdString(), toUtf8(view.text("DESCRIP")));
    // "Modificar configuraciones" opens the editor on that row; a weight changed there is the run's.
    EXPECT_TRUE(form.BConfGenAv->isEnabled());
    QTimer::singleShot(0, [&] {
        auto* d = form.findChild<TFormConfGenAv2*>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->row(), 1);
        d->HUECOS->setValue(91);
        d->accept();
    });
    form.BConfGenAv->click();
    EXPECT_EQ(form.weightSetNavigator->currentIndex(), 1);
    form.readOptions();
    EXPECT_EQ(options.gapWeight, 91);
    form.BSalir->click();
}

}  // namespace
