// The main window driven headless with a scripted Host: menus and bars, data commands, save prompts,
// the general parameters dialog and its loop, the names and backup dialogs, and the backup clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QInputDialog>
#include <QProgressDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>
#include <filesystem>
#include <functional>
#include <fstream>

#include "app/ui/backup_dialog.h"
#include "app/ui/dialog_placement.h"
#include "store/ui/child_windows.h"
#include "app/ui/day_hour_names_dialog.h"
#include "store/ui/document.h"
#include "app/ui/general_parameters_dialog.h"
#include "app/ui/main_form.h"
#include "app/ui/qt_host.h"
#include "store/scripted_host.h"
#include "files/data_file.h"
#include "store/text_encoding.h"
#include "support/program_fixture.h"

// Readable failures for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace sestavan;
using namespace sestavan::ui;

namespace {

// Runs `step` on the next modal dialog as soon as it is shown.
void onNextModal(std::function<void(QWidget*)> step) {
    // The timer has no parent and runs on the event loop of the modal dialog that a blocking call
    // opens just after this returns. That is how a step reaches a dialog whose exec() would
    // otherwise keep the test waiting.
    auto* timer = new QTimer;
    // The timer checks every 5 ms. Nothing limits how long it waits, so a test whose dialog never
    // opens leaves the timer running.
    timer->setInterval(5);
    // The timer pointer and the step are captured by value. The step must outlive the caller's
    // frame, because onNextModal returns before any dialog exists.
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // The timer is stopped before the step runs. If the step opens or waits for another
            // dialog, this timer no longer fires, and a second call to onNextModal watches for
            // that dialog with a fresh timer. deleteLater is used because the timer is still
            // delivering its timeout when the lambda runs.
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    // Only the first modal widget seen is handled. A later dialog needs its own call to
    // onNextModal.
    timer->start();
}

// Each test runs in a working folder of its own, given to the document: the main window reads and writes
// its start-up configuration and its settings there, never in the process's current directory.
struct MainFormTest : test::ProgramFixture {
    // Every test starts from a fresh program on a fresh working folder under this name, so
    // settings and files written by one test are not seen by another.
    void SetUp() override { startProgram("sestavan-shell"); }
    // Closes the program and starts it again on the same working folder.
    void restart() {
        // Closing writes the start-up configuration and the window settings into the working
        // folder, and opening reads them back. Tests use the pair to check what survives a
        // session.
        closeProgram();
        openProgram();
    }

    // One teacher, one group and one room with grids whose cell (d, q) is recognisable.
    void addEntities() {
        // The counts are set by hand, and allocateGrids must come before any write, because the
        // availability and occupancy grids are indexed day * perDay + slot.
        TimetableStore& s = ws().store;
        s.groupCount = s.teacherCount = s.roomCount = 1;
        // The grid width follows the current parameters. A later change of days or hours must
        // carry these cells over to the new width.
        const int perDay = s.params.slotsPerDay();
        for (auto* e : {&s.groups[0], &s.teachers[0], &s.rooms[0]}) {
            s.allocateGrids(*e);
            for (int d = 0; d < s.params.days; ++d)
                for (int q = 0; q < perDay; ++q) {
                    // The two cell values encode their position. With perDay 10, day 4 slot 3
                    // holds occupancy 403 and availability 'a' + 3. After the week is resized,
                    // this shows where each kept cell ended up.
                    e->availability[d * perDay + q] = static_cast<char>('a' + q);
                    e->occupancy[d * perDay + q] = d * 100 + q;
                }
        }
    }
};

TEST_F(MainFormTest, StartsWithTheStartMenuAndEveryCommandExists) {
    EXPECT_EQ(form->currentMenuName(), "MenuInicio");
    EXPECT_EQ(form->currentToolBarName(), "SpeedBarInicio");
    // The caption is compared exactly, including its trailing space, while no data set is present.
    EXPECT_EQ(form->windowTitle().toStdString(), "Sestavan. Generador de horarios ");
    EXPECT_TRUE(ws().store.allocated());
    // No data set exists until NuevosDatos or an open. The store is allocated but empty.
    EXPECT_EQ(ws().params().dataPresent, 0);
    for (const char* name :
         {"NuevosDatos", "AbrirDatos", "SalvarDatos", "SalvarDatosComo", "NuevaSoluc", "AbrirSol", "SalvarSol",
          "SalvarSolComo", "SalvarEstado", "RecuperarEstados", "Imprimir", "ImportarColvara2002", "ImportarBrivolo",
          "ImportarColvara2001", "Salir", "Cortar", "Copiar", "Pegar", "Borrar", "InsertaLinea", "SuprimirLinea",
          "RecuperarLinea", "Filtro", "Buscar", "Preferencias", "Parametros", "MarcoDatos", "PonerTodas",
          "PonerNoColocadas", "PonerEditada", "PonerActual", "MoverNoCondic", "MoverMarcadas", "MoverEditada",
          "MoverActual", "ReorganizarSistema", "ReorganizarAuto", "NuevoMarcoSoluciones", "ExportarColvara2002",
          "ExportarColvara2001", "Fuente", "CopiaSeguridad", "CambioIdioma", "ConfigurarCelda", "QuitarSesion",
          "PonerSesion", "FijarSesion", "FijarTodo", "FijarHorario", "MarcarSesion", "MarcarTodo", "Permutar",
          "Intercambiar", "EditarSesion", "CopiarHorarios", "MosaicoH", "MosaicoV", "Cascada", "OrganizarIconos",
          "Contenidos", "AyudaAyuda", "Acerca"})
        EXPECT_NE(form->action(name), nullptr) << name;
    // Commands of parts of the program that are not there yet stay disabled.
    EXPECT_TRUE(form->action("NuevosDatos")->isEnabled());
    // These generation commands are checked as disabled only while no runner is set. A later test
    // enables them by giving the form a generation runner.
    EXPECT_FALSE(form->action("PonerTodas")->isEnabled());
    EXPECT_FALSE(form->action("NuevoMarcoSoluciones")->isEnabled());
    EXPECT_EQ(form->action("CopiarHorarios")->toolTip(), "Copiar");
    EXPECT_EQ(form->action("CopiarHorarios")->statusTip(), QString::fromUtf8("Copiar horarios en el prortapapeles de Windows"));
}

// A new data set is named ANONIMO.DAT. The caption ends with the lower-case path "/anonimo", and
// the start picture is hidden behind the data window.
TEST_F(MainFormTest, NewDataOpensTheDataWindowAndSwitchesTheMenus) {
    form->NuevosDatosClick();
    EXPECT_EQ(ws().params().dataPresent, 1);
    ASSERT_NE(form->dataSubWindow(), nullptr);
    EXPECT_NE(form->dataWindow(), nullptr);
    EXPECT_EQ(form->currentMenuName(), "MenuDatos");
    EXPECT_EQ(form->currentToolBarName(), "SpeedBarDatos");
    EXPECT_FALSE(form->mdiArea()->pictureVisible());
    EXPECT_TRUE(form->windowTitle().startsWith("Sestavan  "));
    EXPECT_TRUE(form->windowTitle().endsWith("/anonimo"));
    EXPECT_EQ(host.lastMessage(), "Se ha habilitado espacio para un nuevo conjunto de datos.\nSu nombre es 'ANONIMO.DAT'");

    // A second new data set replaces the window; there is never more than one data window.
    QMdiSubWindow* first = form->dataSubWindow();
    // The second NuevosDatos closes the first window rather than adding one, so the area still
    // lists a single sub-window.
    form->NuevosDatosClick();
    EXPECT_EQ(form->mdiArea()->subWindowList().size(), 1);
    EXPECT_NE(form->dataSubWindow(), nullptr);
    (void)first;
}

// The extension check comes after the child windows are closed. A refused name therefore leaves no
// data window, even though nothing new was loaded.
TEST_F(MainFormTest, OpenWithTheWrongExtensionClosesTheWindowsFirst) {
    form->NuevosDatosClick();
    host.openFiles = {"/tmp/horario.txt"};
    form->AbrirDatosClick();
    EXPECT_EQ(form->dataSubWindow(), nullptr);
    EXPECT_EQ(host.lastMessage(), w("La extensión debe ser 'DAT'"));
}

// Both flags are set by hand to force both questions. The data question is asked first, and the
// second one takes its file name from solutionPath. Answering No twice lets the close go through
// without writing anything.
TEST_F(MainFormTest, ClosingAsksForModifiedDataAndSolution) {
    form->NuevosDatosClick();
    host.messages.clear();
    ws().dataModified = true;
    ws().params().solutionDirty = 1;
    ws().solutionPath = "/datos/anonimo.R02";
    host.answers = {answer::No, answer::No};
    form->close();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, w("Archivo actual (anonimo) han sido modificado. ¿Salvar?"));
    EXPECT_EQ(host.messages[1].text, w("Solución anonimo.R02 ha sido modificada. ¿Salvar?"));
    for (const auto& m : host.messages) {
        EXPECT_EQ(m.title, kTitleAttention);
        EXPECT_EQ(m.buttons, buttons::YesNoCancel);
    }
}

