/*
 * Carries out the solution editor's operations on the timetable: fixing and marking, removing,
 * placing the edited session or free text, drags, permutations, exchanges of days or hours and of
 * teachers, describing and finding sessions, and undo and redo. Each changing operation opens a
 * ChangeRecorder, works on the store and ends in finishOperation, which pushes the recorded change
 * onto history when the answer is done and reverts it otherwise. Placements go through
 * reportPlacement, and its report may be shown by showReport. OperationScope keeps the running
 * operation's recorder reachable so that saving a state from the report writes the timetable as it
 * stood before. ws.editedSession and editedText_ hold what is being edited, and describeSession
 * and describeText keep the fields and status line in step with them.
 */
#include "solution/solution_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/generation_run.h"
#include "engine/generation_stages.h"
#include "engine/session_description.h"
#include "engine/session_grids.h"
#include "engine/session_rings.h"
#include "solution/saved_states.h"
#include "store/assignment_counters.h"
#include "store/notations.h"
#include "store/occupancy_grid.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

inline const std::string kOneMoment = "Un momento ....";
inline const std::string kImpossiblePlace = "\xA1\xA1\xA1Imposible colocar la sesi\xF3n!!!.";
inline const std::string kImpossibleChanges = "\xA1\xA1\xA1Imposible efectuar cambios!!!.";
inline const std::string kAllIdenticalPlaced =
    "Todas las sesiones id\xE9nticas a la editada\no de la misma conexi\xF3n est\xE1n colocadas";
inline const std::string kUnknownSession = "Sesi\xF3n desconocida";

// Indexes the sessions without a range check; callers pass indexes within the session range.
Session& at(TimetableStore& store, int i) { return store.sessions[static_cast<size_t>(i)]; }

std::string_view abbrevOf(const std::vector<EntityRecord>& table, int e) {
    if (!isReal(e) || e < 0 || e >= static_cast<int>(table.size())) return {};
    return fieldText(table[static_cast<size_t>(e)].abbrev);
}

// Loop bound for session scans: lastSessionIndex + 1 clamped to [0, kSessionCapacity]. An empty
// store (lastSessionIndex -1) gives 0, so no loop runs.
int sessionCount(const TimetableStore& store) { return std::clamp(store.lastSessionIndex + 1, 0, kSessionCapacity); }

std::string trimmed(std::string s) {
    trimLeft(s);
    trimRight(s);
    return s;
}

// An entity code of the fields text: blank is none, an exact code its index, a pattern the wildcard.
int codeIndex(const std::vector<EntityRecord>& table, int count, const std::string& code) {
    if (code.empty()) return NO_ENTITY;
    const int i = findEntityByAbbrev(table, count, code);
    // A lookup answer of -1 becomes the wildcard, and any other negative answer becomes -2, the
    // unknown code that checkFields rejects.
    return i >= 0 ? i : i == -1 ? WILDCARD_ENTITY : -2;
}

}  // namespace

SolutionEditor::SolutionEditor(Workspace& w) : ws(w) {
    // The edited text starts unused (slot -1), so placeEdited sees nothing to place until a
    // session or text is described.
    editedText_.slot = -1;
}

bool SolutionEditor::validCell(const CursorCell& c) const {
    const TimetableStore& s = ws.store;
    const int count = entityCount(s, c.kind);
    // A cell is valid when its row is within the count of its entity kind and its day and half
    // hour are within the grid. Every public operation checks this before reading occupancy.
    return c.row >= 0 && c.row < count && c.day >= 0 && c.day < s.params.days && c.halfHour >= 0 &&
           c.halfHour < s.params.slotsPerDay();
}

int SolutionEditor::sessionAt(const CursorCell& c) const {
    if (!validCell(c)) return -1;
    // A row without an occupancy grid has no session at any cell.
    const int32_t* g = occupancyOf(entityTable(ws.store, c.kind), c.row);
    if (!g) return -1;
    const int o = g[slotOf(c)];
    // Only occupants within 0..lastSessionIndex count as sessions; negative values are treated as
    // free cells.
    return o >= 0 && o <= ws.store.lastSessionIndex ? o : -1;
}

int SolutionEditor::freeTextAt(const CursorCell& c) const {
    return validCell(c) ? freeTextIndex(ws.store, c.kind, c.row, slotOf(c)) : -1;
}

EditOutcome SolutionEditor::finishOperation(const ChangeRecorder& before, EditAnswer answer) {
    EditOutcome out;
    out.answer = answer;
    // finish yields everything changed since the recorder was created, including changes made by
    // helper calls.
    out.change = before.finish(ws);
    if (!isDone(answer)) {
        // All or nothing: a refused or impossible operation leaves the store exactly as it found it.
        revertChange(ws, out.change);
        out.change = EditChange{};
        return out;
    }
    // Only accepted changes reach the history, so undo never steps over a refused operation.
    history.push(out.change);
    return out;
}

// --- Fixing and marking ---

EditOutcome SolutionEditor::finishFlags(const ChangeRecorder& before) {
    // The solution file keeps which sessions are fixed and marked: a change of them is a change of the
    // solution that closing must offer to save.
    if (!before.finish(ws).empty()) ws.store.params.solutionDirty = 1;
    return finishOperation(before, EditAnswer::Done);
}

// The bit is flipped on every member of the ring, not only the clicked session. For example,
// marking a fixed session first flips fixed off on all members, then flips marked on.
void SolutionEditor::toggle(const CursorCell& c, uint8_t bit) {
    const int s = sessionAt(c);
    if (s < 0) return;
    TimetableStore& store = ws.store;
    const uint8_t other = bit == kSessionFixed ? kSessionMarked : kSessionFixed;
    // Fixed and marked exclude each other: the other state goes first.
    if (at(store, s).flags & other) forEachMember(store, s, [&](int, Session& m) { m.flags ^= other; });
    forEachMember(store, s, [&](int, Session& m) { m.flags ^= bit; });
}

