#include "app/ui/print_dispatch.h"

#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QHeaderView>
#include <QMessageBox>

#include "dataentry/cross_table.h"
#include "dataentry/ui/cross_page.h"
#include "dataentry/ui/data_window.h"
#include "dataentry/ui/summary_page.h"
#include "files/config_file.h"
#include "files/solution_file.h"
#include "output/report_pages.h"
#include "output/ui/print_dialogs.h"
#include "solution/ui/session_lists.h"
#include "solution/ui/solution_window.h"
#include "solution/timetable_view.h"
#include "store/text_encoding.h"
#include "store/workspace.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {
namespace {

std::string text(const QString& s) { return fromUtf8(s.toStdString()); }

// The fields a data grid shows, with its titles and widths, for the table list of its table.
std::vector<ListField> gridFields(const DbfTableModel* model) {
    std::vector<ListField> out;
    if (!model) return out;
    for (const GridColumn& c : model->columns()) out.push_back({c.field, fromUtf8(c.title), c.width});
    return out;
}

// The list reports print in the program's main font, the font of the grids.
std::function<PrintDocument(const PrintOptions&)> inMainFont(const Configuration& config,
                                                             std::function<PrintDocument(const PrintOptions&)> build) {
    const PrintFont font = printFont(config.mainFont);
    return [font, build = std::move(build)](const PrintOptions& o) {
        PrintOptions options = o;
        options.listFont = font;
        return build(options);
    };
}

void printTableList(QWidget* parent, Workspace& ws, const Configuration& config, TableId id, DbfView& view,
                    std::vector<ListField> fields) {
    printReport(parent, ws, inMainFont(config, [&view, id, fields = std::move(fields)](const PrintOptions& o) {
                    return buildReport(tableListReport(view, tableListTitle(id), fields, o), o);
                }));
}

// A text grid as the window shows it: its column titles (or, when it shows none, its first row) as the
// headings, each column as wide as on screen; columns the window hides are left out.
ReportTable gridReport(const std::string& title, const QTableWidget& grid) {
    const bool titled = !grid.horizontalHeader()->isHidden();
    std::vector<int> columns;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (!grid.isColumnHidden(c)) columns.push_back(c);
    std::vector<std::vector<std::string>> cells;
    std::vector<double> widths;
    if (titled) {
        std::vector<std::string> head;
        for (int c : columns) {
            const QTableWidgetItem* h = grid.horizontalHeaderItem(c);
            head.push_back(h ? text(h->text()) : std::string());
        }
        cells.push_back(std::move(head));
    }
    for (int c : columns) widths.push_back(grid.columnWidth(c));
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c : columns) {
            const QTableWidgetItem* i = grid.item(r, c);
            row.push_back(i ? text(i->text()) : std::string());
        }
        cells.push_back(std::move(row));
    }
    return stringGridReport(title, cells, widths);
}