// A fresh data set is unmodified, so closing asks nothing at all.
TEST_F(MainFormTest, ClosingUnchangedDataAsksNothing) {
    form->NuevosDatosClick();
    host.messages.clear();
    form->close();
    EXPECT_TRUE(host.messages.empty());
}

// The dialog refuses cuts that are not packed to the left. With 3, 0, 5 the zero sits before a
// non-zero cut, so the message is shown and the dialog reopens with those values. Then 3, 5, 0 is
// accepted.
TEST_F(MainFormTest, GeneralParametersShownAgainUntilTheCutsArePacked) {
    form->NuevosDatosClick();
    host.messages.clear();
    int shown = 0;
    // First the cuts 3, 0, 5 (refused), then 3, 5 (accepted).
    std::function<void(QWidget*)> step = [&](QWidget* w) {
        auto* d = qobject_cast<TFormParametros*>(w);
        ASSERT_NE(d, nullptr);
        ++shown;
        if (shown == 1) {
            d->EdCorte[0]->setValue(3);
            d->EdCorte[2]->setValue(5);
            // The watcher for the reopened dialog is armed before OK is clicked. The refusal shows
            // the dialog again inside the same ParametrosClick call.
            onNextModal(step);
        } else {
            // Shown again with the values just stored.
            EXPECT_EQ(d->EdCorte[0]->value(), 3);
            EXPECT_EQ(d->EdCorte[2]->value(), 5);
            d->EdCorte[1]->setValue(5);
            d->EdCorte[2]->setValue(0);
        }
        d->BOK->click();
    };
    onNextModal(step);
    form->ParametrosClick();
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Los cortes deben estar acumulados a la izquierda");
    EXPECT_EQ(ws().params().cuts[0], 3);
    EXPECT_EQ(ws().params().cuts[1], 5);
    EXPECT_EQ(ws().params().cuts[2], 0);
    EXPECT_NE(form->dataSubWindow(), nullptr);  // OK opens the data window
}

// The single line asks for "2½" hours. Turning half hours off would leave it with no valid length,
// so the dialog's change is refused and halfHours stays 1.
TEST_F(MainFormTest, GeneralParametersRefuseToDropHalfHoursInUse) {
    form->NuevosDatosClick();
    host.messages.clear();
    ws().params().halfHours = 1;
    ws().store.lineCount = 1;
    setField(ws().store.lines[0].subject, "LEN");
    setField(ws().store.lines[0].hours, w("2½"));
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<TFormParametros*>(w);
        EXPECT_TRUE(d->CBMediasHoras->isChecked());
        d->CBMediasHoras->setChecked(false);
        d->BOK->click();
    });
    form->ParametrosClick();
    EXPECT_EQ(ws().params().halfHours, 1);
    EXPECT_EQ(host.lastMessage(),
              w("Se ha encontrado alguna asignatura que utiliza medias horas.\n No se puede cambiar esta opción."));
}