// The clicked session's state is copied. If it has the bit, every target gets that bit and loses
// the other one; if not, every target loses both. wholeSolution applies this to all placed
// sessions, and otherwise to the sessions in the clicked row's weekly grid.
void SolutionEditor::setFixedOrMarked(const CursorCell& c, uint8_t bit, bool wholeSolution) {
    const int s = sessionAt(c);
    if (s < 0) return;
    TimetableStore& store = ws.store;
    const bool on = at(store, s).flags & bit;
    auto apply = [&](Session& m) {
        m.flags = static_cast<uint8_t>((m.flags & ~(kSessionFixed | kSessionMarked)) | (on ? bit : 0));
    };
    if (wholeSolution) {
        for (int i = 0; i < sessionCount(store); ++i)
            if (at(store, i).slot >= 0) apply(at(store, i));
        return;
    }
    const int32_t* g = occupancyOf(entityTable(store, c.kind), c.row);
    const int week = store.params.weekSlots();
    int last = -1;
    for (int p = 0; p < week; ++p) {
        const int o = g[p];
        // last skips consecutive cells of the same session, so a block is applied once per run. A
        // session met again later is applied again, which gives the same result.
        if (o < 0 || o > store.lastSessionIndex || o == last) continue;
        last = o;
        forEachMember(store, o, [&](int, Session& m) { apply(m); });
    }
}

// fix and mark toggle one ring; the *Timetable and fixSolution variants set many rings. All of
// them go through finishFlags.
EditOutcome SolutionEditor::fix(const CursorCell& c) {
    ChangeRecorder before(ws);
    toggle(c, kSessionFixed);
    return finishFlags(before);
}
EditOutcome SolutionEditor::mark(const CursorCell& c) {
    ChangeRecorder before(ws);
    toggle(c, kSessionMarked);
    return finishFlags(before);
}
EditOutcome SolutionEditor::fixTimetable(const CursorCell& c) {
    ChangeRecorder before(ws);
    setFixedOrMarked(c, kSessionFixed, false);
    return finishFlags(before);
}
EditOutcome SolutionEditor::markTimetable(const CursorCell& c) {
    ChangeRecorder before(ws);
    setFixedOrMarked(c, kSessionMarked, false);
    return finishFlags(before);
}
EditOutcome SolutionEditor::fixSolution(const CursorCell& c) {
    ChangeRecorder before(ws);
    setFixedOrMarked(c, kSessionFixed, true);
    return finishFlags(before);
}

// --- Removing and placing ---

void SolutionEditor::recountAssignments() {
    // placedCounts of each assignment are zeroed, then rebuilt from every session. A partial
    // recount would double-count rings that were already counted.
    TimetableStore& store = ws.store;
    for (int a = 0; a < store.assignmentCount && a < static_cast<int>(store.assignments.size()); ++a)
        std::memset(store.assignments[static_cast<size_t>(a)].placedCounts, 0, sizeof(Assignment::placedCounts));
    for (int i = 0; i < sessionCount(store); ++i) recountAssignment(store, i);
}

void SolutionEditor::clearTransientFlags() {
    TimetableStore& store = ws.store;
    // Only the fixed and marked bits survive; every other flag bit is cleared before a placement
    // is checked.
    for (int i = 0; i < sessionCount(store); ++i) at(store, i).flags &= (kSessionFixed | kSessionMarked);
}

void SolutionEditor::removeCell(const CursorCell& c) {
    TimetableStore& store = ws.store;
    const int s = sessionAt(c);
    if (s >= 0) {
        store.params.solutionDirty = 1;
        // Removing drops fixed and marked from every member of the ring. The counts are then
        // rebuilt, and the session becomes the edited one so it can be placed elsewhere.
        forEachMember(store, s, [](int, Session& m) { m.flags = 0; });
        removeRing(store, s, slotOf(c));
        recountAssignments();
        describeSession(s);
        return;
    }
    const int t = freeTextAt(c);
    if (t >= 0) {
        // The text is described before its record is cleared, so it survives as editedText_ and
        // can be placed again.
        describeText(t);
        store.freeTexts[static_cast<size_t>(t)] = FreeText{};
    }
}

EditOutcome SolutionEditor::remove(const CursorCell& c) {
    // An invalid cell gives an empty outcome, and nothing is recorded.
    if (!validCell(c)) return {};
    ChangeRecorder before(ws);
    removeCell(c);
    return finishOperation(before, EditAnswer::Done);
}

EditAnswer SolutionEditor::showReport(const PlacementReport& report, bool displacesLines) {
    lastReport.lines = report.lines;
    lastReport.impossible = report.impossible;
    // Placing with displaced lines is offered only when the placement is possible and there are
    // displaced lines to place.
    lastReport.canPlaceDisplaced = !report.impossible && displacesLines;
    std::string text;
    for (const std::string& l : report.lines) text += l + "\n";
    Buttons b = kReportRefuse | kReportSaveState;
    // Plain placing is available only when the report is not impossible; refusing and saving the
    // state are always offered.
    if (!report.impossible) b |= kReportPlace;
    if (lastReport.canPlaceDisplaced) b |= kReportPlaceDisplaced;
    for (;;) {
        const int a = ws.ui().message(text, kReportTitle, report.impossible ? MessageIcon::Warning : MessageIcon::Information, b);
        // The Retry answer stands for the save-state button.
        if (a == answer::Retry && (b & kReportSaveState)) {
            // "Salvar estado actual": the state is saved and the report stays. Nothing changes while it
            // is shown, so a second save would write the same state again: the button goes.
            saveStateBeforeOperation();
            b &= ~kReportSaveState;
            continue;
        }
        // Ok accepts, Yes accepts and asks for the displaced lines to be placed, and any other
        // answer (or an unavailable one) refuses.
        if (a == answer::Ok && !report.impossible) return EditAnswer::Done;
        if (a == answer::Yes && lastReport.canPlaceDisplaced) return EditAnswer::DoneAndPlaceDisplaced;
        return EditAnswer::Refused;
    }
}

bool SolutionEditor::askRoom(const RoomQuestion& q, std::string& code) {
    // When the chooseRoom hook is set, it replaces both default dialogs.
    if (chooseRoom) return chooseRoom(q, code);
    // With no free room there is nothing to choose: a warning is shown and the question answers
    // false.
    if (!q.anyFree) {
        ws.ui().message(q.prompt + "\n" + q.freeRooms, q.title, MessageIcon::Warning, buttons::Ok);
        return false;
    }
    return ws.ui().askText(q.title, q.prompt + "\n" + q.freeRooms, code);
}

