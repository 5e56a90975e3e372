// The commands of the main window's menus and tool bars, as one table: each command's identifier, its
// caption and hint, its key and icon, the window that carries it out and when it is offered. The shell
// builds its actions, menus and bars from the table and decides enabling from it and the active window;
// the data and solution windows receive the identifiers of their commands.
#pragma once

#include <QKeySequence>
#include <QString>
#include <cstddef>
#include <optional>
#include <span>

namespace sestavan::ui {

// One value per command; the name of each is the command's object name.
enum class CommandId {
    // Files
    NuevosDatos, AbrirDatos, SalvarDatos, SalvarDatosComo,
    NuevaSoluc, AbrirSol, SalvarSol, SalvarSolComo,
    SalvarEstado, RecuperarEstados, Imprimir,
    ImportarColvara2002, ImportarBrivolo, ImportarColvara2001, ImportarFET,
    ExportarColvara2002, ExportarColvara2001, ExportarWeb, ExportarFET,
    CarpetaIntercambio, Salir,
    // The whole document's history
    Deshacer, Rehacer,
    // The data window's lines
    Cortar, Copiar, Pegar, Borrar, InsertaLinea, SuprimirLinea, RecuperarLinea, Filtro, Buscar, Preferencias,
    // Views and settings
    Parametros, MarcoDatos, ListaErrores, NuevoMarcoSoluciones,
    Fuente, CopiaSeguridad, CambioIdioma,
    // Generation
    PonerTodas, PonerNoColocadas, PonerEditada, PonerActual,
    MoverNoCondic, MoverMarcadas, MoverEditada, MoverActual,
    CompletarHorario, ReorganizarSistema, ReorganizarAuto,
    // The solution window's operations on the cursor cell and its timetables
    QuitarSesion, PonerSesion, FijarSesion, FijarTodo, FijarHorario, MarcarSesion, MarcarTodo, Permutar,
    Intercambiar, EditarSesion, CopiarHorarios, ConfigurarCelda,
    // Windows and help
    MosaicoH, MosaicoV, Cascada, OrganizarIconos,
    Contenidos, AyudaAyuda, Acerca, Generar,
};
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(CommandId::Generar) + 1;

// The window that carries a command out: the main window itself, the data window while it is the active
// child, or the active solution window.
enum class CommandTarget { Shell, DataWindow, SolutionWindow };

// When the table offers a command (the active window may still grey it out or hide it).
enum class Offered {
    Always,
    WithHandler,           // once the program has given it something to run (help, and the like)
    DataOpen,              // while data are open
    Printable,             // the active child has something to print
    DataWindowActive,      // the data window (not its summary) is the active child
    SolutionWindowActive,  // a solution window is the active child
    SolutionWindowOpen,    // some solution window is open
    SolutionLoaded,        // a solution is loaded
    Generation,            // the program can run a generation
    GenerationOnSolution,  // a generation on the solution on screen
    Completion,            // the program can complete a timetable
    Reorganiser,           // the program can rebuild the solution on the current data
    NewSolutionWindow,     // solution windows can be made and the solution is on offer
    CanUndo,
    CanRedo,
    OneSolutionWindow,     // tiling, while exactly one solution window is open
};

struct CommandEntry {
    CommandId id;
    const char* name;     // object name
    const char* caption;  // UTF-8, with its mnemonic
    const char* hint;     // UTF-8, "short|long": the tool tip and the status line's text
    const char* icon;     // the icon's name when it is not the command's own
    CommandTarget target;
    Offered offered;
    // The key: a standard one of the platform, or a fixed combination.
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    int keys = 0;
    // The key works wherever the keyboard is in the main window, not only through a shown menu.
    bool keyEverywhere = false;
    bool checkable = false;

    QKeySequence shortcut() const;
    QString toolTip() const;
    QString statusTip() const;
};

// What a window says of a command it carries out, after the table has offered it.
enum class CommandState { Enabled, Disabled, Hidden };

// What enabling depends on besides the active window's own answer.
struct CommandContext {
    enum class Active { None, Data, Solution };
    Active active = Active::None;
    bool dataOpen = false;
    bool printable = false;
    int solutionWindows = 0;
    bool solutionLoaded = false;
    bool canGenerate = false;
    // Moves of the solution on screen: on offer until the last solution window closes, and again once
    // one opens.
    bool movesOffered = true;
    bool canComplete = false;
    bool canReorganise = false;
    bool canMakeSolutionWindows = false;
    bool solutionOffered = false;
    bool canUndo = false;
    bool canRedo = false;
};

// The whole table, in menu order.
std::span<const CommandEntry> commandTable();
const CommandEntry& commandEntry(CommandId id);
std::optional<CommandId> commandByName(const QString& name);
constexpr std::size_t commandIndex(CommandId id) { return static_cast<std::size_t>(id); }

// Whether the table offers the command in this context (handled: something is there to run it).
bool commandOffered(const CommandEntry& entry, const CommandContext& context, bool handled);

}  // namespace sestavan::ui