// Days go to 6 and hours to 5. The test expects 10 slots a day afterwards, so each grid has 6 × 10
// = 60 cells. Cells of days and slots present in both weeks keep their values, and the added day
// starts free: '.' and occupancy -1.
TEST_F(MainFormTest, GeneralParametersResizeTheWeekKeepingSharedSlots) {
    form->NuevosDatosClick();
    addEntities();
    host.messages.clear();
    // The resize asks one question with a Question icon. Ok lets it go ahead, and the answer is
    // consumed from the scripted host.
    host.answers = {answer::Ok};
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<TFormParametros*>(w);
        d->EdDias->setValue(6);
        d->EdHoras->setValue(5);
        d->BOK->click();
    });
    form->ParametrosClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(ws().params().days, 6);
    EXPECT_EQ(ws().params().hoursPerDay, 5);
    EXPECT_TRUE(ws().dataModified);
    const EntityRecord& t = ws().store.teachers[0];
    ASSERT_EQ(t.availability.size(), 60u);
    EXPECT_EQ(t.availability[1 * 10 + 9], 'a' + 9);  // day 2, slot 9 kept
    EXPECT_EQ(t.occupancy[4 * 10 + 3], 403);
    EXPECT_EQ(t.availability[5 * 10 + 0], '.');      // the new sixth day is free
    EXPECT_EQ(t.occupancy[5 * 10 + 0], -1);
    // Every cell layout is moved to the new hour range, from 1 to 5.
    for (const CellLayout& l : form->cellLayouts()) {
        EXPECT_EQ(l.firstHour, 1);
        EXPECT_EQ(l.lastHour, 5);
    }
    // The child windows were closed and the data window opened again afterwards.
    EXPECT_NE(form->dataSubWindow(), nullptr);
}

// Cancel discards the value typed into the dialog. maxHoursPerTeacherDay keeps its default of 5,
// and no data window is opened, unlike after OK.
TEST_F(MainFormTest, GeneralParametersCancelChangesNothing) {
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<TFormParametros*>(w);
        d->EdMaxHoras->setValue(9);
        d->BCancelar->click();
    });
    form->ParametrosClick();
    EXPECT_EQ(ws().params().maxHoursPerTeacherDay, 5);
    EXPECT_EQ(form->dataSubWindow(), nullptr);
}

TEST_F(MainFormTest, DayAndHourNamesDialog) {
    DayHourNames& n = form->names();
    {
        // With half hours off, 20 hour rows are shown. With them on, 40 rows are shown, and row 5
        // reads "3½" starting at 03:30 with 30 in its last column.
        TFormIdioma d(n, false, form.get());
        int shown = 0;
        for (int p = 0; p < kHourNameCount; ++p) shown += !d.TablaHoras->isRowHidden(p);
        EXPECT_EQ(shown, 20);
        EXPECT_EQ(d.TablaHoras->item(2, 0)->text(), "2");
        // An edited cell goes into the names at once; the titles only on OK.
        d.TablaDias->item(0, 0)->setText("MONDAY");
        d.TablaHoras->item(4, 2)->setText("09:15");
        d.EdProf->setText("DOCENTE");
        // reject() keeps the cell edits, which were stored as they were typed. It drops the title
        // typed into EdProf, which is why the teacher title is still PROFESOR.
        d.reject();
    }
    EXPECT_EQ(n.dayName(0), "MONDAY");
    EXPECT_EQ(std::string(fieldText(n.hourNames[4].startTime)), "09:15");
    EXPECT_EQ(n.title(kTitleTeacher), "PROFESOR");
    {
        TFormIdioma d(n, true, form.get());
        int shown = 0;
        for (int p = 0; p < kHourNameCount; ++p) shown += !d.TablaHoras->isRowHidden(p);
        EXPECT_EQ(shown, 40);
        EXPECT_EQ(d.TablaHoras->item(5, 0)->text(), QString::fromUtf8("3½"));
        EXPECT_EQ(d.TablaHoras->item(5, 2)->text(), "03:30");
        EXPECT_EQ(d.TablaHoras->item(5, 3)->text(), "30");
        // The 24 typed characters are cut to 20, leaving "HORARIO DE LA SEMANA" once OK stores the
        // titles.
        d.EdHorario->setText(QString::fromUtf8("HORARIO DE LA SEMANA AÑO"));  // 24 characters
        d.BOKClick();
    }
    EXPECT_EQ(n.title(kTitleTimetable), w("HORARIO DE LA SEMANA"));
}

// The dialog shows the defaults RESPALDO and 10. OK writes the new name and interval into the
// shared Configuration object that the clock reads.
TEST_F(MainFormTest, BackupDialogAndClock) {
    Configuration& b = form->configuration();
    {
        TFormCopia d(b, form.get());
        EXPECT_EQ(d.EdNombre->text(), "RESPALDO");
        EXPECT_EQ(d.EdIntervalo->value(), 10);
        d.EdNombre->setText("COPIA");
        d.EdIntervalo->setValue(2);
        d.BOKClick();
    }
    EXPECT_EQ(b.backupName, "COPIA");
    EXPECT_EQ(b.backupMinutes, 2);

    // No data: the clock ticks but writes nothing.
    form->backupClock().start(5000);
    // With no data present the tick returns false, even at 121 past the start.
    EXPECT_FALSE(form->backupTick(5000 + 121));
    form->NuevosDatosClick();
    // With data present, 60 after the start is not enough for an interval of 2. The later tick at
    // 200 writes the copy and records 5200 as the last backup.
    EXPECT_FALSE(form->backupTick(5000 + 60));
    // Past the interval with data present: COPIA.DAT is written in the current directory, the data keep
    // their own name and stay "modified".
    ws().dataModified = true;
    EXPECT_TRUE(form->backupTick(5000 + 200));
    EXPECT_EQ(form->backupClock().lastBackup(), 5200);
    EXPECT_TRUE(std::filesystem::exists(dir / "COPIA.DAT"));
    EXPECT_TRUE(ws().dataModified);
    EXPECT_EQ(ws().dataPath.filename(), "anonimo.dat");
}