void SolutionEditor::saveStateBeforeOperation() {
    // A drag has lifted its lesson before the report is shown: the state is the timetable as it stood
    // before the operation, with the lesson where it was, and the operation then goes on as it was.
    EditChange partial;
    // The change since the operation began is undone, the state is saved, and the change is
    // applied again, so the operation goes on unaffected. Without an open operation, partial is
    // empty and the current store is saved as it is.
    if (operationStart_) partial = operationStart_->finish(ws);
    if (!partial.empty()) revertChange(ws, partial);
    // The saveState hook, when set, replaces the default workspace save.
    if (saveState) saveState();
    else sestavan::saveState(ws);
    if (!partial.empty()) reapplyChange(ws, partial);
}

namespace {
// Keeps the state before an operation reachable by its report while the operation runs.
class OperationScope {
public:
    // The previous pointer is kept and restored by the destructor, so nested scopes leave the
    // outer operation's recorder in place when they end.
    OperationScope(const ChangeRecorder*& slot, const ChangeRecorder& start) : slot_(slot), previous_(slot) { slot = &start; }
    ~OperationScope() { slot_ = previous_; }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    const ChangeRecorder*& slot_;
    const ChangeRecorder* previous_;
};

// The first used-or-not free text record that is unused.
int firstUnusedText(const TimetableStore& store) {
    // A record whose slot is -1 is unused.
    for (size_t i = 0; i < store.freeTexts.size(); ++i)
        if (store.freeTexts[i].slot == -1) return static_cast<int>(i);
    return -1;
}
}  // namespace

EditAnswer SolutionEditor::placeEdited(int day, int halfHour) {
    // Every placement opens its own change-log record. A drag's entry, taken before its source
    // cell was cleared, is logged first in that record.
    ws.changeLog.newOperation();
    if (carriedEntry_) {
        ws.changeLog.logEntry(carriedEntry_->session, carriedEntry_->to, carriedEntry_->from);
        carriedEntry_.reset();
    }
    TimetableStore& store = ws.store;
    const Parameters& p = store.params;
    // Outside the grid nothing happens and the answer is Nothing.
    if (day < 0 || day >= p.days || halfHour < 0 || halfHour >= p.slotsPerDay()) return EditAnswer::Nothing;
    // Target slot in the week: day 2, hour position 3 with 20 slots a day gives 43.
    const int target = day * p.slotsPerDay() + halfHour;
    int e = ws.editedSession;
    if (e > store.lastSessionIndex) e = -1;
    // With neither a session nor a text being edited, there is nothing to place; the answer is
    // still Done.
    if (e < 0 && editedText_.slot < 0) return EditAnswer::Done;
    if (e >= 0 && at(store, e).slot >= 0) {
        // Placed already: the next unplaced session identical to it takes its turn.
        const Session& es = at(store, e);
        int found = -1;
        for (int i = 0; i < sessionCount(store) && found < 0; ++i) {
            const Session& s = at(store, i);
            if (s.line < 0 || s.slot >= 0) continue;
            // Identical means the same connection when the session has a real one, otherwise the
            // same line.
            if (isReal(es.connection) ? s.connection == es.connection : s.line == es.line) found = i;
        }
        if (found < 0) {
            ws.ui().message(kAllIdenticalPlaced, kTitleAttention, MessageIcon::Warning, buttons::Ok);
            return EditAnswer::Nothing;
        }
        e = found;
        ws.editedSession = e;
    }
    PlacementReport report;
    DisplacedList displaced = emptyDisplaced();
    EditAnswer answerCode = EditAnswer::Done;
    {
        BusyScope busy(ws.ui(), kOneMoment);
        // Transient flags are cleared before reportPlacement, which works on the store as it then
        // stands.
        clearTransientFlags();
        reportPlacement(ws, e, editedText_, report, target, displaced,
                        [this](const RoomQuestion& q, std::string& code) { return askRoom(q, code); });
        if (report.impossible) report.add(kImpossiblePlace);
        // The report is shown only when the placement is impossible or has remarks; otherwise it
        // is accepted without a question.
        if (report.impossible || report.remarks) answerCode = showReport(report, collectDisplacedLines(ws) > 0);
    }
    // Any change made so far (flags, room choices) is undone by the caller's finishOperation when
    // this answer is refused.
    if (report.impossible || answerCode == EditAnswer::Refused) return EditAnswer::Refused;
    // The rings in the way leave the target before the edited ring is placed there.
    for (int x : displaced)
        if (x >= 0) removeRing(store, x, target);
    if (e >= 0) {
        placeRing(store, e, target);
        describeSession(e);
        recountAssignments();
        store.params.solutionDirty = 1;
    } else {
        // A text goes into the first unused record at the target, and freeTextCount grows to cover
        // it. A text with no code is cleared again. With no unused record nothing is written,
        // though the answer is unchanged.
        const int t = firstUnusedText(store);
        if (t >= 0) {
            FreeText& ft = store.freeTexts[static_cast<size_t>(t)];
            ft = editedText_;
            ft.slot = static_cast<int16_t>(target);
            store.freeTextCount = std::max(store.freeTextCount, t + 1);
            store.params.solutionDirty = 1;
            if (ft.teacherAbbrev[0] || ft.groupAbbrev[0] || ft.roomAbbrev[0]) describeText(t);
            else ft = FreeText{};
        }
    }
    return answerCode;
}

void SolutionEditor::runPlaceDisplaced() {
    // Hook order: placeDisplacedByGeneration, then runGenerationMode, then the built-in stage run.
    runAsGenerationStep([this] {
        if (placeDisplacedByGeneration) placeDisplacedByGeneration();
        else if (runGenerationMode) runGenerationMode(RunMode::PlaceDisplaced);
        else runStage(ws, generationOptions, RunMode::PlaceDisplaced, generationSeed, {});
    });
}

