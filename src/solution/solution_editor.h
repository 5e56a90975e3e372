// The manual operations on a solution: fixing and marking, removing, placing the edited session or text,
// dragging, permuting and exchanging, describing and finding sessions. Every placement is checked and
// reported first (placement_check.h), and every operation either applies all its moves or puts
// everything back. Questions and reports go through the Host; windows only translate clicks into these
// calls. Each operation that changes the timetable answers what it changed, and the editor keeps those
// changes in its undo history.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/generation_options.h"
#include "engine/run_mode.h"
#include "solution/edit_history.h"
#include "solution/placement_check.h"
#include "store/entity_kind.h"
#include "store/workspace.h"

namespace sestavan {

// A cell of a solution window's grid: the row of the entity table, the day and the half-hour within it.
struct CursorCell {
    EntityKind kind = EntityKind::Teacher;
    int row = -1;
    int day = 0;
    int halfHour = 0;
};

// The edited object in text form, shared with the session editor and the session search.
struct SessionEditFields {
    std::string subject, teacher, group, room;  // codes
    std::string length;                         // "2", "1½"
    char hourType = ' ';
    std::string place;        // "Dia: 2, Hora: 3.0" or "Sin colocar"
    std::string wildcard;     // "*" when the teacher is a wildcard
    std::string roomPattern;  // the line's room text when the room is a wildcard
};

// Up to nine sessions chosen for a permutation, in the order of choice (entry 0 is never used).
struct PermutationEntry {
    int session = -1;
    int slot = -1;
};
using PermutationList = std::array<PermutationEntry, 10>;

// The buttons of the permutation dialog: "&Permutar", "&Cerrar" (also on closing), "&Marcar" the cell's
// session, "&Limpiar" the list.
enum class PermuteChoice { Permute = 1, Close = 2, Mark = 6, Clear = 7 };
// The answer of the exchange dialog: OK on the days-and-hours tab or on the teachers' tab, or cancel.
enum class ExchangeChoice { DaysAndHours = 1, Cancel = 2, Teachers = 6 };

// The request of "Intercambiar": bands of days and hours (-1 = the whole band) with their filters, or
// two subject/group/teacher triples whose teachers change places.
struct ExchangeRequest {
    int day1 = -1, hour1 = -1, day2 = -1, hour2 = -1;
    std::string teacherFilter = "*", groupFilter = "*", roomFilter = "*";
    std::string subject1, group1, teacher1, subject2, group2, teacher2;
};

// What an operation on the timetable came to. The numbers are the report's answers, which the batch
// front end's messages and the program's dialogs share.
enum class EditAnswer {
    Nothing = 0,                // nothing to do there (or warned why not): nothing changed
    Done = 1,                   // done, the report (when one was shown) accepted
    Refused = 2,                // the report refused, or the placement impossible: nothing changed
    DoneAndPlaceDisplaced = 6,  // done, and the sessions it displaced are placed by generation
};
inline bool isDone(EditAnswer a) { return a == EditAnswer::Done || a == EditAnswer::DoneAndPlaceDisplaced; }

// The answer of an operation and what it changed in the store.
struct EditOutcome {
    EditAnswer answer = EditAnswer::Nothing;
    EditChange change;
    bool changed() const { return !change.empty(); }
};

// The last report shown, kept for callers that print it.
struct ShownReport {
    std::vector<std::string> lines;
    bool impossible = false;
    bool canPlaceDisplaced = false;
};

class SolutionEditor {
public:
    explicit SolutionEditor(Workspace& ws);

    Workspace& ws;

    // --- The edited object ---
    int editedSession() const { return ws.editedSession; }
    const FreeText& editedText() const { return editedText_; }
    SessionEditFields fields;
    // Text of the second status panel after the last describe.
    const std::string& statusText() const { return status_; }

    // Session and free text in a cell (-1 when none).
    int sessionAt(const CursorCell& c) const;
    int freeTextAt(const CursorCell& c) const;
    int slotOf(const CursorCell& c) const { return c.day * ws.store.params.slotsPerDay() + c.halfHour; }
    bool validCell(const CursorCell& c) const;

    // --- Operations on the cursor cell ---
    EditOutcome fix(const CursorCell& c);
    EditOutcome fixTimetable(const CursorCell& c);
    EditOutcome fixSolution(const CursorCell& c);
    EditOutcome mark(const CursorCell& c);
    EditOutcome markTimetable(const CursorCell& c);
    EditOutcome remove(const CursorCell& c);
    // "Poner" at a cell: placeEdited, the displaced sessions by generation on 6, covered texts deleted.
    EditOutcome place(const CursorCell& c);
    // Drag from one cell and drop on another; on refusal the source is put back.
    EditOutcome drag(const CursorCell& from, const CursorCell& to);