// The size combos offer 16 fixed sizes. A typed size applies only on editingFinished, and every
// bar's combo is updated to show it.
TEST_F(MainFormTest, FontCombosSetTheMainFont) {
    form->NuevosDatosClick();
    auto combos = form->findChildren<QComboBox*>("SizeCombo");
    ASSERT_FALSE(combos.isEmpty());
    QStringList sizes;
    for (int i = 0; i < combos[0]->count(); ++i) sizes << combos[0]->itemText(i);
    EXPECT_EQ(sizes.join(','), "8,9,10,11,12,14,16,18,20,22,24,26,28,36,48,72");
    // A typed size applies when the editing ends, and never becomes an item of the list.
    combos[0]->lineEdit()->setText("14");
    EXPECT_NE(form->mainFont().pointSize(), 14);
    emit combos[0]->lineEdit()->editingFinished();
    EXPECT_EQ(form->mainFont().pointSize(), 14);
    for (QComboBox* c : combos) EXPECT_EQ(c->currentText(), "14");  // both bars show it
    QString text = "abc";
    int pos = 0;
    // The validator rejects letters outright, so no non-numeric size reaches the font.
    EXPECT_EQ(combos[0]->validator()->validate(text, pos), QValidator::Invalid);
    combos[0]->lineEdit()->setText("13");
    emit combos[0]->lineEdit()->editingFinished();
    EXPECT_EQ(form->mainFont().pointSize(), 13);
    // Applying 13, which is not among the offered sizes, leaves the list at its 16 entries.
    EXPECT_EQ(combos[0]->count(), 16);
}

// The checkable action and autoReorganise stay in step. Each trigger flips both, starting from
// whatever the fixture left.
TEST_F(MainFormTest, AutoReorganiseIsKeptInTheParameters) {
    QAction* a = form->action("ReorganizarAuto");
    ASSERT_TRUE(a->isCheckable());
    const bool before = a->isChecked();
    a->trigger();
    EXPECT_EQ(ws().params().autoReorganise != 0, !before);
}

// Solution windows stand in a registry of ten places.
struct FakeSolutionWindow : SolutionWindowBase {
    QStringList* commands;
    explicit FakeSolutionWindow(QStringList* c) : commands(c) {}
    void command(CommandId id) override { *commands << commandEntry(id).name; }
};

// Twelve opens fill only ten places, and the two extra requests add no window. The solution tool
// bar is shown once any solution window exists.
TEST_F(MainFormTest, TenSolutionWindowsAtMost) {
    QStringList commands;
    form->setSolutionWindowFactory([&](TMainForm&) { return new FakeSolutionWindow(&commands); });
    form->NuevosDatosClick();
    for (int i = 0; i < 12; ++i) form->openSolutionWindow();
    EXPECT_EQ(form->solutionWindowCount(), 10);
    EXPECT_EQ(form->currentToolBarName(), "SpeedBarSoluc");
    QStringList titles;
    for (QMdiSubWindow* w : form->mdiArea()->subWindowList()) titles << w->windowTitle();
    EXPECT_TRUE(titles.contains("Soluciones 1"));
    EXPECT_TRUE(titles.contains("Soluciones 10"));
    // A single recorded command shows that the command goes to one window, not to all ten.
    form->action("FijarSesion")->trigger();
    EXPECT_EQ(commands, QStringList{"FijarSesion"});
    // A closed place is taken again first.
    delete form->mdiArea()->subWindowList().at(3);
    EXPECT_EQ(form->solutionWindowCount(), 9);
    form->openSolutionWindow();
    EXPECT_EQ(form->solutionWindowCount(), 10);
    // A new data set closes every solution window.
    form->NuevosDatosClick();
    EXPECT_EQ(form->solutionWindowCount(), 0);
}

// The filter's part after "|" becomes a parenthesised pattern list that holds the pattern in both
// lower and upper case. Any text before "|" is kept unchanged.
TEST(QtHostFilter, BothCasesOfTheExtensionMatch) {
    EXPECT_EQ(qtFilter("Archivos de datos de Zemtra|*.dat"), "Archivos de datos de Zemtra (*.dat *.DAT)");
    EXPECT_EQ(qtFilter("Archivos de datos de Zemtra (%s.dat)|*.dat"),
              "Archivos de datos de Zemtra (%s.dat) (*.dat *.DAT)");
}

}  // namespace

namespace {

// A school of one teacher, one group, one room and one line of three hours, written as dir/CENTRO.DAT.
std::filesystem::path writeSmallSchool(const std::filesystem::path& dir) {
    // The file is built in a throwaway workspace with its own scripted host, so writing it leaves
    // the fixture's document and message log untouched.
    ScriptedHost h;
    Workspace w(h);
    EXPECT_TRUE(w.store.allocateStore());
    TimetableStore& s = w.store;
    s.params.dataPresent = 1;
    // Each count is set to 1 before the fields of record 0 are filled. The grids are allocated
    // only after the abbreviations are set.
    s.subjectNameCount = s.teacherCount = s.groupCount = s.roomCount = s.lineCount = 1;
    setField(s.subjectNames[0].abbrev, "MAT");
    setField(s.subjectNames[0].name, sestavan::w("Matemáticas"));
    s.subjectNames[0].weight = 1;
    setField(s.teachers[0].abbrev, "ANA");
    setField(s.teachers[0].text, "ANA PEREZ");
    s.teachers[0].setDayLimits(5, 0);
    setField(s.groups[0].abbrev, "1A");
    setField(s.rooms[0].abbrev, "A01");
    for (auto* e : {&s.teachers[0], &s.groups[0], &s.rooms[0]}) s.allocateGrids(*e);
    SubjectLine& l = s.lines[0];
    setField(l.subject, "MAT");
    setField(l.group, "1A");
    setField(l.teacher, "ANA");
    setField(l.room, "A01");
    setField(l.hours, "3");
    // The line's fields name the subject, group, teacher and room by the abbreviations set above,
    // so the written file refers only to records it contains.
    setField(l.sessions, "111");
    const auto path = dir / "CENTRO.DAT";
    EXPECT_TRUE(writeDataFile(w, path));
    return path;
}

// Opening CENTRO.DAT gives the caption "/centro". A new solution, not yet saved, shows as
// "centro.r##" until it gets a real name.
TEST_F(MainFormTest, SolutionCommandsNameTheSolutionAfterTheData) {
    const auto path = writeSmallSchool(dir);
    ASSERT_TRUE(form->openDataFileAtStart(QString::fromStdString(path.string())));
    EXPECT_TRUE(form->windowTitle().endsWith("/centro")) << form->windowTitle().toStdString();
    host.messages.clear();
    form->action("NuevaSoluc")->trigger();
    ASSERT_EQ(ws().params().solutionLoaded, 1) << host.lastMessage();
    EXPECT_TRUE(form->windowTitle().endsWith("/centro.r##")) << form->windowTitle().toStdString();
    // Closing offers the unsaved solution; Yes asks for its name, since it has none yet.
    ws().params().solutionDirty = 1;
    host.answers = {answer::Yes};
    host.saveFiles = {(dir / "CENTRO.R01").string()};
    form->close();
    EXPECT_TRUE(std::filesystem::exists(dir / "CENTRO.R01")) << host.lastMessage();
}

}  // namespace