void SolutionEditor::runAsGenerationStep(const std::function<void()>& run) {
    const ChangeRecorder before(ws, true);
    run();
    // When sameShape answers false, the history is cleared instead of recording the run as one
    // step. Otherwise the whole run becomes one labelled step.
    if (!before.sameShape(ws)) {
        history.clear();
    } else {
        EditChange change = before.finish(ws);
        change.label = kGenerationStepLabel;
        history.push(std::move(change));
    }
    // The run may have moved or reshaped the edited session, so its description is rebuilt.
    redescribe();
}

void SolutionEditor::redescribe() {
    const int e = ws.editedSession;
    // A session still in range and with a line is described again; otherwise the edited session is
    // dropped.
    if (e >= 0 && e <= ws.store.lastSessionIndex && at(ws.store, e).line >= 0) {
        describeSession(e);
        return;
    }
    ws.editedSession = -1;
    // A text taken out of its cell stays the edited text, and its description with it.
    if (editedText_.teacherAbbrev[0] || editedText_.groupAbbrev[0] || editedText_.roomAbbrev[0]) return;
    fields = SessionEditFields{};
    status_.clear();
    ws.ui().setStatus(1, status_);
}

namespace {
bool byGeneration(SolutionEditor& e, int session, bool placed, RunMode mode) {
    Workspace& ws = e.ws;
    // Refused when the session is out of range or has no line, or when its placed state does not
    // match: placing needs an unplaced session and moving needs a placed one.
    if (session < 0 || session > ws.store.lastSessionIndex || ws.store.sessions[static_cast<size_t>(session)].line < 0 ||
        (ws.store.sessions[static_cast<size_t>(session)].slot >= 0) != placed)
        return false;
    // Describing sets ws.editedSession to this session before the stage runs.
    e.describeSession(session);
    e.runAsGenerationStep([&] {
        if (e.runGenerationMode) e.runGenerationMode(mode);
        else runStage(ws, e.generationOptions, mode, e.generationSeed, {});
    });
    return true;
}
}  // namespace

bool SolutionEditor::placeByGeneration(int session) { return byGeneration(*this, session, false, RunMode::PlaceEdited); }
bool SolutionEditor::moveByGeneration(int session) { return byGeneration(*this, session, true, RunMode::MoveEdited); }

EditOutcome SolutionEditor::place(const CursorCell& c) {
    if (!validCell(c)) return {};
    ChangeRecorder before(ws);
    const OperationScope scope(operationStart_, before);
    const EditAnswer a = placeEdited(c.day, c.halfHour);
    // Texts covered by the new placement are cleared inside the same recorded change, so undo
    // brings them back.
    if (isDone(a)) deleteCoveredTexts();
    EditOutcome out = finishOperation(before, a);
    // Placing displaced lines runs after finishOperation, so it is recorded as a separate history
    // step.
    if (a == EditAnswer::DoneAndPlaceDisplaced) runPlaceDisplaced();
    return out;
}

EditOutcome SolutionEditor::drag(const CursorCell& from, const CursorCell& to) {
    // A refused drag is put back exactly as it was by the all-or-nothing rule of finishOperation, so the
    // source needs no bookkeeping of its own beyond the change-log entry.
    if (!validCell(from) || !validCell(to) || (from.kind == to.kind && from.row == to.row && slotOf(from) == slotOf(to)))
        return {};
    const int s = sessionAt(from);
    const int t = s < 0 ? freeTextAt(from) : -1;
    if (s < 0 && t < 0) return {};
    ChangeRecorder before(ws);
    const OperationScope scope(operationStart_, before);
    ws.changeLog.newOperation();
    if (s >= 0) {
        const int start = ringStart(ws.store, s);
        int lowest = s;
        // The drag is logged under the lowest member index of the ring, from the ring's start.
        forEachMember(ws.store, s, [&](int i, Session&) { lowest = std::min(lowest, i); });
        ws.changeLog.logEntry(lowest, -1, start);
    }
    removeCell(from);
    // The drag's own entry opens the record of the placement, before its report is shown.
    const ChangeRecord dragEntry = ws.changeLog.current();
    // The first entry of the current record is carried into placeEdited, which starts a new
    // record.
    if (dragEntry.count > 0) carriedEntry_ = dragEntry.entries[0];
    const EditAnswer a = placeEdited(to.day, to.halfHour);
    carriedEntry_.reset();
    if (isDone(a)) deleteCoveredTexts();
    // Nothing (for example, no identical unplaced session) counts as refused, so the source is put
    // back.
    EditOutcome out = finishOperation(before, a == EditAnswer::Nothing ? EditAnswer::Refused : a);
    if (out.answer == EditAnswer::Refused) {
        // Back where it was: a session leaves nothing edited, a text is the edited text again.
        if (s >= 0) {
            ws.editedSession = -1;
        } else {
            // After the revert the text is back in its source cell; describing it makes it the
            // edited text again.
            const int back = freeTextAt(from);
            if (back >= 0) describeText(back);
        }
    }
    if (a == EditAnswer::DoneAndPlaceDisplaced) runPlaceDisplaced();
    return out;
}

bool SolutionEditor::deleteCoveredTexts() {
    TimetableStore& store = ws.store;
    bool any = false;
    for (FreeText& t : store.freeTexts) {
        if (t.slot < 0) continue;
        // A code that does not resolve to a single entity never covers a cell, and a slot beyond
        // the week is never covered.
        auto covered = [&](const std::vector<EntityRecord>& table, int count, const char (&code)[5]) {
            const std::string_view c = fieldText(code);
            if (c.empty()) return false;
            const int e = findEntityByAbbrev(table, count, c);
            const int32_t* g = e >= 0 ? occupancyOf(table, e) : nullptr;
            return g && t.slot < store.params.weekSlots() && g[t.slot] >= 0;
        };
        // A used text is cleared when any of its teacher, group or room grids holds a session at
        // the text's slot.
        if (covered(store.teachers, store.teacherCount, t.teacherAbbrev) || covered(store.groups, store.groupCount, t.groupAbbrev) ||
            covered(store.rooms, store.roomCount, t.roomAbbrev)) {
            t = FreeText{};
            any = true;
        }
    }
    if (any) store.params.solutionDirty = 1;
    return any;
}

