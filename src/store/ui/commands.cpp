/*
 * Defines the constant table of every main-window command, one entry per CommandId in that same
 * order, and the helpers the shell reads it through. An entry is found by identifier through
 * direct indexing, which the compile-time order check makes valid, or by object name through a
 * linear search. Each hint is split at its first '|' into tool tip and status text. Each key comes
 * from a platform standard key or from a fixed combination. commandOffered turns an entry's
 * Offered value and the current CommandContext into whether the command is offered at all.
 * Trailing fields left out of a row keep their defaults: no key, key not active everywhere, not
 * checkable.
 */
#include "store/ui/commands.h"

#include <array>

namespace sestavan::ui {

namespace {

using enum CommandId;
// Short names for the three targets keep each table row compact.
constexpr CommandTarget kShell = CommandTarget::Shell;
constexpr CommandTarget kData = CommandTarget::DataWindow;
constexpr CommandTarget kSolution = CommandTarget::SolutionWindow;

// Turns a key combination into the int stored in CommandEntry::keys. Because it is constexpr, it
// can run while the constant table is built, and shortcut() turns the int back with fromCombined.
constexpr int keys(QKeyCombination k) { return k.toCombined(); }

// In the order of CommandId. A hint without "|" is both the tool tip and the status text.
constexpr std::array<CommandEntry, kCommandCount> kCommands{{
    {NuevosDatos, "NuevosDatos", "&Nuevos datos", "Nuevos datos|Empieza un conjunto de datos nuevo", nullptr, kShell,
     Offered::Always, QKeySequence::New, 0, true},
    {AbrirDatos, "AbrirDatos", "&Abrir datos...", "Abrir datos|Abre un archivo de datos", nullptr, kShell, Offered::Always,
     QKeySequence::Open, 0, true},
    {SalvarDatos, "SalvarDatos", "&Salvar datos", "Salvar datos|Guarda los datos en su archivo", nullptr, kShell,
     Offered::DataOpen, QKeySequence::Save, 0, true},
    {SalvarDatosComo, "SalvarDatosComo", "Salvar datos &como...", "Salvar datos como|Guarda los datos con otro nombre",
     "SalvarDatos", kShell, Offered::DataOpen},
    {NuevaSoluc, "NuevaSoluc", "N&ueva Solución", "Solución nueva", nullptr, kShell, Offered::Always},
    {AbrirSol, "AbrirSol", "A&brir Solución", "Abrir solución", nullptr, kShell, Offered::Always},
    {SalvarSol, "SalvarSol", "Sal&var Solución", "Salvar solución", nullptr, kShell, Offered::SolutionLoaded},
    {SalvarSolComo, "SalvarSolComo", "Salva&r solución como", "Salvar solución como", "SalvarSol", kShell,
     Offered::SolutionLoaded},
    {SalvarEstado, "SalvarEstado", "Salvar &estado actual", "Salvar estado actual|Guarda el estado actual de datos y solución",
     nullptr, kShell, Offered::Always},
    {RecuperarEstados, "RecuperarEstados", "Recuperar es&tados anteriores",
     "Recuperar estados anteriores|Recupera o borra estados guardados", nullptr, kShell, Offered::Always},
    {Imprimir, "Imprimir", "Im&primir", "Imprimir|Imprime horarios y listados", nullptr, kShell, Offered::Printable,
     QKeySequence::Print, 0, true},
    {ImportarColvara2002, "ImportarColvara2002", "Importar datos procedentes de Colvara (año 2.002 y posteriores)",
     "Importar datos procedentes de Colvara (año 2.002 y posteriores)", nullptr, kShell, Offered::Always},
    {ImportarBrivolo, "ImportarBrivolo", "Importar datos procedentes de Brivolo", "Importar datos procedentes de Brivolo",
     nullptr, kShell, Offered::Always},
    {ImportarColvara2001, "ImportarColvara2001", "Importar datos procedentes de Colvara (año 2.001 y anteriores) ",
     "Importar datos procedentes de Colvara (año 2.001 y anteriores)", nullptr, kShell, Offered::Always},
    {ImportarFET, "ImportarFET", "Desde &FET...",
     "Importar desde FET|Crea datos nuevos con una escuela de FET (.fet) y muestra qué se ha pasado", nullptr, kShell,
     Offered::Always},
    {ExportarColvara2002, "ExportarColvara2002", "Exportar horarios para Colvara (año 2.002) ",
     "Exporta datos y soluciones a archivos dbase", nullptr, kShell, Offered::Always},
    {ExportarColvara2001, "ExportarColvara2001", "Exportar horarios para Colvara (año 2.001 y anteriores)",
     "Exporta datos y soluciones a archivos dbase", nullptr, kShell, Offered::Always},
    {ExportarWeb, "ExportarWeb", "Exportar horarios como &páginas web...",
     "Exportar horarios como páginas web|Una página por profesor, grupo y aula, con un índice", nullptr, kShell,
     Offered::Always},
    {ExportarFET, "ExportarFET", "Exportar a &FET...",
     "Exportar a FET|Escribe los datos, y la solución como horas fijas, en un archivo de FET (.fet)", nullptr, kShell,
     Offered::Always},
    {CarpetaIntercambio, "CarpetaIntercambio", "&Carpeta de intercambio...",
     "Carpeta de intercambio|Carpeta de las tablas DBase del programa de gestión y del organizador de grupos", nullptr,
     kShell, Offered::Always},
    {Salir, "Salir", "Sal&ir", "Salir|Termina el programa", nullptr, kShell, Offered::Always, QKeySequence::UnknownKey,
     keys(Qt::CTRL | Qt::Key_Q), true},

    {Deshacer, "Deshacer", "&Deshacer", "Deshacer|Deshace la última operación", nullptr, kShell, Offered::CanUndo,
     QKeySequence::Undo},
    {Rehacer, "Rehacer", "&Rehacer", "Rehacer|Rehace la operación deshecha", nullptr, kShell, Offered::CanRedo,
     QKeySequence::UnknownKey, keys(Qt::CTRL | Qt::Key_Y)},

    {Cortar, "Cortar", "Cor&tar", "Cortar|Corta las líneas marcadas", nullptr, kData, Offered::DataWindowActive,
     QKeySequence::Cut, 0, true},
    {Copiar, "Copiar", "&Copiar", "Copiar|Copia las líneas marcadas", nullptr, kData, Offered::DataWindowActive,
     QKeySequence::Copy, 0, true},
    {Pegar, "Pegar", "&Pegar", "Pegar|Pega las líneas cortadas o copiadas", nullptr, kData, Offered::DataWindowActive,
     QKeySequence::Paste, 0, true},
    {Borrar, "Borrar", "&Borrar", "Borrar|Borra las líneas marcadas", nullptr, kData, Offered::DataWindowActive,
     QKeySequence::UnknownKey, keys(QKeyCombination(Qt::Key_Delete)), true},
    {InsertaLinea, "InsertaLinea", "&Inserta línea", "Inserta línea|Inserta una línea nueva", nullptr, kData,
     Offered::DataWindowActive},
    {SuprimirLinea, "SuprimirLinea", "&Suprimir línea", "Suprimir línea|Suprime la línea actual", nullptr, kData,
     Offered::DataWindowActive},
    {RecuperarLinea, "RecuperarLinea", "&Recuperar línea", "Recuperar línea|Recupera la última línea suprimida", nullptr,
     kData, Offered::DataWindowActive},
    {Filtro, "Filtro", "&Filtro", "Filtro|Filtra la lista de asignaturas", nullptr, kData, Offered::DataWindowActive},
    {Buscar, "Buscar", "B&uscar", "Buscar|Busca y reemplaza en la tabla", nullptr, kData, Offered::DataWindowActive,
     QKeySequence::Find, 0, true},
    {Preferencias, "Preferencias", "Preferencias",
     "Preferencias|Disponibilidad y preferencias de profesores, grupos y aulas", nullptr, kData, Offered::DataWindowActive},

    {Parametros, "Parametros", "&Parámetros generales", "Parámetros generales|Días, horas, cortes y límites de la semana",
     nullptr, kShell, Offered::Always},
    {MarcoDatos, "MarcoDatos", "&Datos", "Datos|Abre la ventana de datos", nullptr, kShell, Offered::Always},
    {ListaErrores, "ListaErrores", "&Lista de errores", "Lista de errores", nullptr, kShell, Offered::Always},
    {NuevoMarcoSoluciones, "NuevoMarcoSoluciones", "Nuevo marco de &Soluciones",
     "Nuevo marco de soluciones|Abre una ventana de soluciones", nullptr, kShell, Offered::NewSolutionWindow},
    {Fuente, "Fuente", "&Fuente", "Fuente|Tipo de letra de las tablas de datos", nullptr, kShell, Offered::Always},
    {CopiaSeguridad, "CopiaSeguridad", "Copia de Seguridad",
     "Copia de seguridad|Nombre e intervalo de la copia de seguridad", nullptr, kShell, Offered::Always},
    {CambioIdioma, "CambioIdioma", "Cambio de &idioma", "Cambio de idioma|Nombres de días, horas y títulos", nullptr,
     kShell, Offered::Always},

    {PonerTodas, "PonerTodas", "&Todas las sesiones", "Generar|Pone todas las sesiones", nullptr, kShell,
     Offered::Generation},
    {PonerNoColocadas, "PonerNoColocadas", "Sesiones &no colocadas", "Pone las sesiones no colocadas", nullptr, kShell,
     Offered::Generation},
    {PonerEditada, "PonerEditada", "Sesión &editada", "Pone la sesión editada", nullptr, kShell,
     Offered::GenerationOnSolution},
    {PonerActual, "PonerActual", "Sesión &actual (de lista de no colocadas)",
     "Pone la sesión actual de la lista de no colocadas", nullptr, kSolution, Offered::SolutionWindowOpen},
    {MoverNoCondic, "MoverNoCondic", "Sesiones que no cumplen las &condiciones",
     "Mueve las sesiones que no cumplen las condiciones", nullptr, kShell, Offered::GenerationOnSolution},
    {MoverMarcadas, "MoverMarcadas", "Sesiones &marcadas", "Mueve las sesiones marcadas", nullptr, kShell,
     Offered::GenerationOnSolution},
    {MoverEditada, "MoverEditada", "Sesión &editada", "Mueve la sesión editada", nullptr, kShell,
     Offered::GenerationOnSolution},
    {MoverActual, "MoverActual", "Sesión &actual", "Mueve la sesión actual", nullptr, kSolution,
     Offered::SolutionWindowOpen},
    {CompletarHorario, "CompletarHorario", "Completar horario (búsqueda intensiva)",
     "Completar horario|Coloca las sesiones que faltan desplazando las que estorban", nullptr, kShell, Offered::Completion},
    {ReorganizarSistema, "ReorganizarSistema", "&Reorganizar sistema", "Ajusta la solución a los datos actuales", nullptr,
     kShell, Offered::Reorganiser},
    {ReorganizarAuto, "ReorganizarAuto", "Reorganizar &automáticamente",
     "Ajusta la solución a los datos al activar una ventana de soluciones", nullptr, kShell, Offered::Always,
     QKeySequence::UnknownKey, 0, false, true},

    {QuitarSesion, "QuitarSesion", "Quitar sesión", "Quitar sesión", nullptr, kSolution, Offered::SolutionWindowActive},
    {PonerSesion, "PonerSesion", "Poner sesión", "Poner sesión", nullptr, kSolution, Offered::SolutionWindowActive},
    {FijarSesion, "FijarSesion", "Fijar sesión", "Fijar sesión", nullptr, kSolution, Offered::SolutionWindowActive},
    {FijarTodo, "FijarTodo", "Fijar todo", "Fijar todo", nullptr, kSolution, Offered::SolutionWindowActive},
    {FijarHorario, "FijarHorario", "Fijar horario completo", "Fijar horario completo", nullptr, kSolution,
     Offered::SolutionWindowActive},
    {MarcarSesion, "MarcarSesion", "Marcar sesión", "Marcar sesión", nullptr, kSolution, Offered::SolutionWindowActive},
    {MarcarTodo, "MarcarTodo", "Marcar todo", "Marcar todo", nullptr, kSolution, Offered::SolutionWindowActive},
    {Permutar, "Permutar", "Permutar", "Permutar", nullptr, kSolution, Offered::SolutionWindowActive},
    {Intercambiar, "Intercambiar", "Intercambiar", "Intercambiar", nullptr, kSolution, Offered::SolutionWindowActive},
    {EditarSesion, "EditarSesion", "Editar sesión", "Editar sesión", nullptr, kSolution, Offered::SolutionWindowActive},
    // This hint keeps its long-standing spelling; the status texts stay exactly as users know them.
    {CopiarHorarios, "CopiarHorarios", "Copiar", "Copiar|Copiar horarios en el prortapapeles de Windows", nullptr,
     kSolution, Offered::SolutionWindowActive},
    {ConfigurarCelda, "ConfigurarCelda", "Configurar celda", "Configurar celda", nullptr, kSolution,
     Offered::SolutionWindowActive},

    {MosaicoH, "MosaicoH", "Mosaico &horizontal", "Mosaico horizontal", nullptr, kShell, Offered::OneSolutionWindow},
    {MosaicoV, "MosaicoV", "Mosaico &vertical", "Mosaico vertical", nullptr, kShell, Offered::OneSolutionWindow},
    {Cascada, "Cascada", "&Cascada", "Cascada", nullptr, kShell, Offered::Always},
    {OrganizarIconos, "OrganizarIconos", "&Organizar iconos", "Organizar iconos", nullptr, kShell, Offered::Always},
    {Contenidos, "Contenidos", "&Contenidos", "Contenidos de la ayuda", nullptr, kShell, Offered::WithHandler},
    {AyudaAyuda, "AyudaAyuda", "Como usar la ayuda", "Como usar la ayuda", nullptr, kShell, Offered::WithHandler},
    {Acerca, "Acerca", "&Acerca de...", "Acerca de Sestavan", nullptr, kShell, Offered::Always},
    {Generar, "Generar", "&Generar", "Generar", nullptr, kShell, Offered::Always},
}};

// Checks at compile time that each entry's id equals its position. A row left out or moved shifts
// the later ids, so the check fails. Rows missing at the end are value-initialised with the first
// identifier, NuevosDatos (0), which fails at its position too. An extra row does not compile at
// all.
constexpr bool inIdOrder() {
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (commandIndex(kCommands[i].id) != i) return false;
    return true;
}
// Stopping the build on a misordered table is what lets commandEntry index by identifier without
// searching.
static_assert(inIdOrder(), "the table lists the commands in the order of CommandId");

}  // namespace

// A platform standard key wins. Otherwise the fixed combination is rebuilt from its int, and an
// entry with neither gets an empty sequence. For example, Salir has UnknownKey and Ctrl+Q, so it
// yields Ctrl+Q, while Cascada has neither and gets no shortcut.
QKeySequence CommandEntry::shortcut() const {
    if (standardKey != QKeySequence::UnknownKey) return QKeySequence(standardKey);
    return keys ? QKeySequence(QKeyCombination::fromCombined(keys)) : QKeySequence();
}

// Hints are read as UTF-8 for their accents. section('|', 0, 0) keeps what precedes the first bar,
// or the whole text when there is none: "Abrir datos|Abre un archivo de datos" gives "Abrir
// datos", and "Abrir solución" stays as it is.
QString CommandEntry::toolTip() const { return QString::fromUtf8(hint).section('|', 0, 0); }

// Returns the part after the first bar, or the whole hint when there is none, so a hint without a
// bar serves as both tips. For example, "Generar|Pone todas las sesiones" gives "Pone todas las
// sesiones". Any later bar would stay in the returned text.
QString CommandEntry::statusTip() const {
    const QString h = QString::fromUtf8(hint);
    const int bar = h.indexOf('|');
    return bar < 0 ? h : h.mid(bar + 1);
}

// The span views the static table itself, so it stays valid for the whole run and lists the
// commands in CommandId order.
std::span<const CommandEntry> commandTable() { return kCommands; }

// Indexes the table by the identifier's value, which is correct because the static_assert above
// proves that every entry sits at its own index.
const CommandEntry& commandEntry(CommandId id) { return kCommands[commandIndex(id)]; }

// Searches the object names one by one and compares them exactly, case included. The first entry
// with that name wins, and an unknown name gives nullopt.
std::optional<CommandId> commandByName(const QString& name) {
    for (const CommandEntry& c : kCommands)
        if (name == QLatin1String(c.name)) return c.id;
    return std::nullopt;
}

// Maps each way of being offered to the context flags. handled matters only for commands offered
// with a handler, and the active window may still disable or hide a command offered here.
bool commandOffered(const CommandEntry& entry, const CommandContext& c, bool handled) {
    using Active = CommandContext::Active;
    switch (entry.offered) {
    case Offered::Always: return true;
    case Offered::WithHandler: return handled;
    case Offered::DataOpen: return c.dataOpen;
    case Offered::Printable: return c.printable;
    // Only the data window itself counts; Active::None or a solution window leaves these commands
    // not offered.
    case Offered::DataWindowActive: return c.active == Active::Data;
    case Offered::SolutionWindowActive: return c.active == Active::Solution;
    // Any number of open solution windows above zero is enough, whichever child is active.
    case Offered::SolutionWindowOpen: return c.solutionWindows > 0;
    case Offered::SolutionLoaded: return c.solutionLoaded;
    case Offered::Generation: return c.canGenerate;
    // Both are needed. movesOffered starts true in a default context, so in practice canGenerate
    // decides until the flag is cleared.
    case Offered::GenerationOnSolution: return c.canGenerate && c.movesOffered;
    case Offered::Completion: return c.canComplete;
    case Offered::Reorganiser: return c.canReorganise;
    // Solution windows must be possible to make, and the solution must be on offer.
    case Offered::NewSolutionWindow: return c.canMakeSolutionWindows && c.solutionOffered;
    case Offered::CanUndo: return c.canUndo;
    case Offered::CanRedo: return c.canRedo;
    // Exactly one window: with none, or with two open, tiling is not offered.
    case Offered::OneSolutionWindow: return c.solutionWindows == 1;
    }
    // Reached only for a value outside the enum, which is then not offered.
    return false;
}

}  // namespace sestavan::ui