namespace {

// Each setting is changed away from its default, with the automatic rebuild switched off, so that
// after restart every one of them is read from SESTAVAN.CFG rather than from a default.
TEST_F(MainFormTest, StartUpConfigurationOutlivesTheSession) {
    form->NuevosDatosClick();
    // showNormal comes first, because a maximised sub-window would not take the geometry that is
    // set and later checked.
    form->dataSubWindow()->showNormal();
    form->dataSubWindow()->setGeometry(30, 40, 500, 300);
    form->configuration().backupName = "COPIA";
    setField(form->names().dayNames[0], "MONDAY");
    ASSERT_TRUE(form->action("ReorganizarAuto")->isChecked());  // on by default
    form->action("ReorganizarAuto")->trigger();
    form->setMainFont(QFont("Liberation Serif", 11));
    restart();  // writes SESTAVAN.CFG in the working directory
    ASSERT_TRUE(std::filesystem::exists(dir / "SESTAVAN.CFG"));

    EXPECT_EQ(form->configuration().backupName, "COPIA");
    EXPECT_EQ(form->names().dayName(0), "MONDAY");
    EXPECT_FALSE(form->action("ReorganizarAuto")->isChecked());
    // The checked state of the menu and the workspace parameter are both restored from the
    // configuration.
    EXPECT_EQ(form->workspace().params().autoReorganise, 0);
    EXPECT_EQ(form->mainFont().pointSize(), 11);
    EXPECT_EQ(form->mainFont().family(), "Liberation Serif");
    form->NuevosDatosClick();
    EXPECT_FALSE(form->dataSubWindow()->isMaximized());
    EXPECT_EQ(form->dataSubWindow()->geometry(), QRect(30, 40, 500, 300));
}

}  // namespace

namespace {

// The Qt Host answers with the codes of the system and shows Spanish buttons and Windows-1252 texts.
TEST(QtHostMessages, ButtonsAnswerTheirCodes) {
    // Each case offers one button set and clicks the named button. It checks the code returned for
    // it and that the text, given in Windows-1252, is shown as proper Unicode.
    QtHost host;
    struct Case {
        Buttons offered;
        const char* press;
        int expected;
    };
    const Case cases[] = {{buttons::YesNo, "&No", answer::No},
                          {buttons::YesNo, "&S\xC3\xAD", answer::Yes},
                          {buttons::OkCancel, "&Cancelar", answer::Cancel},
                          {buttons::OkCancel, "&Aceptar", answer::Ok}};
    for (const Case& c : cases) {
        QString shownText;
        QStringList shownButtons;
        // The watcher is armed before host.message blocks in the box's own loop. It reads the text
        // and clicks the button whose caption matches.
        onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            shownText = box->text();
            for (QAbstractButton* b : box->buttons()) {
                shownButtons << b->text();
                if (b->text() == QString::fromUtf8(c.press)) b->click();
            }
        });
        EXPECT_EQ(host.message(w("¿Salvar? Año ½"), kTitleAttention, MessageIcon::Question, c.offered), c.expected);
        EXPECT_EQ(shownText, QString::fromUtf8("¿Salvar? Año ½"));
        EXPECT_TRUE(shownButtons.contains(QString::fromUtf8(c.press)));
    }
}

}  // namespace

namespace {

// Generation commands go to the runner with their command name as the mode. ReorganizarSistema
// goes to the reorganiser instead, so the runner sees only two modes and the rebuild runs once.
TEST_F(MainFormTest, GenerationAndRebuildCommandsComeWithTheirRunners) {
    QStringList modes;
    form->setGenerationRunner([&](const QString& mode) { modes << mode; });
    int rebuilt = 0;
    form->setReorganiser([&](Workspace& w) {
        // The form clears solutionInStep before it calls the reorganiser.
        EXPECT_FALSE(w.solutionInStep);  // cleared before the rebuild
        ++rebuilt;
    });
    form->NuevosDatosClick();
    for (const char* n : {"PonerTodas", "MoverMarcadas", "ReorganizarSistema"}) {
        ASSERT_TRUE(form->action(n)->isEnabled()) << n;
        form->action(n)->trigger();
    }
    EXPECT_EQ(modes, (QStringList{"PonerTodas", "MoverMarcadas"}));
    EXPECT_EQ(rebuilt, 1);
    EXPECT_NE(form->dataSubWindow(), nullptr);
}

}  // namespace

namespace {

// A data window that records what the main window asks of it.
struct FakeDataWindow : DataWindowBase {
    QStringList* log;
    explicit FakeDataWindow(QStringList* l) : log(l) {}
    // Each override appends one entry to the log, so the test can check both which calls reach the
    // data window and in what order.
    void commit() override { *log << "commit"; }
    void editCommand(CommandId id) override { *log << commandEntry(id).name; }
    void applyMainFont(const QFont& f) override { *log << QString("font %1").arg(f.pointSize()); }
};

TEST_F(MainFormTest, DataWindowGetsTheEditingCommandsAndIsCommittedBeforeSaving) {
    QStringList log;
    bool fromTablesSeen = true;
    // fromTables is false when the window comes from NuevosDatos rather than from tables read in.
    // It starts true so that the check proves the factory was called.
    form->setDataWindowFactory([&](TMainForm&, bool fromTables) {
        fromTablesSeen = fromTables;
        return new FakeDataWindow(&log);
    });
    form->NuevosDatosClick();
    EXPECT_FALSE(fromTablesSeen);
    log.clear();
    form->action("InsertaLinea")->trigger();
    form->action("Preferencias")->trigger();
    EXPECT_EQ(log, (QStringList{"InsertaLinea", "Preferencias"}));

    log.clear();
    host.saveFiles = {(dir / "nuevo.dat").string()};
    // The save asks for a name, because the data set is still anonymous. The data window is
    // committed exactly once before the file is written.
    form->SalvarDatosClick();
    EXPECT_EQ(log, QStringList{"commit"});
    EXPECT_TRUE(std::filesystem::exists(dir / "nuevo.dat"));

    log.clear();
    // Changing the main font passes it on to the data window.
    form->setMainFont(QFont("Liberation Sans", 12));
    EXPECT_EQ(log, QStringList{"font 12"});
}

}  // namespace