// One move of a permutation or an exchange: checked and reported, then (unless impossible) the
// sessions in the way taken out and the ring put at its target. The whole operation is accepted or put
// back at its end.
bool SolutionEditor::checkAndPlace(int ring, int target, PlacementReport& report) {
    TimetableStore& store = ws.store;
    // The ring becomes the edited session, so the report and its room questions concern it.
    ws.editedSession = ring;
    DisplacedList displaced = emptyDisplaced();
    reportPlacement(ws, ring, editedText_, report, target, displaced,
                    [this](const RoomQuestion& q, std::string& code) { return askRoom(q, code); });
    // When the move is impossible, the ring stays out and the caller stops the remaining moves.
    if (report.impossible) return false;
    for (int x : displaced)
        if (x >= 0) removeRing(store, x, ringStart(store, x) >= 0 ? ringStart(store, x) : target);
    placeRing(store, ring, target);
    return true;
}

// The answer to the report of several moves: shown when impossible or with remarks; refused when impossible.
EditAnswer SolutionEditor::answerMoves(PlacementReport& report) {
    // An impossible report gets the closing message before it is shown.
    if (report.impossible) report.add(kImpossibleChanges);
    EditAnswer a = EditAnswer::Done;
    if (report.impossible || report.remarks) a = showReport(report, collectDisplacedLines(ws) > 0);
    return report.impossible ? EditAnswer::Refused : a;
}

// --- Permutation ---

int SolutionEditor::permutationCount() const {
    int n = 0;
    // Entries 1..9 hold the list and index 0 is unused. permutationMark keeps the list packed from
    // 1.
    for (int i = 1; i < 10; ++i)
        if (permutation[static_cast<size_t>(i)].session >= 0) ++n;
    return n;
}

void SolutionEditor::permutationClear() { permutation.fill(PermutationEntry{}); }

void SolutionEditor::permutationMark(const CursorCell& c) {
    int s = sessionAt(c);
    // On an empty cell with typed fields, the session is looked up by those fields instead.
    if (s < 0 && (!fields.subject.empty() || !fields.teacher.empty() || !fields.group.empty() || !fields.room.empty()))
        s = findSession(0);
    if (s < 0) return;
    TimetableStore& store = ws.store;
    // Rings are compared by block head, so marking any member of a listed ring takes that ring out
    // and shifts the later entries up.
    const int head = store.blockHead(s);
    for (int i = 1; i < 10; ++i) {
        const int listed = permutation[static_cast<size_t>(i)].session;
        if (listed >= 0 && store.blockHead(listed) == head) {
            for (int j = i; j < 9; ++j) permutation[static_cast<size_t>(j)] = permutation[static_cast<size_t>(j + 1)];
            permutation[9] = PermutationEntry{};
            return;
        }
    }
    // A listed session stands for its ring; it is remembered with the ring's start.
    const int start = ringStart(store, s);
    // An unplaced ring has no start to exchange and is not added.
    if (start < 0) return;
    // A new ring takes the first free entry; when all nine are taken, the mark is ignored.
    for (int i = 1; i < 10; ++i)
        if (permutation[static_cast<size_t>(i)].session < 0) {
            permutation[static_cast<size_t>(i)] = {s, start};
            return;
        }
}

EditOutcome SolutionEditor::permute() {
    ws.changeLog.newOperation();
    const int k = permutationCount();
    // At least two rings are needed; fewer leave everything unchanged.
    if (k < 2) return {};
    TimetableStore& store = ws.store;
    ChangeRecorder before(ws);
    const OperationScope scope(operationStart_, before);
    store.params.solutionDirty = 1;
    PlacementReport report;
    clearTransientFlags();
    for (int i = 1; i <= k; ++i) {
        const PermutationEntry& e = permutation[static_cast<size_t>(i)];
        // Every listed ring is removed first, so no ring blocks another's target.
        removeRing(store, e.session, e.slot);
    }
    // Each session takes the place of the next; the last takes the place of the first.
    for (int i = 1; i <= k && !report.impossible; ++i)
        checkAndPlace(permutation[static_cast<size_t>(i)].session, permutation[static_cast<size_t>(i == k ? 1 : i + 1)].slot,
                      report);
    const EditAnswer a = answerMoves(report);
    if (a != EditAnswer::Refused) {
        recountAssignments();
        deleteCoveredTexts();
    }
    EditOutcome out = finishOperation(before, a);
    // The list is cleared only when accepted; after a refusal it stays for another try.
    if (a != EditAnswer::Refused) permutationClear();
    if (a == EditAnswer::DoneAndPlaceDisplaced) runPlaceDisplaced();
    return out;
}

// --- Exchange ---

namespace {

bool fits(const std::string& pattern, std::string_view code) { return patternMatches(pattern, code, true); }

// Each real teacher (own, reassigned, chosen), group and room of the session must fit its filter
// for the ring to move.
bool passesFilters(const TimetableStore& store, const Session& s, const ExchangeRequest& r) {
    for (int t : {s.teacher, s.teacherR, s.teacher2})
        if (isReal(t) && !fits(r.teacherFilter, abbrevOf(store.teachers, t))) return false;
    for (int g : {s.group, s.groupR})
        if (isReal(g) && !fits(r.groupFilter, abbrevOf(store.groups, g))) return false;
    for (int m : {s.room, s.roomR, s.room2})
        if (isReal(m) && !fits(r.roomFilter, abbrevOf(store.rooms, m))) return false;
    return true;
}

struct Move {
    int ring = -1;  // a member of the ring
    int from = -1;  // ring start before
    int to = -1;    // ring start after
};

}  // namespace