    // The placement itself: Nothing when nothing is placeable (warned), else whether it was placed, refused
    // or placed with the displaced left to the generation. Changes the store only when done.
    EditAnswer placeEdited(int day, int halfHour);

    // --- Permutation and exchange ---
    PermutationList permutation;
    // "&Marcar": toggles the cell's session in the list (a session of the same ring counts as listed).
    void permutationMark(const CursorCell& c);
    void permutationClear();
    int permutationCount() const;
    EditOutcome permute();
    EditOutcome exchangeDaysHours(ExchangeRequest request);
    EditOutcome exchangeTeachers(const ExchangeRequest& request);

    // --- Describing and finding ---
    void describeSession(int i);
    void describeText(int i);
    bool checkFields();
    int findSession(int start);
    int nextIdenticalSession(int i);

    // "&Poner (Generar)" on an unplaced session and "Mover (&Generar)" on a placed one: the session is
    // described and the generation mode "PonerEditada" or "MoverEditada" run on it. False when the
    // session is not one to place (or move). The run is one step of the history ("Generar").
    bool placeByGeneration(int session);
    bool moveByGeneration(int session);
    // Runs a generation as one step of the undo history, named "Generar": undoing it puts back every
    // session the run moved. A run that built a new session table cannot be undone record by record:
    // the history is cleared instead.
    void runAsGenerationStep(const std::function<void()>& run);
    // Describes the edited session (or text) again as the store holds it now, or nothing when there is
    // none, so the status line never speaks of what is no longer there.
    void redescribe();

    // Clears every used free text covered by a session of one of its entities.
    bool deleteCoveredTexts();

    // --- Undo ---
    EditHistory history;
    bool undo();
    bool redo();

    // Places the displaced sessions by generation (answer 6). Set by the window to run its generation
    // window; without it a run of "PonerDesplazadas" is made with these options.
    std::function<void()> placeDisplacedByGeneration;
    // Runs a generation mode ("PonerEditada", "MoverEditada", "PonerDesplazadas") in the window; without
    // it the run is made here without a window.
    std::function<void(RunMode mode)> runGenerationMode;
    GenerationOptions generationOptions;
    uint32_t generationSeed = 1;
    // "Salvar estado actual" of the report: saves a state and the report is asked again.
    std::function<void()> saveState;
    // The room question of the program ("Seleccionar aula"), when a session's wildcard room is busy where
    // it goes: false on "Cancelar", else the code typed. Without it the Host asks.
    RoomAsker chooseRoom;
    // The last report shown.
    ShownReport lastReport;

private:
    FreeText editedText_{};
    std::string status_;
    // The state before the operation under way, while its report may be shown: a state saved from the
    // report is the timetable as it stood before the operation.
    const ChangeRecorder* operationStart_ = nullptr;
    // The entry of a dragged lesson leaving its place, carried into the record of the placement that
    // follows, so the report's view of the changes shows where the lesson came from.
    std::optional<ChangeEntry> carriedEntry_;
    void saveStateBeforeOperation();

    EditAnswer showReport(const PlacementReport& report, bool displacesLines);
    bool askRoom(const RoomQuestion& question, std::string& code);
    void clearTransientFlags();
    void runPlaceDisplaced();
    void recountAssignments();
    EditOutcome finishOperation(const ChangeRecorder& before, EditAnswer answer);
    EditOutcome finishFlags(const ChangeRecorder& before);
    void removeCell(const CursorCell& c);
    void restoreRings(const std::vector<std::pair<int, int>>& rings);
    void setFixedOrMarked(const CursorCell& c, uint8_t bit, bool wholeSolution);
    void toggle(const CursorCell& c, uint8_t bit);
    bool checkAndPlace(int ring, int target, PlacementReport& report);
    EditAnswer answerMoves(PlacementReport& report);
};

// The report is shown through the Host as a message titled "Informe" whose buttons stand for the
// report's own: Ok "&Poner" (answer 1), Cancel "&No poner" (2), Yes "Poner desplazadas (&Generar)" (6),
// Retry "Salvar &estado actual" (saves a state and asks again). Ok and Yes are not offered when the
// placement is impossible, Yes neither when no subject line is displaced.
inline constexpr Buttons kReportPlace = buttons::Ok, kReportRefuse = buttons::Cancel,
                         kReportPlaceDisplaced = buttons::Yes, kReportSaveState = buttons::Retry;
inline constexpr const char* kReportTitle = "Informe";
// The name of a generation run in the undo history.
inline constexpr const char* kGenerationStepLabel = "Generar";

}  // namespace sestavan