namespace {

// Parameters and the closing question.

// Runs the general parameters dialog: `steps` act on the dialog each time it is shown.
void runParameters(TMainForm& form, std::vector<std::function<void(TFormParametros&)>> steps) {
    // The steps are shared between all copies of the watcher lambda. Each time the dialog is
    // shown, the first remaining step is taken off the queue and run.
    auto queue = std::make_shared<std::vector<std::function<void(TFormParametros&)>>>(std::move(steps));
    auto next = std::make_shared<std::function<void(QWidget*)>>();
    // The step refers to itself weakly: a strong reference would keep it alive for ever.
    std::weak_ptr<std::function<void(QWidget*)>> self = next;
    *next = [queue, self](QWidget* w) {
        auto* d = qobject_cast<TFormParametros*>(w);
        ASSERT_NE(d, nullptr);
        // If the dialog is shown more times than there are steps, the test fails here.
        ASSERT_FALSE(queue->empty());
        auto step = queue->front();
        queue->erase(queue->begin());
        // The watcher for the next showing is armed before the step clicks a button, so it is
        // already waiting when a refusal reopens the dialog.
        if (!queue->empty())
            if (auto again = self.lock()) onNextModal(*again);
        step(*d);
    };
    onNextModal(*next);
    form.ParametrosClick();
}

TEST_F(MainFormTest, AChangedCutIsADataChangeThatClosingOffersToSave) {
    form->NuevosDatosClick();
    ASSERT_FALSE(ws().dataModified);
    QSignalSpy dataChanged(document.get(), &Document::dataChanged);
    // Changing one cut through OK counts as a data change. It sets dataModified, emits dataChanged
    // and adds " *" to the caption.
    runParameters(*form, {[](TFormParametros& d) {
        d.EdCorte[0]->setValue(3);
        d.BOK->click();
    }});
    EXPECT_EQ(ws().params().cuts[0], 3);
    EXPECT_TRUE(ws().dataModified);
    EXPECT_GE(dataChanged.count(), 1);
    EXPECT_TRUE(form->windowTitle().endsWith(" *")) << form->windowTitle().toStdString();
    // The summary in place of the data window shows the new cut.
    EXPECT_TRUE(form->dataWindow()->findChild<QLabel*>("Semana")->text().contains(QString::fromUtf8("Cortes tras las horas: 3")));

    host.messages.clear();
    host.answers = {answer::No};
    // Answering No to the single data question lets the close succeed.
    EXPECT_TRUE(form->close());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, w("Archivo actual (anonimo) han sido modificado. ¿Salvar?"));
}

TEST_F(MainFormTest, CancelAfterARefusedCutSetLeavesTheOldCuts) {
    form->NuevosDatosClick();
    // The stored cuts start at 2, 0, 0. The refused set 0, 4 breaks the packing rule, so the
    // dialog reopens with 4, and Cancel then leaves the stored 2 and 0 alone with the data
    // unmodified.
    ws().params().cuts[0] = 2;
    runParameters(*form, {[](TFormParametros& d) {
                              d.EdCorte[0]->setValue(0);
                              d.EdCorte[1]->setValue(4);
                              d.BOK->click();
                          },
                          [](TFormParametros& d) {
                              EXPECT_EQ(d.EdCorte[1]->value(), 4);  // shown again as refused
                              d.BCancelar->click();
                          }});
    EXPECT_EQ(host.lastMessage(), "Los cortes deben estar acumulados a la izquierda");
    EXPECT_EQ(ws().params().cuts[0], 2);
    EXPECT_EQ(ws().params().cuts[1], 0);
    EXPECT_FALSE(ws().dataModified);
}

TEST_F(MainFormTest, ParametersThatCannotHoldAreRefused) {
    form->NuevosDatosClick();
    // With 6 hours a day, a cut must come after an hour before the sixth, so a cut of 6 is
    // refused. A minimum of 4 over a maximum of 3 is refused as well.
    ASSERT_EQ(ws().params().hoursPerDay, 6);
    const struct {
        const char* name;
        std::function<void(TFormParametros&)> set;
        const char* message;
    } cases[] = {
        {"cut past the last hour", [](TFormParametros& d) { d.EdCorte[0]->setValue(6); },
         "Los cortes deben quedar dentro del día: cada corte va después de una hora anterior a la última (la 6)."},
        {"minimum above the maximum",
         [](TFormParametros& d) {
             d.EdMaxHoras->setValue(3);
             d.EdMinHoras->setValue(4);
         },
         "El número mínimo de horas por profesor y día no puede ser mayor que el máximo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        int shown = 0;
        // Each case expects two showings, one refused and then cancelled, and exactly one message.
        // The stored cut and hour limits keep their defaults of 0, 5 and 2.
        runParameters(*form, {[&](TFormParametros& d) {
                                  ++shown;
                                  c.set(d);
                                  d.BOK->click();
                              },
                              [&](TFormParametros& d) {
                                  ++shown;
                                  d.BCancelar->click();
                              }});
        EXPECT_EQ(shown, 2);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, w(c.message));
        EXPECT_EQ(ws().params().cuts[0], 0);
        EXPECT_EQ(ws().params().maxHoursPerTeacherDay, 5);
        EXPECT_EQ(ws().params().minHoursPerTeacherDay, 2);
    }
}