EditOutcome SolutionEditor::exchangeDaysHours(ExchangeRequest r) {
    ws.changeLog.newOperation();
    TimetableStore& store = ws.store;
    const Parameters& p = store.params;
    const int H = p.slotsPerDay();
    // Two identical cells, an out-of-range day or hour, or -1 on only one side of a day or hour
    // pair gives nothing to exchange.
    if (r.day1 == r.day2 && r.hour1 == r.hour2) return {};
    if (r.day1 >= p.days || r.day2 >= p.days || r.hour1 >= p.hoursPerDay || r.hour2 >= p.hoursPerDay) return {};
    if ((r.day1 < 0) != (r.day2 < 0) || (r.hour1 < 0) != (r.hour2 < 0)) return {};
    // Hours become half-hour positions: hour 3 is position 6. -1 stays as "any".
    const int h1 = r.hour1 < 0 ? -1 : r.hour1 * 2, h2 = r.hour2 < 0 ? -1 : r.hour2 * 2;
    // A start is in a band when it is at position h or h+1 of day d. With h -1 any position of day
    // d counts, and with d -1 position h or h+1 of any day counts.
    auto inBand = [&](int start, int d, int h) {
        const int day = start / H, pos = start % H;
        if (d >= 0 && day == d) return h < 0 || pos == h || pos == h + 1;
        return d < 0 && (pos == h || pos == h + 1);
    };
    // Each ring once, by its start; a ring in both bands counts in band 2.
    std::vector<Move> band1, band2;
    std::vector<uint8_t> seen(static_cast<size_t>(sessionCount(store)), 0);  // rings taken, by head
    // Scanning from the top, the first member met stands for its ring. Its seen mark keeps the
    // other members out.
    for (int i = sessionCount(store) - 1; i >= 0; --i) {
        const Session& s = at(store, i);
        if (s.line < 0 || s.slot < 0) continue;
        const int head = store.blockHead(i);
        if (seen[static_cast<size_t>(head)]) continue;
        seen[static_cast<size_t>(head)] = 1;
        const int start = ringStart(store, i);
        if (start < 0 || !passesFilters(store, s, r)) continue;
        const int day = start / H, pos = start % H;
        if (inBand(start, r.day2, h2)) {
            // With both a day and an hour, the ring goes to that cell of band 1. With day -1, it
            // keeps its day and takes hour h1. With hour -1, it keeps its position on day1. For
            // example, with 20 slots a day, a ring at 24 (day 1, position 4) moving to day 3 hour
            // 3 goes to 66.
            const int to = (r.day1 >= 0 && h1 >= 0) ? r.day1 * H + h1 : r.day1 < 0 ? day * H + h1 : r.day1 * H + pos;
            band2.push_back({i, start, to});
        } else if (inBand(start, r.day1, h1)) {
            const int to = (r.day2 >= 0 && h2 >= 0) ? r.day2 * H + h2 : r.day2 < 0 ? day * H + h2 : r.day2 * H + pos;
            band1.push_back({i, start, to});
        }
    }
    // With no ring in either band, nothing is recorded.
    if (band1.empty() && band2.empty()) return {};
    ChangeRecorder before(ws);
    const OperationScope scope(operationStart_, before);
    PlacementReport report;
    clearTransientFlags();
    // Both bands are emptied before anything is placed, so the two sets of rings can swap places.
    for (const auto* list : {&band1, &band2})
        for (const Move& m : *list) removeRing(store, m.ring, m.from);
    for (const auto* list : {&band1, &band2})
        for (const Move& m : *list)
            if (!report.impossible) checkAndPlace(m.ring, m.to, report);
    const EditAnswer a = answerMoves(report);
    if (a != EditAnswer::Refused) {
        store.params.solutionDirty = 1;
        recountAssignments();
        deleteCoveredTexts();
    }
    EditOutcome out = finishOperation(before, a);
    if (a == EditAnswer::DoneAndPlaceDisplaced) runPlaceDisplaced();
    return out;
}

EditOutcome SolutionEditor::exchangeTeachers(const ExchangeRequest& r) {
    ws.changeLog.newOperation();
    TimetableStore& store = ws.store;
    Host& host = ws.ui();
    const std::string s1 = trimmed(r.subject1), g1 = trimmed(r.group1), t1 = trimmed(r.teacher1);
    const std::string s2 = trimmed(r.subject2), g2 = trimmed(r.group2), t2 = trimmed(r.teacher2);
    // All six codes must be present after trimming.
    if (s1.empty() || g1.empty() || t1.empty() || s2.empty() || g2.empty() || t2.empty()) {
        host.message("Datos incompletos", kTitleAttention, MessageIcon::Error, buttons::Ok);
        return {};
    }
    if (t1 == t2) {
        host.message("El profesor es el mismo.", kTitleAttention, MessageIcon::Error, buttons::Ok);
        return {};
    }
    // checkFields reads fields, so each triple is checked through them, and the typed fields are
    // restored after each check.
    const SessionEditFields kept = fields;
    auto checkTriple = [&](const std::string& s, const std::string& g, const std::string& t) {
        fields = SessionEditFields{};
        fields.subject = s;
        fields.group = g;
        fields.teacher = t;
        const bool ok = checkFields();
        fields = kept;
        return ok;
    };
    if (!checkTriple(s1, g1, t1) || !checkTriple(s2, g2, t2)) return {};
    const int subj1 = findSubjectName(store, s1), subj2 = findSubjectName(store, s2);
    const int grp1 = findEntityByAbbrev(store.groups, store.groupCount, g1), grp2 = findEntityByAbbrev(store.groups, store.groupCount, g2);
    const int tch1 = findEntityByAbbrev(store.teachers, store.teacherCount, t1);
    const int tch2 = findEntityByAbbrev(store.teachers, store.teacherCount, t2);
    std::vector<Move> list1, list2;
    std::vector<uint8_t> seen(static_cast<size_t>(sessionCount(store)), 0);  // rings taken, by head
    for (int i = sessionCount(store) - 1; i >= 0; --i) {
        const Session& s = at(store, i);
        if (s.line < 0) continue;
        const int head = store.blockHead(i);
        if (seen[static_cast<size_t>(head)]) continue;
        // Only rings with this subject name, group and fixed teacher qualify; a wildcard teacher
        // never matches a real teacher index.
        const bool one = s.subjectName == subj1 && s.group == grp1 && tch1 >= 0 && s.teacher == tch1;
        const bool two = s.subjectName == subj2 && s.group == grp2 && tch2 >= 0 && s.teacher == tch2;
        if (!one && !two) continue;
        seen[static_cast<size_t>(head)] = 1;
        // An unplaced ring has start -1; it has its teacher changed but is not removed or placed.
        const int start = ringStart(store, i);
        (one ? list1 : list2).push_back({i, start, start});
    }
    if (list1.empty()) {
        host.message("La primera asignatura, no existe o no tiene profesor fijo", kTitleAttention, MessageIcon::Error, buttons::Ok);
        return {};
    }
    if (list2.empty()) {
        host.message("La segunda asignatura, no existe o no tiene profesor fijo", kTitleAttention, MessageIcon::Error, buttons::Ok);
        return {};
    }
    ChangeRecorder before(ws);
    const OperationScope scope(operationStart_, before);
    PlacementReport report;
    clearTransientFlags();
    for (const auto* list : {&list1, &list2})
        for (const Move& m : *list)
            if (m.from >= 0) removeRing(store, m.ring, m.from);
    auto give = [&](const Move& m, int teacher) {
        // Every member with a line gets the other teacher, so the whole ring changes together.
        forEachMember(store, m.ring, [&](int, Session& x) {
            if (x.line >= 0) x.teacher = teacher;
        });
    };
    for (const Move& m : list1) give(m, tch2);
    for (const Move& m : list2) give(m, tch1);
    for (const auto* list : {&list1, &list2})
        for (const Move& m : *list)
            if (!report.impossible && m.from >= 0) checkAndPlace(m.ring, m.to, report);
    const EditAnswer a = answerMoves(report);
    if (a != EditAnswer::Refused) {
        // Only on acceptance do the lines' teacher codes change as well, marking the data (not
        // just the solution) as modified.
        for (const Move& m : list1) setField(store.lines[static_cast<size_t>(at(store, m.ring).line)].teacher, t2);
        for (const Move& m : list2) setField(store.lines[static_cast<size_t>(at(store, m.ring).line)].teacher, t1);
        ws.dataModified = true;
        store.params.solutionDirty = 1;
        recountAssignments();
        deleteCoveredTexts();
    }
    EditOutcome out = finishOperation(before, a);
    if (a == EditAnswer::DoneAndPlaceDisplaced) runPlaceDisplaced();
    return out;
}