void printDataWindow(QWidget* parent, Workspace& ws, Configuration& config, TMarcoDatos* d) {
    const bool errorsFocused = d->errorGrid() && d->errorGrid()->hasFocus();
    // The lists print what the store and the tables hold once the page being edited is written back.
    d->commit();
    if (!ws.tables) return;
    WorkingTables& wt = *ws.tables;
    if (errorsFocused) {
        printTableList(parent, ws, config, TableId::Errores, wt.view(TableId::Errores), {});
        d->refreshActivePage();
        return;
    }
    const int tab = d->tabs()->currentIndex();
    switch (tab) {
        case TMarcoDatos::SubjectNames:
            printTableList(parent, ws, config, TableId::NomAsg, d->model(TMarcoDatos::SubjectNames)->view(),
                           gridFields(d->model(TMarcoDatos::SubjectNames)));
            break;
        case TMarcoDatos::SubjectLines:
            printTableList(parent, ws, config, TableId::Asig, d->model(TMarcoDatos::SubjectLines)->view(),
                           gridFields(d->model(TMarcoDatos::SubjectLines)));
            break;
        case TMarcoDatos::Assignments:
            printTableList(parent, ws, config, TableId::Asigprof, d->model(TMarcoDatos::Assignments)->view(),
                           gridFields(d->model(TMarcoDatos::Assignments)));
            break;
        case TMarcoDatos::Teachers:
        case TMarcoDatos::Groups:
        case TMarcoDatos::Rooms: {
            const TableId id = tab == TMarcoDatos::Teachers ? TableId::Prof
                               : tab == TMarcoDatos::Groups ? TableId::Grup
                                                            : TableId::Aula;
            const EntityKind kind = tab == TMarcoDatos::Teachers ? EntityKind::Teacher
                                      : tab == TMarcoDatos::Groups ? EntityKind::Group
                                                                   : EntityKind::Room;
            DbfTableModel* model = d->model(static_cast<TMarcoDatos::Tab>(tab));
            DbfView& view = model ? model->view() : wt.view(id);
            const int answer = ws.ui().message(w("¿Incluir lista de asignaturas?"), kTitleAttention,
                                               MessageIcon::Question, buttons::YesNo);
            if (answer == answer::Yes) {
                printReport(parent, ws, inMainFont(config, [&view, kind, &wt](const PrintOptions& o) {
                                return buildBlockReport(
                                    structureReport(view, kind, wt.table(TableId::Asig), wt.table(TableId::NomAsg)), o);
                            }));
            } else {
                printTableList(parent, ws, config, id, view, gridFields(model));
            }
            break;
        }
        case TMarcoDatos::Connections: {
            DbfTableModel* model = d->model(TMarcoDatos::Connections);
            DbfView& view = model ? model->view() : wt.view(TableId::Conex);
            // Closing the paper dialog still previews this one, on A4 in portrait.
            printReport(parent, ws,
                        inMainFont(config,
                                   [&view, &wt, &ws](const PrintOptions& o) {
                                       return buildBlockReport(connectionReport(view, wt.table(TableId::Asig), ws.store), o);
                                   }),
                        true);
            break;
        }
        case TMarcoDatos::Cross:
            if (CrossPage* page = d->crossPage()) {
                // The kinds on rows and columns as the tab shows them.
                CrossTable& cross = page->table();
                const CrossTableSource source = crossTableSource(cross);
                const std::string title =
                    crossTableTitle(static_cast<int>(cross.rowKind()), static_cast<int>(cross.columnKind()));
                printReport(parent, ws, inMainFont(config, [&source, &title](const PrintOptions& o) {
                                return buildReport(crossTableReport(title, source, o), o);
                            }));
            }
            break;
        case TMarcoDatos::Summary:
            if (SummaryPage* page = d->summaryPage(); page && page->result())
                printReport(parent, ws, gridReport("Recuento de preferencias", *page->result()));
            break;
        default: break;  // the comment prints nothing
    }
    d->refreshActivePage();
}

// The rows of a session list as the window shows them, in its order.
ReportTable listReport(const SessionListModel& model) {
    static const char* const fields[] = {"NUM",  "ASIG", "PROF", "PROFR",   "GRUP",     "GRUPR",   "AULA",
                                         "AULAR", "SESION", "TIPO", "CON", "CONFLEX", "NIVELCON", "DIAHORA"};
    std::vector<int> columns;
    for (const char* f : fields)
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QLatin1String(f)) columns.push_back(c);
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c : columns) row.push_back(text(model.data(model.index(r, c), Qt::DisplayRole).toString()));
        rows.push_back(std::move(row));
    }
    return sessionListReport(sessionListTitle(sessionListOf(model.listName())), std::move(rows));
}

QString reportSubTab(const TMarcoSoluc* s) {
    const auto* reports = s->findChild<QTabWidget*>("OtrosInformes");
    return reports ? reports->tabText(reports->currentIndex()) : QString();
}

void printSolutionWindow(QWidget* parent, Workspace& ws, Configuration& config, TMarcoSoluc* s) {
    // Another school's solution would print empty timetables.
    if (const std::string mismatch = solutionMismatch(ws.store); !mismatch.empty()) {
        QMessageBox::warning(parent, u("Atención"), QString::fromStdString(toUtf8(mismatch)));
        return;
    }
    const int kind = s->viewKind();
    if (isGridKind(kind)) {
        printTimetables(parent, ws, config, layoutIndexOf(kind), s->currentEntity(kind));
        return;
    }
    if (const SessionListModel* list = s->activeList()) {
        printReport(parent, ws, listReport(*list));
        return;
    }
    if (s->activeTabCaption() != u("Otros informes")) return;
    const QString sub = reportSubTab(s);
    if (sub == u("Info. prof") && s->infoProf())
        printReport(parent, ws, gridReport("Informe de horarios de profesores", *s->infoProf()));
    else if (sub == u("Prof. disp") && s->profDisp())
        printReport(parent, ws, gridReport("Cuadro de profesores sin clase", *s->profDisp()));
}

}  // namespace

void printActiveWindow(QWidget* parent, Workspace& ws, Configuration& config, QWidget* child) {
    if (auto* s = qobject_cast<TMarcoSoluc*>(child)) printSolutionWindow(parent, ws, config, s);
    else if (auto* d = qobject_cast<TMarcoDatos*>(child)) printDataWindow(parent, ws, config, d);
}

bool canPrint(QWidget* child) {
    if (auto* s = qobject_cast<TMarcoSoluc*>(child)) return s->activeTabCaption() != u("Comentarios");
    // The data window's pages that have no list (the comment) print nothing.
    return qobject_cast<TMarcoDatos*>(child) != nullptr;
}

}  // namespace sestavan::ui