TEST_F(MainFormTest, StartTimesMustBeTimesOfDay) {
    // A start time is empty or hh:mm with hours 0 to 23 and minutes 0 to 59. A one-digit hour such
    // as 8:05 is accepted, but a missing hour or a missing colon is not.
    for (const char* good : {"", "08:30", "8:05", "23:59"}) EXPECT_TRUE(TFormIdioma::validStartTime(good)) << good;
    for (const char* bad : {"99:99", "24:00", "12:60", "12", ":30"}) EXPECT_FALSE(TFormIdioma::validStartTime(bad)) << bad;
    DayHourNames& n = form->names();
    TFormIdioma d(n, false, form.get());
    QString shown;
    // The message box is raised while setText is still running, so its watcher must be armed
    // first.
    onNextModal([&](QWidget* box) {
        shown = qobject_cast<QMessageBox*>(box)->text();
        box->close();
    });
    // The refused value is undone in both the names and the cell, which go back to 01:00.
    d.TablaHoras->item(0, 2)->setText("99:99");
    EXPECT_TRUE(shown.contains("hh:mm")) << shown.toStdString();
    EXPECT_EQ(fieldText(n.hourNames[0].startTime), "01:00");
    EXPECT_EQ(d.TablaHoras->item(0, 2)->text(), "01:00");
}

TEST_F(MainFormTest, CancelOnTheClosingQuestionKeepsTheProgramOpen) {
    form->show();
    form->NuevosDatosClick();
    ws().dataModified = true;
    host.messages.clear();
    // Cancel stops the close. The data, the data window and the modified flag all stay as they
    // were.
    host.answers = {answer::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(ws().dataModified);
    EXPECT_EQ(ws().params().dataPresent, 1);
    EXPECT_NE(form->dataSubWindow(), nullptr);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].buttons, buttons::YesNoCancel);
    ws().dataModified = false;
}

TEST_F(MainFormTest, AFailedSaveOnClosingRefusesTheClose) {
    form->show();
    form->NuevosDatosClick();
    // A plain file stands where the data path needs a folder, so the save that follows Yes cannot
    // open its file. The close is refused and the data stay modified.
    std::ofstream(dir / "archivo") << "no es una carpeta";
    ws().dataPath = dir / "archivo" / "anonimo.dat";
    ws().dataModified = true;
    host.answers = {answer::Yes};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(host.lastMessage(), "Imposible abrir archivo.");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(ws().dataModified);
    ws().dataModified = false;
}

// Keys and menus.

TEST_F(MainFormTest, StandardShortcutsTriggerTheirCommands) {
    std::vector<QString> edits;
    // The fake data window logs only the edit commands it receives, which lets the shortcuts be
    // checked without real tables.
    struct FakeData : DataWindowBase {
        std::vector<QString>* log;
        void editCommand(CommandId id) override { log->push_back(commandEntry(id).name); }
    };
    form->setDataWindowFactory([&](TMainForm&, bool) {
        auto* d = new FakeData;
        d->log = &edits;
        return d;
    });
    form->show();
    // Application shortcuts fire only in the active window, so the form must be active before any
    // key sequence is sent.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    QTest::keySequence(form.get(), QKeySequence::New);
    EXPECT_EQ(ws().params().dataPresent, 1);
    EXPECT_EQ(host.lastMessage(), "Se ha habilitado espacio para un nuevo conjunto de datos.\nSu nombre es 'ANONIMO.DAT'");

    // The edit shortcuts go to the data window only while it has the focus.
    form->dataWindow()->setFocus();
    for (const auto& k : {QKeySequence(QKeySequence::Cut), QKeySequence(QKeySequence::Copy),
                          QKeySequence(QKeySequence::Paste), QKeySequence(Qt::Key_Delete), QKeySequence(QKeySequence::Find)})
        QTest::keySequence(form.get(), k);
    EXPECT_EQ(edits, (std::vector<QString>{"Cortar", "Copiar", "Pegar", "Borrar", "Buscar"}));

    // An empty list answers the open dialog as cancelled. The windows were already closed before
    // the dialog was shown.
    host.openFiles = {};  // the open dialog is cancelled
    QTest::keySequence(form.get(), QKeySequence::Open);
    EXPECT_TRUE(host.openFiles.empty());
    EXPECT_EQ(form->dataSubWindow(), nullptr);  // open closes the windows before asking

    form->NuevosDatosClick();
    host.saveFiles = {(dir / "centro.dat").string()};
    // The still-anonymous data set makes Save ask for a name, which the scripted host supplies.
    QTest::keySequence(form.get(), QKeySequence::Save);  // "ANONIMO" is saved under a new name
    EXPECT_TRUE(std::filesystem::exists(dir / "centro.dat"));

    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(form->isVisible());

    // Shown in the menus.
    for (const char* name : {"NuevosDatos", "AbrirDatos", "SalvarDatos", "Imprimir", "Salir", "Cortar", "Copiar",
                             "Pegar", "Borrar", "Buscar"})
        EXPECT_FALSE(form->action(name)->shortcut().isEmpty()) << name;
}

TEST_F(MainFormTest, EveryMenuHasItsOwnMnemonics) {
    QList<QMenu*> menus;
    // A doubled ampersand stands for a literal "&" and is skipped. The letter after the first
    // single ampersand is the mnemonic, compared in lower case.
    auto letter = [](const QString& text) -> QChar {
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&') continue;
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return text[i + 1].toLower();
        }
        return {};
    };
    // Hidden actions and separators are ignored. Submenus found at this level are added to menus
    // to be checked on their own.
    auto check = [&](const QString& where, const QList<QAction*>& actions) {
        QHash<QChar, QString> seen;
        for (QAction* a : actions) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QChar c = letter(a->text());
            if (c.isNull()) continue;
            EXPECT_FALSE(seen.contains(c)) << where.toStdString() << ": '" << QString(c).toStdString() << "' in "
                                           << seen.value(c).toStdString() << " and " << a->text().toStdString();
            seen.insert(c, a->text());
            if (a->menu()) menus << a->menu();
        }
    };
    auto checkBar = [&] {
        menus.clear();
        check(form->menuBar()->objectName(), form->menuBar()->actions());
        // An index loop is used because check() appends submenus to menus while the loop runs.
        // Nested menus are reached without recursion.
        for (int i = 0; i < menus.size(); ++i) check(menus[i]->title(), menus[i]->actions());
    };
    checkBar();  // the start menu
    form->NuevosDatosClick();
    ASSERT_EQ(form->currentMenuName(), "MenuDatos");
    checkBar();
    // The data menus are checked as well, and more than ten menus are expected among them.
    EXPECT_GT(menus.size(), 10);
}