// --- Describing and finding ---

namespace {
std::string placeOf(const Parameters& p, int slot) {
    // Days are shown from 1 and hours as (position + 2) * 0.5: slot 43 with 20 slots a day gives
    // "Dia: 3, Hora: 2.5".
    if (slot < 0) return "Sin colocar";
    char buf[48];
    std::snprintf(buf, sizeof buf, "Dia: %d, Hora: %1.1f", slot / p.slotsPerDay() + 1, (slot % p.slotsPerDay() + 2) * 0.5);
    return buf;
}
// A reassigned code is shown in parentheses after the own code, or not at all when there is none.
std::string reassigned(std::string_view code) { return code.empty() ? std::string() : "(" + std::string(code) + ")"; }
}  // namespace

void SolutionEditor::describeSession(int i) {
    TimetableStore& store = ws.store;
    const Parameters& p = store.params;
    // An out-of-range index or a session without a line clears the fields and the status line.
    if (i < 0 || i > store.lastSessionIndex || at(store, i).line < 0) {
        fields = SessionEditFields{};
        ws.editedSession = i < 0 ? -1 : ws.editedSession;
        if (i < 0) ws.editedSession = -1;
        status_.clear();
        ws.ui().setStatus(1, status_);
        return;
    }
    const Session& s = at(store, i);
    SessionEditFields f;
    if (isReal(s.subjectName) && s.subjectName < store.subjectNameCount)
        f.subject = std::string(fieldText(store.subjectNames[static_cast<size_t>(s.subjectName)].abbrev));
    f.group = std::string(abbrevOf(store.groups, s.group));
    f.teacher = std::string(abbrevOf(store.teachers, s.teacher == WILDCARD_ENTITY ? s.teacher2 : s.teacher));
    f.room = std::string(abbrevOf(store.rooms, s.room == WILDCARD_ENTITY ? s.room2 : s.room));
    // Half hours to text: 3 hours of one slot each is 3 half hours, shown as "1" plus the half
    // sign.
    const int product = s.hours * p.unitSlots();
    f.length = std::to_string(product / 2) + (product % 2 ? std::string(1, kHalfSign) : std::string());
    f.hourType = s.hourType ? s.hourType : ' ';
    f.place = placeOf(p, s.slot);
    if (s.teacher == WILDCARD_ENTITY) f.wildcard = "*";
    // A wildcard room shows the line's room pattern beside the chosen room.
    if (s.room == WILDCARD_ENTITY) f.roomPattern = std::string(fieldText(store.lines[static_cast<size_t>(s.line)].room));
    fields = f;
    ws.editedSession = i;
    // Describing a session forgets the edited text; a session and a text are never both being
    // edited.
    editedText_ = FreeText{};
    if (f.subject.empty()) {
        status_.clear();
    } else {
        char buf[256];
        std::snprintf(buf, sizeof buf, " Asig: %s  Grup: %s%s  Prof: %s%s  Aula: %s%s  Ses: %s  Tipo: %s %s", f.subject.c_str(),
                      f.group.c_str(), reassigned(abbrevOf(store.groups, s.groupR)).c_str(), f.teacher.c_str(),
                      reassigned(abbrevOf(store.teachers, s.teacherR)).c_str(), f.room.c_str(),
                      reassigned(abbrevOf(store.rooms, s.roomR)).c_str(), f.length.c_str(), std::string(1, f.hourType).c_str(),
                      f.place.c_str());
        status_ = buf;
    }
    ws.ui().setStatus(1, status_);
}

void SolutionEditor::describeText(int i) {
    TimetableStore& store = ws.store;
    if (i < 0 || i >= static_cast<int>(store.freeTexts.size())) return;
    // The record is copied, so later changes to the store leave the edited text as it was.
    editedText_ = store.freeTexts[static_cast<size_t>(i)];
    ws.editedSession = -1;
    char buf[256];
    std::snprintf(buf, sizeof buf, "Grup: %s  Prof: %s  Aula: %s  Texto: %s  (%s)", std::string(fieldText(editedText_.groupAbbrev)).c_str(),
                  std::string(fieldText(editedText_.teacherAbbrev)).c_str(), std::string(fieldText(editedText_.roomAbbrev)).c_str(),
                  std::string(fieldText(editedText_.lines[0])).c_str(), placeOf(store.params, editedText_.slot).c_str());
    status_ = buf;
    ws.ui().setStatus(1, status_);
}

bool SolutionEditor::checkFields() {
    TimetableStore& store = ws.store;
    auto error = [&](const std::string& text) {
        ws.ui().message(text, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    };
    // The subject is required and must be known. Group, teacher and room may be blank or patterns,
    // but an unknown code is rejected. Only the first error is shown.
    const std::string subject = trimmed(fields.subject);
    if (subject.empty()) return error("Se debe escribir un nombre de asignatura.");
    if (findSubjectName(store, subject) < 0) return error("Asignatura desconocida.");
    if (codeIndex(store.groups, store.groupCount, trimmed(fields.group)) == -2) return error("Grupo desconocido.");
    if (codeIndex(store.teachers, store.teacherCount, trimmed(fields.teacher)) == -2) return error("Profesor desconocido.");
    if (codeIndex(store.rooms, store.roomCount, trimmed(fields.room)) == -2) return error("Aula desconocida.");
    return true;
}

int SolutionEditor::findSession(int start) {
    if (!checkFields()) return -1;
    TimetableStore& store = ws.store;
    const Parameters& p = store.params;
    const int subject = findSubjectName(store, trimmed(fields.subject));
    const std::string groupCode = trimmed(fields.group), teacherCode = trimmed(fields.teacher), roomCode = trimmed(fields.room);
    const int group = codeIndex(store.groups, store.groupCount, groupCode);
    const int teacher = codeIndex(store.teachers, store.teacherCount, teacherCode);
    const int room = codeIndex(store.rooms, store.roomCount, roomCode);
    // The typed length is read as a count of half hours, compared against hours times unit slots.
    const int length = halfHourCount(trimmed(fields.length));
    // A blank hour type matches every session.
    const char type = fields.hourType == ' ' ? 0 : fields.hourType;
    const int n = sessionCount(store);
    auto matches = [&](int i) {
        const Session& s = at(store, i);
        if (s.line < 0 || s.subjectName != subject) return false;
        if (isReal(group) && s.group != group) return false;
        // A typed real teacher must equal a fixed teacher. For a wildcard teacher, the typed code
        // must be one of the assignment's teachers.
        if (isReal(teacher)) {
            if (isReal(s.teacher) && s.teacher != teacher) return false;
            if (s.teacher == WILDCARD_ENTITY) {
                bool listed = false;
                if (s.assignment >= 0 && s.assignment < store.assignmentCount)
                    for (const auto& code : store.assignments[static_cast<size_t>(s.assignment)].teachers)
                        if (fieldText(code) == teacherCode) listed = true;
                if (!listed) return false;
            }
        }
        if (isReal(room)) {
            if (isReal(s.room) && s.room != room) return false;
            // For a wildcard room, the typed code must fit the line's room pattern.
            if (s.room == WILDCARD_ENTITY && !patternMatches(fieldText(store.lines[static_cast<size_t>(s.line)].room), roomCode, true))
                return false;
        }
        // The typed length in half hours against the session's hours.
        if (!s.splitOff && length > 0 && s.unitIndex == 0 && s.hours * p.unitSlots() != length) return false;
        if (type && s.hourType != type) return false;
        return true;
    };
    int found = -1;
    const int first = std::max(start, 0);
    // With start at 0 or below, the first round takes only unplaced sessions and the second any,
    // both from index 0. With start above 0, one round from start takes any session and wraps
    // around.
    for (int round = 0; round < 2 && found < 0; ++round) {
        for (int k = 0; k < n && found < 0; ++k) {
            const int i = (first + k) % n;
            if (start <= 0 && round == 0 && at(store, i).slot >= 0) continue;
            if (matches(i)) found = i;
        }
        if (start > 0) break;
    }
    if (found < 0) {
        fields.place = kUnknownSession;
        ws.ui().message("Esta sesi\xF3n no existe en los datos", kTitleAttention, MessageIcon::Warning, buttons::Ok);
        return -1;
    }
    ws.editedSession = found;
    const Session& fs = at(store, found);
    // An unplaced wildcard-room session found with a typed room gets that room as the chosen room
    // on every ring member with the same teacher and a wildcard room.
    if (fs.slot < 0 && fs.room == WILDCARD_ENTITY && isReal(room)) {
        const int t = fs.teacher;
        forEachMember(store, found, [&](int, Session& m) {
            if (m.teacher == t && m.room == WILDCARD_ENTITY) m.room2 = room;
        });
    }
    fields.place = placeOf(p, fs.slot);
    return found;
}

int SolutionEditor::nextIdenticalSession(int i) {
    TimetableStore& store = ws.store;
    const int n = sessionCount(store);
    if (i < 0 || i >= n) return -1;
    const Session& base = at(store, i);
    // The teacher to compare is the fixed one, or the chosen one for a wildcard.
    const int t = isReal(base.teacher) ? base.teacher : base.teacher == WILDCARD_ENTITY ? base.teacher2 : NO_ENTITY;
    // k runs from 1 to n, so i itself is checked last and is returned when no other session
    // matches.
    for (int k = 1; k <= n; ++k) {
        const int j = (i + k) % n;
        const Session& s = at(store, j);
        if (s.line < 0 || s.subjectName != base.subjectName || s.unitIndex != 0) continue;
        if (isReal(base.group) && s.group != base.group) continue;
        // Only a wildcard session whose chosen teacher differs is skipped for teacher reasons.
        if (isReal(t) && s.teacher == WILDCARD_ENTITY && isReal(s.teacher2) && s.teacher2 != t) continue;
        ws.editedSession = j;
        fields.place = placeOf(store.params, s.slot);
        return j;
    }
    fields.place = kUnknownSession;
    return -1;
}

// --- Undo ---

bool SolutionEditor::undo() { return history.undo(ws); }
// Undo and redo replay the history of accepted operations on the workspace.
bool SolutionEditor::redo() { return history.redo(ws); }

}  // namespace sestavan