// With a new data set open, these commands stay disabled.
TEST_F(MainFormTest, CommandsWithoutTheirWindowAreDisabled) {
    form->NuevosDatosClick();
    for (const char* name : {"Cortar", "Copiar", "Pegar", "Borrar", "InsertaLinea", "SuprimirLinea",
                                "RecuperarLinea", "Filtro", "Buscar", "Preferencias", "Imprimir"})
        EXPECT_FALSE(form->action(name)->isEnabled()) << name;
}

// Windows that are remembered.

TEST_F(MainFormTest, GeometryIsRestoredAndKeptOnTheScreen) {
    // On a first start the form fits the available area and is maximised.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The first start fits the screen, and fills its free area.
    EXPECT_TRUE(avail.contains(form->geometry())) << avail.width() << "x" << avail.height();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);

    form->setWindowState(Qt::WindowNoState);
    form->setGeometry(avail.left() + 30, avail.top() + 50, avail.width() / 2, avail.height() / 2);
    const QRect placed = form->geometry();
    restart();
    EXPECT_EQ(form->geometry(), placed);

    // A place saved on a larger screen, or on one that is gone, is brought back whole.
    const QString settingsPath = form->settingsPath();
    // The form is destroyed before the document it refers to, and the settings file is written
    // while neither exists, so the new form reads the altered value.
    form.reset();
    document.reset();
    QSettings(settingsPath, QSettings::IniFormat)
        .setValue("MainForm/geometry", QRect(avail.right() + 500, avail.bottom() + 400, avail.width() * 2, avail.height() * 3));
    document = std::make_unique<Document>(host, dir);
    form = std::make_unique<TMainForm>(*document);
    EXPECT_TRUE(avail.contains(form->geometry())) << form->geometry().x() << "," << form->geometry().y() << " "
                                                  << form->geometry().width() << "x" << form->geometry().height();
    EXPECT_GT(form->width(), avail.width() / 2);

    // A maximised window comes back maximised.
    form->show();
    form->showMaximized();
    restart();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
}

TEST_F(MainFormTest, DialogsComeUpWideEnoughForTheirCaptionOverTheMainWindow) {
    form->setWindowState(Qt::WindowNoState);
    form->setGeometry(120, 90, 900, 640);
    form->show();
    QInputDialog search(form.get());
    search.setWindowTitle(QString::fromUtf8("Buscar profesor"));
    search.setLabelText(QString::fromUtf8("Abreviatura o nombre:"));
    QProgressDialog progress(QString::fromUtf8("Completando el horario..."), QString::fromUtf8("&Parar"), 0, 10, form.get());
    progress.setWindowTitle(QString::fromUtf8("Completar horario (búsqueda intensiva)"));
    for (QDialog* d : std::initializer_list<QDialog*>{&search, &progress}) {
        d->show();
        QApplication::processEvents();
        SCOPED_TRACE(d->windowTitle().toStdString());
        // Each dialog must be at least as wide as its caption needs and centred on the main window
        // to within 2 pixels each way.
        EXPECT_GE(d->width(), DialogPlacement::captionWidth(d));
        const QPoint offset = d->frameGeometry().center() - form->frameGeometry().center();
        EXPECT_LE(std::abs(offset.x()), 2);
        EXPECT_LE(std::abs(offset.y()), 2);
        d->hide();
    }
}

TEST_F(MainFormTest, RecentDataFilesAndAFailedOpen) {
    form->NuevosDatosClick();
    host.saveFiles = {(dir / "centro.dat").string()};
    // Saving under a new name and opening that file puts it alone in the recent list, and the list
    // survives a restart.
    form->SalvarDatosComoClick();
    ASSERT_TRUE(form->openDataFileAtStart(QString::fromStdString((dir / "centro.dat").string())));
    EXPECT_EQ(form->recentFiles(), QStringList{QString::fromStdString((dir / "centro.dat").string())});
    restart();
    EXPECT_EQ(form->recentFiles().size(), 1);
    QMenu* recent = form->menuBar()->findChild<QMenu*>("DatosRecientes");
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 1);
    // Opening through the recent-files menu loads that path and leaves the caption without the "
    // *" mark.
    recent->actions()[0]->trigger();
    EXPECT_EQ(ws().dataPath, dir / "centro.dat");
    EXPECT_FALSE(form->windowTitle().endsWith(" *"));

    // A file named on the command line that is not there is named in the message; no caption is left
    // naming a file.
    host.messages.clear();
    EXPECT_FALSE(form->openDataFileAtStart(QString::fromStdString((dir / "falta.dat").string())));
    ASSERT_EQ(host.messages.size(), 1u);
    // The missing file's full path follows the message on a new line. An unreadable file leaves
    // the bare program caption, which names no file.
    EXPECT_EQ(host.messages[0].text, "Imposible abrir archivo.\n" + (dir / "falta.dat").string());
    std::ofstream(dir / "roto.dat") << "esto no es un archivo de datos";
    EXPECT_FALSE(form->openDataFileAtStart(QString::fromStdString((dir / "roto.dat").string())));
    EXPECT_EQ(form->windowTitle().toStdString(), kApplicationTitle);
}

TEST_F(MainFormTest, TheSummaryShowsALoadedSolution) {
    form->NuevosDatosClick();
    // The flag is set by hand, and notifySolutionReplaced alone makes the summary rebuild and
    // mention the placed sessions.
    ws().params().solutionLoaded = 1;
    document->notifySolutionReplaced();
    EXPECT_TRUE(form->dataWindow()->findChild<QLabel*>("Semana")->text().contains("sesiones colocadas"))
        << form->dataWindow()->findChild<QLabel*>("Semana")->text().toStdString();
}

}  // namespace
