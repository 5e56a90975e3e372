#include "engine/completion_search.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/candidate_slots.h"
#include "engine/generation_context.h"
#include "engine/placement_search.h"
#include "engine/session_grids.h"
#include "engine/session_rings.h"
#include "engine/solution_figures.h"
#include "store/notations.h"
#include "store/occupancy_grid.h"

namespace sestavan {

namespace {

using Clock = std::chrono::steady_clock;

Session& at(TimetableStore& store, int i) { return store.sessions[static_cast<size_t>(i)]; }

// How heavily an unwanted mark counts in the gap-reducing pass: a prohibited slot is never worth a gap.
int markCost(char m) { return m == 'p' ? 1 : (m == 'x' || m == 'z') ? 1000 : 0; }

// Keeps a scan of slots on an unchanged timetable open while it lives.
struct UnchangedScan {
    GenerationContext& ctx;
    explicit UnchangedScan(GenerationContext& c) : ctx(c) { ctx.openUnchangedScan(); }
    ~UnchangedScan() { ctx.closeUnchangedScan(); }
    UnchangedScan(const UnchangedScan&) = delete;
    UnchangedScan& operator=(const UnchangedScan&) = delete;
};

class Completion {
public:
    Completion(Workspace& ws, GenerationOptions& options, uint32_t seed, const CompletionControl& control)
        : store_(ws.store), ctx_(ws, options, seed), control_(control) {
        ctx_.mode = RunMode::PlaceUnplaced;
        ctx_.placingMode = 1;
        ctx_.checkTimeLimitInPump = false;
        // The most relaxed levels the run allows: what a normal run would accept as a last resort.
        levels_ = {options.weightingTo, options.alternationTo, options.contiguityTo, options.preferencesTo};
        figures_.seed = seed;
    }

    CompletionFigures run() {
        const auto started = Clock::now();
        prepare();
        figures_.unplacedBefore = unplacedSessions();
        placeRemaining();
        figures_.complete = waiting_.empty() && unplacedSessions() == 0;
        // Why it ended is settled before the gap-reducing pass: a complete timetable is complete however
        // that pass ends.
        figures_.end = figures_.complete ? CompletionEnd::Complete
                       : stopped_        ? (stoppedByTime_ ? CompletionEnd::TimeLimit : CompletionEnd::Stopped)
                                         : CompletionEnd::Stalled;
        figures_.stopped = !figures_.complete && stopped_;
        if (figures_.complete && control_.onComplete) control_.onComplete();
        if (figures_.complete && control_.reduceGaps && !shouldStop()) reduceGaps();
        figures_.unplacedAfter = unplacedSessions();
        ctx_.clearTransientMarks();
        resetFreedRoomCells(store_);
        ctx_.settled = false;
        figures_.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return figures_;
    }

private:
    TimetableStore& store_;
    GenerationContext ctx_;
    const CompletionControl& control_;
    ConditionLevels levels_;
    CompletionFigures figures_;
    bool stopped_ = false;
    bool stoppedByTime_ = false;  // the time limit, not the stop flag, ended it
    unsigned clockChecks_ = 0;    // the clock is read at every 32nd check: reading it costs as much as a slot

    std::vector<int> heads_;         // every ring with a subject line, by its head
    std::vector<int> waiting_;       // heads of the rings still to place
    std::vector<int> evicted_;       // per session index: how often its ring was taken out or failed
    std::vector<long> restUntil_;    // per session index: a ring that found no slot rests until then
    // Per (ring, start slot of the week): the step until which the ring may not go back there. A flat
    // table, so that asking costs the same on any size of school.
    std::vector<long> tabu_;
    std::vector<int> denseOf_;  // per head: its row in tabu_
    std::vector<int> list_, otherList_, pairTeachers_;
    std::vector<int> holders_, clearFirst_, starts_, siblings_, dayHolders_, fullSlots_;
    std::vector<std::pair<int, int>> byDay_;  // (day, k) of the candidate slots, by day
    std::vector<std::pair<int, int>> taken_;  // (room, teacher) counted on for a unit of the ring

    // The members' chosen rooms and teachers of a ring, to put back when a move is undone.
    struct Chosen {
        int session, room2, teacher2;
    };
    // What an ejection chain did, in order, so that a chain that fails is undone exactly.
    struct ChainStep {
        int head, slot;
        bool placed;                 // head was put at slot (else taken out of it)
        std::vector<Chosen> chosen;  // the rooms and teachers a ring taken out had
    };
    std::vector<ChainStep> journal_;
    std::vector<uint8_t> chained_;  // per head: placed by the chain being built, so it stays put
    long chainBudget_ = 0;          // slots the chain being built may still judge
    long lastChain_ = 0;            // the step of the last round of chains
    // A chain goes this deep, tries this many slots at each ring and judges at most this many slots.
    static constexpr int chainDepth_ = 6;
    static constexpr int chainBranches_ = 3;
    static constexpr long chainSlots_ = 20000;
    // When rounds of chains run: whenever the rings waiting are within slack of the fewest seen, at most
    // once in every steps.
    struct ChainRounds {
        int slack;
        long every;
    };
    // A search starts with few rounds. Once it has had to go back to its best timetable, a search that
    // never starts afresh runs them four times as often and further from the fewest seen: where every
    // teacher and room is busy nearly all its open hours, the free hours of a waiting ring's teacher and
    // group lie apart, and the free moves alone seldom bring them together. A thread that starts afresh
    // keeps few rounds (new first stages finish some schools sooner), so the threads of a parallel run
    // search both ways.
    static constexpr ChainRounds fewRounds_{2, 200};
    static constexpr ChainRounds manyRounds_{4, 50};
    const ChainRounds* rounds_ = &fewRounds_;
    struct KempeMove {
        int ring, target, shift;
    };
    std::vector<KempeMove> kempeTodo_;
    // A Kempe chain moves at most this many rings; a walk makes this many chains before each shake.
    static constexpr int kempeLimit_ = 40;
    static constexpr int kempeMoves_ = 20;
    // When at most this many rings wait, each tries the starts Kempe chains can clear for it.
    static constexpr size_t kempeInsertRings_ = 2;
    // Fruitless returns to the best timetable before each return also shakes it.
    static constexpr long kickAfter_ = 2;
    // Fruitless returns before a thread takes another thread's better timetable. Threads that go their
    // own ways finish sooner than threads gathered round one timetable: on a tight school which thread
    // places the last sessions first is much a matter of its draws, so a thread leaves its own search
    // only once it has long stopped gaining.
    static constexpr long adoptAfter_ = 20;
    long step_ = 0;
    // The best timetable seen, once the search has left it; with several threads also on their board.
    std::shared_ptr<const TimetableStore> best_;
    bool bestSaved_ = false;  // best_ holds the best timetable seen
    int bestWaiting_ = 0;     // the sessions it leaves waiting
    bool atBest_ = true;      // the store is the best timetable seen

    std::vector<int> size_;  // per head: the real sessions of its ring
    std::vector<bool> fixed_;  // per head: a member of the ring is fixed
    std::vector<int> ringOf_;  // per session: the lowest index of its ring, which names the ring here
    // Per session: fixed (or held by the placement search) when the search began. Read where every room
    // of a pool is scanned, so it is kept apart from the session records to stay in the cache.
    std::vector<uint8_t> pinned_;
    // Per (subject, group): the real sessions that give the group the subject.
    std::unordered_map<uint64_t, std::vector<int>> subjectSessions_;
    // Per (ring, start slot of the week), by the ring's row as in tabu_: how many sessions of other rings
    // are expected to want the hours of its teachers, groups and rooms that the ring would take there,
    // each ring spread evenly over the starts its own teachers, groups and rooms allow. A slot nobody else
    // can use (a group's hours when its home room is closed) weighs little; one many rings need weighs much.
    std::vector<float> pressure_;
    std::vector<std::pair<int, int>> cells_;
    // What one session expected on a slot weighs against taking out a ring of one session (1000).
    static constexpr float pressureWeight_ = 1000.0f;

    int ringOf(int s) const { return s >= 0 && s < static_cast<int>(ringOf_.size()) ? ringOf_[static_cast<size_t>(s)] : s; }

    int waitingSessions() const {
        int n = 0;
        for (int h : waiting_) n += size_[static_cast<size_t>(h)];
        return n;
    }

    size_t tabuKey(int head, int slot) const {
        return static_cast<size_t>(denseOf_[static_cast<size_t>(head)]) * static_cast<size_t>(store_.params.weekSlots()) +
               static_cast<size_t>(slot);
    }

    // The room cells a removal leaves marked as freed read as free to every rule, so they are set back to
    // plain free once, when the search ends, rather than after every move.
    bool shouldStop() {
        if (stopped_) return true;
        if ((control_.stop && control_.stop->load(std::memory_order_relaxed)) || ctx_.stopRequested) {
            stopped_ = true;
        } else if (control_.deadline && (++clockChecks_ & 31) == 0 && Clock::now() >= *control_.deadline) {
            stopped_ = true;
            stoppedByTime_ = true;
        }
        return stopped_;
    }

    int unplacedSessions() const {
        int n = 0;
        for (int i = 0; i <= store_.lastSessionIndex && i < static_cast<int>(store_.sessions.size()); ++i) {
            const Session& s = store_.sessions[static_cast<size_t>(i)];
            if (s.line >= 0 && s.slot < 0) ++n;
        }
        return n;
    }

    bool ringFixed(int head) {
        bool fixed = false;
        forEachMember(store_, head, [&](int, Session& m) {
            if (m.line >= 0 && m.fixed()) fixed = true;
        });
        return fixed;
    }

    void prepare() {
        heads_.clear();
        waiting_.clear();
        if (!ctx_.indexed()) ctx_.indexSessions();
        // Rings stay whole while the search runs: the rules read them from an index.
        ctx_.indexRings();
        ctx_.sizeWorkingArrays();
        // The data do not change while the search runs: the derived grids are built once.
        ctx_.settleData();
        ctx_.clearTransientMarks();
        resetFreedRoomCells(store_);
        ctx_.clearTallies();
        const size_t n = store_.sessions.size();
        evicted_.assign(n, 0);
        restUntil_.assign(n, 0);
        size_.assign(n, 0);
        fixed_.assign(n, false);
        std::vector<bool> seen(n, false);
        ringOf_.assign(n, -1);
        for (int i = 0; i <= store_.lastSessionIndex && i < static_cast<int>(n); ++i) {
            if (ringOf_[static_cast<size_t>(i)] >= 0) continue;
            int lowest = -1;
            forEachMember(store_, i, [&](int j, Session& m) {
                if (m.line >= 0 && (lowest < 0 || j < lowest)) lowest = j;
            });
            if (lowest < 0) lowest = i;
            forEachMember(store_, i, [&](int j, Session&) { ringOf_[static_cast<size_t>(j)] = lowest; });
        }
        for (int i = 0; i <= store_.lastSessionIndex && i < static_cast<int>(n); ++i) {
            if (store_.sessions[static_cast<size_t>(i)].line < 0) continue;
            const int head = ringOf(i);
            if (head < 0 || seen[static_cast<size_t>(head)]) continue;
            seen[static_cast<size_t>(head)] = true;
            heads_.push_back(head);
            fixed_[static_cast<size_t>(head)] = ringFixed(head);
            forEachMember(store_, head, [&](int, Session& m) { size_[static_cast<size_t>(head)] += m.line >= 0; });
            if (!ringPlaced(store_, head) && !ringFixed(head)) waiting_.push_back(head);
        }
        subjectSessions_.clear();
        for (int i = 0; i <= store_.lastSessionIndex && i < static_cast<int>(n); ++i) {
            const Session& m = store_.sessions[static_cast<size_t>(i)];
            if (m.line >= 0 && isReal(m.group)) subjectSessions_[subjectKey(m)].push_back(i);
        }
        pinned_.assign(n, 0);
        for (size_t i = 0; i < n; ++i)
            pinned_[i] = (store_.sessions[i].flags & (kSessionFixed | kSessionTransient)) != 0 ? 1 : 0;
        denseOf_.assign(n, 0);
        for (size_t k = 0; k < heads_.size(); ++k) denseOf_[static_cast<size_t>(heads_[k])] = static_cast<int>(k);
        tabu_.assign(heads_.size() * static_cast<size_t>(store_.params.weekSlots()), 0L);
        chained_.assign(n, 0);
        pressure_.clear();
        if (weighsNeed(figures_.seed)) weighPressure();
    }

    // The teachers, groups and rooms a member holds whatever slot it takes (wildcards are chosen later).
    template <class F>
    void forEachResource(const Session& m, F&& f) const {
        const int teacher = isReal(m.teacherR) ? m.teacherR : isReal(m.teacher) ? m.teacher : NO_ENTITY;
        const int room = isReal(m.roomR) ? m.roomR : isReal(m.room) ? m.room : NO_ENTITY;
        const int group = effectiveGroup(m);
        if (isReal(teacher) && teacher < store_.teacherCount) f(EntityKind::Teacher, 0, teacher);
        if (isReal(group) && group < store_.groupCount) f(EntityKind::Group, store_.teacherCount, group);
        if (isReal(room) && room < store_.roomCount) f(EntityKind::Room, store_.teacherCount + store_.groupCount, room);
    }

    // The cells (resource, slot) that ring head holds when it starts at t, each once, resources numbered
    // teachers first, then groups, then rooms; false when t is closed to one of them (unavailable, or the
    // block would run into the next day).
    bool ringCells(int head, int t, std::vector<std::pair<int, int>>& cells) {
        const Parameters& par = store_.params;
        const int perDay = par.slotsPerDay();
        const int week = static_cast<int>(par.weekSlots());
        cells.clear();
        bool open = ctx_.candidateGrid(store_.sessions[static_cast<size_t>(head)].line)[t] < 'x';
        forEachMember(store_, head, [&](int, Session& m) {
            if (!open || m.line < 0) return;
            const UnitPlace up = unitPlace(par, m, t);
            if (up.d != up.startDay || up.pos + up.span > perDay || up.s + up.span > week) {
                open = false;
                return;
            }
            forEachResource(m, [&](EntityKind kind, int base, int e) {
                const char* marks = ctx_.entityMarks(kind, e);
                for (int c = up.s; c < up.s + up.span; ++c) {
                    // 'x' and 'z' are walls to every placement.
                    if (marks[c] >= 'x') open = false;
                    cells.emplace_back(base + e, c);
                }
            });
        });
        if (!open) return false;
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        return true;
    }

    // The starts a ring may take and the cells it holds at each, as (start, resource, slot).
    void openCells(int head, int step, std::vector<std::array<int, 3>>& out, int& starts) {
        out.clear();
        starts = 0;
        if (fixed_[static_cast<size_t>(head)]) return;
        const int week = static_cast<int>(store_.params.weekSlots());
        for (int t = 0; t < week; t += step) {
            if (!ringCells(head, t, cells_)) continue;
            ++starts;
            for (const auto& [r, c] : cells_) out.push_back({t, r, c});
        }
    }

    // Fills pressure_: every ring is spread evenly over the starts its own teachers, groups and rooms allow,
    // which gives the sessions expected on each of their slots; a ring's pressure at a start is what the
    // other rings expect on the slots it would hold there, taken per hour it lasts, so that a long block
    // weighs its slots as a lesson of one hour does.
    void weighPressure() {
        const Parameters& par = store_.params;
        const size_t week = par.weekSlots();
        const int step = par.halfHours ? 1 : 2;
        const size_t resources = static_cast<size_t>(store_.teacherCount + store_.groupCount + store_.roomCount);
        auto cell = [week](int r, int c) { return static_cast<size_t>(r) * week + static_cast<size_t>(c); };
        std::vector<float> demand(resources * week, 0.0f), own(resources * week, 0.0f);
        std::vector<std::array<int, 3>> open;
        int starts = 0;
        // Each ring's cells are listed twice, once for the demand and once for its pressure, rather than kept
        // between the two: on a school of thousands of rings that list would take far more memory than the
        // moment it saves.
        for (int head : heads_) {
            openCells(head, step, open, starts);
            for (const auto& [t, r, c] : open) demand[cell(r, c)] += 1.0f / static_cast<float>(starts);
        }
        pressure_.assign(heads_.size() * week, 0.0f);
        for (size_t k = 0; k < heads_.size(); ++k) {
            openCells(heads_[k], step, open, starts);
            if (open.empty()) continue;
            for (const auto& [t, r, c] : open) own[cell(r, c)] += 1.0f / static_cast<float>(starts);
            // A ring lasts as long wherever it starts: its slots at the first start it may take tell how long.
            int lo = std::numeric_limits<int>::max(), hi = 0;
            for (const auto& [t, r, c] : open)
                if (t == open.front()[0]) lo = std::min(lo, c), hi = std::max(hi, c);
            const float perHour = static_cast<float>(par.unitSlots()) / static_cast<float>(hi - lo + 1);
            for (const auto& [t, r, c] : open) pressure_[k * week + static_cast<size_t>(t)] += demand[cell(r, c)] - own[cell(r, c)];
            for (const auto& [t, r, c] : open) own[cell(r, c)] = 0.0f;
            for (int t = 0; t < static_cast<int>(week); t += step) pressure_[k * week + static_cast<size_t>(t)] *= perHour;
        }
    }

    // What taking start t costs the other rings that could use its hours, in the units of slotCost.
    long pressureCost(int head, int t) const {
        if (pressure_.empty() || t < 0 || t >= static_cast<int>(store_.params.weekSlots())) return 0;
        return static_cast<long>(pressureWeight_ * pressure_[tabuKey(head, t)]);
    }

    // The wildcard rooms of a ring are chosen again wherever it goes, as the placement search does.
    void forgetRooms(int head) {
        forEachMember(store_, head, [](int, Session& m) {
            if (m.line >= 0) m.room2 = NO_ENTITY;
        });
    }

    // The cost of taking out the ring d: rings often evicted cost more.
    long evictionCost(int d) const {
        return 1000L * size_[static_cast<size_t>(d)] + 400L * evicted_[static_cast<size_t>(d)];
    }

    // The rings to take out at start slot t so that every wildcard-room unit of head finds a matching
    // room free: for each such unit, the room whose holders cost least to move (a room with a fixed
    // holder, or one its units could not take anyway, is never cleared). False when no unit needs a
    // room cleared or some unit has no room that could be.
    bool roomHolders(int head, int t, std::vector<int>& holders) {
        holders.clear();
        const Parameters& par = store_.params;
        const int cells = static_cast<int>(par.weekSlots());
        const char limit = levels_.preferences != 0 ? 'o' : 'p';
        bool ok = true;
        std::vector<int> rings, bestRings;
        taken_.clear();
        forEachMember(store_, head, [&](int, Session& m) {
            if (!ok || m.line < 0 || isReal(m.roomR) || m.room != WILDCARD_ENTITY) return;
            const UnitPlace up = unitPlace(par, m, t);
            const int end = std::min(up.s + up.span, cells);
            int bestRoom = -1;
            long bestCost = 0;
            // Units of one teacher share the room chosen for the first of them; other teachers' units
            // never take it.
            const int teacher = teachingTeacher(m);
            int shared = -1;
            for (const auto& [r, tt] : taken_)
                if (isReal(teacher) && tt == teacher) shared = r;
            for (int r : ctx_.roomsMatching(m.line)) {
                if (shared >= 0 ? r != shared
                                : std::any_of(taken_.begin(), taken_.end(), [r](const auto& e) { return e.first == r; }))
                    continue;
                const EntityRecord& room = store_.rooms[static_cast<size_t>(r)];
                if (room.occupancy.empty()) continue;
                rings.clear();
                bool movable = true;
                long cost = 0;
                for (int i = up.s; i < end && movable; ++i) {
                    if (i < static_cast<int>(room.availability.size()) && room.availability[static_cast<size_t>(i)] > limit)
                        movable = false;
                    const int occ = room.occupancy[static_cast<size_t>(i)];
                    if (!movable || occ < 0) continue;
                    if (occ >= static_cast<int>(pinned_.size()) || pinned_[static_cast<size_t>(occ)]) {
                        movable = false;
                        continue;
                    }
                    const int d = ringOf(occ);
                    if (d == head || fixed_[static_cast<size_t>(d)]) {
                        movable = false;
                        continue;
                    }
                    if (std::find(rings.begin(), rings.end(), d) == rings.end()) {
                        rings.push_back(d);
                        cost += evictionCost(d);
                    }
                }
                if (!movable) continue;
                if (bestRoom < 0 || cost < bestCost) {
                    bestRoom = r;
                    bestCost = cost;
                    bestRings = rings;
                }
                // A free room needs nobody moved: no other can do better.
                if (cost == 0) break;
            }
            if (bestRoom < 0) {
                ok = false;
                return;
            }
            if (shared < 0) taken_.emplace_back(bestRoom, teacher);
            for (int d : bestRings)
                if (std::find(holders.begin(), holders.end(), d) == holders.end()) holders.push_back(d);
        });
        return ok && !holders.empty();
    }

    // Slot t judged by the usual evaluation with the rings in holders taken out; they go back exactly
    // where they were, with the teachers and rooms they had.
    SlotVerdict judgeWithout(int head, int t, const std::vector<int>& holders, DisplacedList& displaced) {
        starts_.clear();
        for (int d : holders) {
            starts_.push_back(ringStart(store_, d));
            if (starts_.back() >= 0) removeRing(store_, d, starts_.back());
        }
        forgetRooms(head);
        const SlotVerdict v = evaluateSlot(ctx_, head, t, levels_, displaced);
        for (size_t i = holders.size(); i-- > 0;)
            if (starts_[i] >= 0) placeRing(store_, holders[i], starts_[i]);
        forgetRooms(head);
        return v;
    }

    // The cost of the rings an evaluation displaced; -1 when one of them may not move.
    long displacedCost(const DisplacedList& displaced) const {
        long cost = 0;
        for (int d : displaced)
            if (d >= 0) {
                d = ringOf(d);
                // A ring with one fixed member stays whole where it is.
                if (fixed_[static_cast<size_t>(d)]) return -1;
                cost += evictionCost(d);
            }
        return cost;
    }

    // The cost of a start slot (the k-th candidate) judged with the rings in holders taken out: the rings in
    // its way, the holders and the slot's place in the order; -1 when it does not fit or a ring in the way
    // may not move. Every slot so weighed draws one of the search's random numbers, so that runs repeat by
    // seed.
    long slotCost(int head, int t, const SlotVerdict& v, const DisplacedList& displaced, int k, const std::vector<int>& holders) {
        if (!v.fits || v.displacedRings >= kDisplacedEntries) return -1;
        const long moved = displacedCost(displaced);
        if (moved < 0) return -1;
        long cost = k + moved + ctx_.random(300) + pressureCost(head, t);
        for (int d : holders) cost += evictionCost(d);
        return cost;
    }

    bool tabooed(int head, int t) const {
        return t >= 0 && t < static_cast<int>(store_.params.weekSlots()) && tabu_[tabuKey(head, t)] > step_;
    }

    // The cost of start slot t (the k-th candidate) once the rings holding the rooms the ring needs there
    // are taken out, or -1 when that does not make the slot fit; the rings to take out are left in holders_.
    // The cost draws on the search's random numbers as every judged slot does, so that runs repeat by seed.
    long clearingCost(int head, int t, int k) {
        if (tabooed(head, t) || !roomHolders(head, t, holders_)) return -1;
        DisplacedList displaced;
        const SlotVerdict v = judgeWithout(head, t, holders_, displaced);
        return slotCost(head, t, v, displaced, k, holders_);
    }

    // The cost of start slot t (the k-th candidate), whose rings in the way fill more than one list, once
    // they are all taken out; -1 when that does not make it fit. The rings that make way first are left
    // in holders_, the rest in the way are taken out as usual.
    long crowdedCost(int head, int t, int k) {
        holders_.clear();
        if (tabooed(head, t)) return -1;
        DisplacedList displaced;
        forgetRooms(head);
        SlotVerdict v = evaluateSlot(ctx_, head, t, levels_, displaced);
        for (int round = 0; round < 16 && v.fits && v.displacedRings >= kDisplacedEntries; ++round) {
            for (int d : displaced) {
                if (d < 0) continue;
                d = ringOf(d);
                if (fixed_[static_cast<size_t>(d)]) return -1;
                if (std::find(holders_.begin(), holders_.end(), d) == holders_.end()) holders_.push_back(d);
            }
            v = judgeWithout(head, t, holders_, displaced);
        }
        return slotCost(head, t, v, displaced, k, holders_);
    }

    // The cheapest start slot for head: one that needs nobody moved (the first in the placement search's
    // own order of candidates, or where the need of slots is weighed the one least needed), or else the one
    // whose evictions cost least (rings often evicted cost more), counting the slots that open when siblings
    // or the holders of its rooms make way.
    int chooseSlot(int head) {
        clearFirst_.clear();
        fullSlots_.clear();
        const int n = candidateSlots(ctx_, head, list_);
        int best = -1, freeSlot = -1;
        long bestCost = 0, freeCost = 0;
        UnchangedScan scan(ctx_);
        for (int k = 0; k < n; ++k) {
            const int t = list_[static_cast<size_t>(k)];
            if (t < 0) continue;
            forgetRooms(head);
            DisplacedList displaced;
            const SlotVerdict v = evaluateSlot(ctx_, head, t, levels_, displaced);
            if (!v.fits) continue;
            // A full list may leave rings in the way unlisted: such a slot is weighed below, with every
            // ring in the way counted.
            if (v.displacedRings >= kDisplacedEntries) {
                fullSlots_.push_back(k);
                continue;
            }
            if (v.displacedRings == 0) {
                // A free slot always beats moving others; among free slots, the one other rings need least.
                if (pressure_.empty()) return t;
                const long cost = k + pressureCost(head, t);
                if (freeSlot < 0 || cost < freeCost) {
                    freeSlot = t;
                    freeCost = cost;
                }
                continue;
            }
            if (freeSlot >= 0 || tabooed(head, t)) continue;
            const long cost = slotCost(head, t, v, displaced, k, {});
            if (cost < 0) continue;
            if (best < 0 || cost < bestCost) {
                best = t;
                bestCost = cost;
            }
        }
        ctx_.closeUnchangedScan();
        if (freeSlot >= 0) return freeSlot;
        // A ring of many lines may have more rings in its way than one list holds (a connection across
        // a whole year): the rings listed make way first, and the slot is judged again, until the rest
        // fit in one list.
        for (int k : fullSlots_) {
            if (shouldStop()) break;
            const int t = list_[static_cast<size_t>(k)];
            const long cost = crowdedCost(head, t, k);
            if (cost >= 0 && (best < 0 || cost < bestCost)) {
                best = t;
                bestCost = cost;
                clearFirst_ = holders_;
            }
        }
        // Slots refused outright may open with more moves, and those are weighed against the cheapest
        // slot so far, not only when every slot is refused: a group has a subject once a day, and the
        // ring's own subject often sits on every day it could take; a full pool of shared rooms often
        // holds it off as well. Its line's sessions on the slot's day, or the rings holding the rooms,
        // make way there, at their cost.
        if (!shouldStop()) siblingSlot(head, n, best, bestCost);
        for (int k = 0; control_.clearRooms && k < n && !shouldStop(); ++k) {
            const int t = list_[static_cast<size_t>(k)];
            if (t < 0) continue;
            forgetRooms(head);
            const long cost = clearingCost(head, t, k);
            if (cost >= 0 && (best < 0 || cost < bestCost)) {
                best = t;
                bestCost = cost;
                clearFirst_ = holders_;
            }
        }
        return best;
    }

    // The placed rings other than head that may move and give one of its groups the same subject: its
    // own line's other sessions, and those of the group's other lines of that subject (a subject taught
    // in two lines, or split in parts), which the once-a-day rule counts alike.
    void movableSiblings(int head, std::vector<int>& siblings) {
        siblings.clear();
        auto add = [&](int j) {
            const int h = ringOf(j);
            if (h == head || !ringPlaced(store_, h) || fixed_[static_cast<size_t>(h)]) return;
            if (std::find(siblings.begin(), siblings.end(), h) == siblings.end()) siblings.push_back(h);
        };
        forEachMember(store_, head, [&](int, Session& m) {
            if (m.line < 0) return;
            for (int j : ctx_.sessionsOfLine(m.line)) add(j);
            const auto same = subjectSessions_.find(subjectKey(m));
            if (same != subjectSessions_.end())
                for (int j : same->second) add(j);
        });
    }

    static uint64_t subjectKey(const Session& m) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(m.subjectName)) << 32) | static_cast<uint32_t>(m.group);
    }

    // The n candidate start slots in list_ that fit once the ring's siblings on that day are taken out:
    // one cheaper than bestCost becomes best, its siblings left in clearFirst_. The slots are judged day
    // by day, so that each day's siblings are taken out and put back once, not once per slot.
    void siblingSlot(int head, int n, int& best, long& bestCost) {
        movableSiblings(head, siblings_);
        if (siblings_.empty()) return;
        const int perDay = store_.params.slotsPerDay();
        byDay_.clear();
        for (int k = 0; k < n; ++k) {
            const int t = list_[static_cast<size_t>(k)];
            if (t >= 0 && !tabooed(head, t)) byDay_.emplace_back(t / perDay, k);
        }
        std::stable_sort(byDay_.begin(), byDay_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < byDay_.size() && !shouldStop();) {
            const int day = byDay_[i].first;
            size_t j = i;
            while (j < byDay_.size() && byDay_[j].first == day) ++j;
            dayHolders_.clear();
            for (int h : siblings_) {
                const int s = ringStart(store_, h);
                if (s >= 0 && s / perDay == day) dayHolders_.push_back(h);
            }
            if (!dayHolders_.empty()) {
                // Taken out as judgeWithout takes them, and put back exactly where they were.
                starts_.clear();
                for (int d : dayHolders_) {
                    starts_.push_back(ringStart(store_, d));
                    if (starts_.back() >= 0) removeRing(store_, d, starts_.back());
                }
                UnchangedScan scan(ctx_);
                for (size_t q = i; q < j; ++q) {
                    const int k = byDay_[q].second;
                    const int t = list_[static_cast<size_t>(k)];
                    forgetRooms(head);
                    DisplacedList displaced;
                    const SlotVerdict v = evaluateSlot(ctx_, head, t, levels_, displaced);
                    const long cost = slotCost(head, t, v, displaced, k, dayHolders_);
                    if (cost < 0) continue;
                    if (best < 0 || cost < bestCost) {
                        best = t;
                        bestCost = cost;
                        clearFirst_ = dayHolders_;
                    }
                }
                ctx_.closeUnchangedScan();
                for (size_t q = dayHolders_.size(); q-- > 0;)
                    if (starts_[q] >= 0) placeRing(store_, dayHolders_[q], starts_[q]);
                forgetRooms(head);
            }
            i = j;
        }
    }

    // The waiting ring to place next: every other time the one most often evicted (the hardest), the rest
    // drawn at random; otherwise any waiting ring at random, so that rings nobody pushes out are not starved
    // by the ones going round (on schools whose groups are booked every hour, that alone finishes them).
    int takeNext() {
        const bool anyRing = ctx_.random(2) == 0;
        // A ring resting after a fruitless try is drawn only when every waiting ring rests. Among the rings
        // with the best key, one is drawn at random: a scan and a single draw, however long the wait.
        auto key = [&](int h) {
            return (restUntil_[static_cast<size_t>(h)] > step_ ? 0 : 1L << 40) + (anyRing ? 0 : evicted_[static_cast<size_t>(h)]);
        };
        long top = std::numeric_limits<long>::min();
        int ties = 0;
        for (int h : waiting_) {
            const long k = key(h);
            if (k > top) {
                top = k;
                ties = 1;
            } else if (k == top) {
                ++ties;
            }
        }
        int nth = ctx_.random(ties);
        size_t pick = 0;
        for (size_t i = 0; i < waiting_.size(); ++i)
            if (key(waiting_[i]) == top && nth-- == 0) {
                pick = i;
                break;
            }
        const int head = waiting_[pick];
        waiting_[pick] = waiting_.back();
        waiting_.pop_back();
        return head;
    }

    // Takes out a placed ring, remembering the slot it lost.
    void evict(int d, int tenure) {
        const int start = ringStart(store_, d);
        if (start < 0) return;
        keepBest();
        removeRing(store_, d, start);
        forgetRooms(d);
        if (start < static_cast<int>(store_.params.weekSlots())) tabu_[tabuKey(d, start)] = step_ + tenure;
        ++evicted_[static_cast<size_t>(d)];
        waiting_.push_back(d);
        ++figures_.evictions;
    }

    // Takes out a random placed ring that shares a subject line with head; false when there is none.
    bool evictSibling(int head) {
        movableSiblings(head, siblings_);
        if (siblings_.empty()) return false;
        evict(siblings_[static_cast<size_t>(ctx_.random(static_cast<int>(siblings_.size())))], 10 + ctx_.random(10));
        return true;
    }

    // Puts head at slot t, taking out the rings in its way; they join the waiting rings.
    void placeAt(int head, int t) {
        const int tenure = 10 + static_cast<int>(waiting_.size()) + ctx_.random(10);
        // The rings holding the rooms the ring needs make way first, so that its rooms are chosen as usual.
        for (int d : clearFirst_) evict(d, tenure);
        clearFirst_.clear();
        forgetRooms(head);
        DisplacedList displaced;
        // Evaluated again so that the wildcard teachers and rooms are the ones chosen for this slot.
        const SlotVerdict v = evaluateSlot(ctx_, head, t, levels_, displaced);
        if (!v.fits || v.displacedRings >= kDisplacedEntries) {
            waiting_.push_back(head);
            return;
        }
        for (int d : displaced)
            if (d >= 0) evict(ringOf(d), tenure);
        placeRing(store_, head, t);
        ++figures_.moves;
    }

    // Puts this thread's best timetable on the board the threads share when no thread has had fewer
    // sessions waiting. The copy kept to return to serves, so sharing copies nothing more.
    void publish() {
        CompletionExchange* board = control_.exchange;
        if (!board || !best_ || bestWaiting_ >= board->waiting.load()) return;
        std::lock_guard<std::mutex> lock(board->mutex);
        if (bestWaiting_ >= board->waiting.load()) return;
        board->store = best_;
        board->thread = control_.thread;
        board->waiting.store(bestWaiting_);
    }

    // Takes the board's timetable when another thread published one with fewer sessions waiting than
    // best; the search then starts afresh on it (another thread's first stage may have arranged its
    // connections otherwise, so its rings are read again). True when it did.
    bool adopt(int best) {
        CompletionExchange* board = control_.exchange;
        if (!board || board->waiting.load() >= best) return false;
        std::shared_ptr<const TimetableStore> other;
        {
            std::lock_guard<std::mutex> lock(board->mutex);
            if (board->thread == control_.thread || board->waiting.load() >= best) return false;
            other = board->store;
        }
        store_ = *other;
        best_.reset();
        bestSaved_ = false;
        atBest_ = true;
        ctx_.indexSessions();
        prepare();
        ++figures_.adopted;
        return true;
    }

    // The best timetable seen is copied only when the search is about to leave it: a ring placed without
    // taking others out always gains, so runs that need few evictions copy the store seldom or never.
    void keepBest() {
        if (atBest_ && !bestSaved_) {
            best_ = std::make_shared<const TimetableStore>(store_);
            bestSaved_ = true;
            publish();
        }
        atBest_ = false;
    }

    void backToBest(const std::vector<int>& bestList) {
        if (!atBest_) store_ = *best_;
        waiting_ = bestList;
        atBest_ = true;
    }

    void placeRemaining() {
        if (waiting_.empty()) return;
        // The best timetable seen, to go back to when the search stalls and to keep when it stops.
        atBest_ = true;
        bestSaved_ = false;
        int bestWaiting = waitingSessions();
        bestWaiting_ = bestWaiting;
        std::vector<int> bestList = waiting_;
        long lastGain = 0;
        long bestAt = 0;
        long restartsWithoutGain = 0;
        const long stallLimit = 2000 + 20L * static_cast<long>(heads_.size());
        // The timetable as it stands becomes the best seen (a gain, another thread's better one, or what
        // a round of chains reached).
        auto takeAsBest = [&] {
            atBest_ = true;
            bestSaved_ = false;
            bestWaiting = bestWaiting_ = waitingSessions();
            bestList = waiting_;
            lastGain = step_;
            bestAt = step_;
            restartsWithoutGain = 0;
            if (control_.onProgress) control_.onProgress(bestWaiting);
        };
        while (!waiting_.empty() && !shouldStop()) {
            ++step_;
            const int head = takeNext();
            if (ringPlaced(store_, head)) continue;
            int t = chooseSlot(head);
            // A ring refused everywhere is often held off by its own line's other sessions (a subject once a
            // day): one of them makes way, and the ring tries again.
            if (t < 0 && !shouldStop() && evictSibling(head)) t = chooseSlot(head);
            if (shouldStop()) {
                waiting_.push_back(head);
                forgetRooms(head);
                break;
            }
            if (t < 0) {
                // Nowhere to go, even by moving others: it rests a while and counts as hard.
                ++evicted_[static_cast<size_t>(head)];
                restUntil_[static_cast<size_t>(head)] = step_ + 5 + static_cast<long>(waiting_.size());
                forgetRooms(head);
                waiting_.push_back(head);
            } else {
                placeAt(head, t);
            }
            int waiting = waitingSessions();
            // Near the fewest seen, chains try to finish what the free moves left.
            if (waiting <= bestWaiting + rounds_->slack && step_ - lastChain_ >= rounds_->every) {
                keepBest();
                if (tryChains() > 0) waiting = waitingSessions();
            }
            if (waiting < bestWaiting) {
                takeAsBest();
            } else if ((step_ & 4095) == 0 && control_.onProgress) {
                // Also while nothing is gained, so that the person sees the search is still at work.
                control_.onProgress(static_cast<int>(bestWaiting));
            }
            if (waiting >= bestWaiting && step_ - lastGain > stallLimit) {
                // Back to the best timetable, keeping what was learnt about the hard rings.
                ++figures_.restarts;
                ++restartsWithoutGain;
                if (!control_.freshStarts) rounds_ = &manyRounds_;
                // Only a search nothing could stop ends on a stall: any other runs until it is stopped.
                if (restartsWithoutGain > 20 && (control_.giveUpOnStall || (!control_.stop && !control_.deadline))) break;
                // A best reached quickly and then held for long is the mark of a first stage whose last
                // sessions are walled in; a new one is cheaper than the way out.
                if (control_.freshStarts && step_ - bestAt > std::max(control_.freshStartSteps, 2 * bestAt)) break;
                // Another thread's better timetable is a better place to go on from than this one's own.
                if (restartsWithoutGain > adoptAfter_ && adopt(bestWaiting)) {
                    takeAsBest();
                    continue;
                }
                backToBest(bestList);
                std::fill(tabu_.begin(), tabu_.end(), 0L);
                // Chains from the best timetable before it is shaken: a gain there is a new best.
                keepBest();
                if (tryChains() > 0) {
                    takeAsBest();
                    continue;
                }
                // The last rings: each tries the starts Kempe chains can clear for it.
                if (waiting_.size() <= kempeInsertRings_ && kempeInserts() > 0) {
                    takeAsBest();
                    continue;
                }
                atBest_ = true;
                // A few plain returns first; after that every return also shakes the best timetable, the
                // harder the longer the stall lasts.
                if (restartsWithoutGain > kickAfter_) {
                    // The best timetable is first moved on by Kempe chains round the rings still waiting,
                    // which leave no more waiting, and where it moved, chains try again; then it is shaken.
                    keepBest();
                    if (kempeWalk(kempeMoves_) > 0 && tryChains() > 0) {
                        takeAsBest();
                        continue;
                    }
                    kick(static_cast<int>(restartsWithoutGain - kickAfter_));
                }
                lastGain = step_;
            }
        }
        if (waitingSessions() > bestWaiting) backToBest(bestList);
        best_.reset();
        ctx_.forgetCachedGrids();
        ctx_.settleData();
    }

    // Ejection chains: a waiting ring takes a slot, each ring in its way takes a slot of its own, and so
    // on to a bounded depth, trying a few of the cheapest slots at each ring. A chain is kept only when it
    // ends with every ring it moved placed (one ring more placed than before), and is undone exactly
    // otherwise, so a round of chains never leaves the timetable worse. The free-ranging moves of the
    // search leave the crowded corners of the week alone; chains resolve them one ring at a time.
    void chainRemove(int d) {
        ChainStep step{d, ringStart(store_, d), false, {}};
        remember(d, step.chosen);
        removeRing(store_, d, step.slot);
        forgetRooms(d);
        journal_.push_back(std::move(step));
    }

    void chainPlace(int h, int t) {
        placeRing(store_, h, t);
        chained_[static_cast<size_t>(h)] = 1;
        journal_.push_back(ChainStep{h, t, true, {}});
    }

    void chainUndo(size_t mark) {
        while (journal_.size() > mark) {
            ChainStep step = std::move(journal_.back());
            journal_.pop_back();
            if (step.placed) {
                removeRing(store_, step.head, step.slot);
                forgetRooms(step.head);
                chained_[static_cast<size_t>(step.head)] = 0;
            } else {
                restore(step.chosen);
                placeRing(store_, step.head, step.slot);
            }
        }
    }

    // Puts h at t for the chain being built when it fits there with nothing in its way; judged again, so
    // that its wildcard teachers and rooms are the ones chosen for this slot.
    bool chainPlaceIfClear(int h, int t) {
        forgetRooms(h);
        DisplacedList displaced;
        const SlotVerdict v = evaluateSlot(ctx_, h, t, levels_, displaced);
        if (!v.fits || v.displacedRings != 0) return false;
        chainPlace(h, t);
        return true;
    }

    // The chain built is done with, kept or undone: its rings may move again.
    void releaseChain() {
        for (const ChainStep& step : journal_)
            if (step.placed) chained_[static_cast<size_t>(step.head)] = 0;
        journal_.clear();
    }

    // The rings in the way of h at t and their sessions; false when t does not fit or one of them may
    // not move (fixed, or placed by the chain being built).
    bool chainOption(int h, int t, std::vector<int>& rings, long& sessions) {
        forgetRooms(h);
        DisplacedList displaced;
        const SlotVerdict v = evaluateSlot(ctx_, h, t, levels_, displaced);
        --chainBudget_;
        if (!v.fits || v.displacedRings >= kDisplacedEntries) return false;
        rings.clear();
        sessions = 0;
        for (int d : displaced) {
            if (d < 0) continue;
            d = ringOf(d);
            if (fixed_[static_cast<size_t>(d)] || chained_[static_cast<size_t>(d)]) return false;
            if (std::find(rings.begin(), rings.end(), d) == rings.end()) {
                rings.push_back(d);
                sessions += size_[static_cast<size_t>(d)];
            }
        }
        return true;
    }

    // Places h by a chain of at most depth further rings, never back at origin (the slot it was just taken
    // out of); true when it did, with every ring of the chain placed.
    bool chain(int h, int depth, int origin) {
        const int n = candidateSlots(ctx_, h, list_);
        const std::vector<int> slots(list_.begin(), list_.begin() + std::max(0, n));
        std::vector<std::pair<long, int>> options;
        std::vector<int> rings;
        long sessions = 0;
        UnchangedScan scan(ctx_);
        for (int t : slots) {
            if (t < 0 || t == origin) continue;
            if (!chainOption(h, t, rings, sessions)) continue;
            if (rings.empty()) {
                ctx_.closeUnchangedScan();
                // Judged again, so that its wildcard teachers and rooms are the ones chosen for this slot.
                forgetRooms(h);
                DisplacedList displaced;
                evaluateSlot(ctx_, h, t, levels_, displaced);
                chainPlace(h, t);
                return true;
            }
            // Fewest sessions in the way first; among those, the rings seldom pushed out.
            if (depth > 0)
                options.emplace_back(4096L * sessions + 8L * evicted_[static_cast<size_t>(rings[0])] + ctx_.random(1024), t);
        }
        ctx_.closeUnchangedScan();
        if (depth == 0 || chainBudget_ <= 0) return false;
        std::sort(options.begin(), options.end());
        const size_t tries = std::min<size_t>(options.size(), chainBranches_);
        std::vector<int> moved, from;
        for (size_t k = 0; k < tries && chainBudget_ > 0 && !shouldStop(); ++k) {
            const int t = options[k].second;
            const size_t mark = journal_.size();
            if (!chainOption(h, t, rings, sessions)) continue;
            moved = rings;
            from.clear();
            for (int d : moved) {
                from.push_back(ringStart(store_, d));
                chainRemove(d);
            }
            if (!chainPlaceIfClear(h, t)) {
                chainUndo(mark);
                continue;
            }
            bool ok = true;
            for (size_t i = 0; i < moved.size() && ok; ++i) ok = chain(moved[i], depth - 1, from[i]);
            if (ok) return true;
            chainUndo(mark);
        }
        return false;
    }

    // A round of chains: each waiting ring, in random order, is tried once. Returns the rings placed.
    int tryChains() {
        lastChain_ = step_;
        std::vector<int> order = waiting_;
        shuffle(order);
        int placed = 0;
        for (int h : order) {
            if (shouldStop()) break;
            journal_.clear();
            chainBudget_ = chainSlots_;
            if (chain(h, chainDepth_, -1)) {
                releaseChain();
                waiting_.erase(std::find(waiting_.begin(), waiting_.end(), h));
                ++placed;
                ++figures_.chains;
            } else {
                forgetRooms(h);
            }
        }
        journal_.clear();
        return placed;
    }

    // A Kempe chain between two starts: ring head moves from its start to b, the rings in its way move
    // the other way by as many hours, the rings in theirs the first way again, and so on until nothing is
    // in the way. Every ring it moves ends placed, so the sessions waiting stay as they are; it is undone
    // exactly when a ring may not move (fixed, or already moved by this chain) or does not fit, or when
    // the chain grows too long.
    bool kempe(int head, int b) {
        journal_.clear();
        const bool ok = kempeStep(head, b);
        releaseChain();
        if (ok) ++figures_.kempeChains;
        return ok;
    }

    // One Kempe chain added to the journal, undone back to where it began when it fails; the rings it
    // moves stay marked as moved, so that a later chain of the same move leaves them where they are.
    bool kempeStep(int head, int b) {
        const int a = ringStart(store_, head);
        const int week = static_cast<int>(store_.params.weekSlots());
        if (a < 0 || a == b || b < 0 || b >= week || fixed_[static_cast<size_t>(head)] ||
            chained_[static_cast<size_t>(head)])
            return false;
        const size_t mark = journal_.size();
        kempeTodo_.clear();
        kempeTodo_.push_back({head, b, b - a});
        chainRemove(head);
        std::vector<int> rings;
        long sessions = 0;
        bool ok = true;
        for (size_t i = 0; i < kempeTodo_.size() && ok; ++i) {
            const auto [r, t, shift] = kempeTodo_[i];
            ok = t >= 0 && t < week && kempeTodo_.size() <= static_cast<size_t>(kempeLimit_) &&
                 chainOption(r, t, rings, sessions);
            if (!ok) break;
            for (int d : rings) {
                const int s = ringStart(store_, d);
                chainRemove(d);
                kempeTodo_.push_back({d, s - shift, -shift});
            }
            ok = chainPlaceIfClear(r, t);
        }
        if (!ok) {
            chainUndo(mark);
            forgetRooms(head);
        }
        return ok;
    }

    // Places the waiting ring w at a start cleared by Kempe chains: each ring in its way there moves to
    // another start with its chain, kept only when the rings left in w's way are fewer after it. Nothing
    // else ends waiting; true when w was placed.
    bool kempeInsert(int w) {
        const int n = candidateSlots(ctx_, w, list_);
        if (n <= 0) return false;
        std::vector<int> slots(list_.begin(), list_.begin() + n), targets, rings;
        shuffle(slots);
        long sessions = 0;
        for (int t : slots) {
            if (shouldStop()) break;
            if (t < 0 || !chainOption(w, t, rings, sessions)) continue;
            journal_.clear();
            const std::vector<int> way = rings;
            size_t left = way.size();
            long kept = 0;
            bool ok = true;
            for (int r : way) {
                if (chained_[static_cast<size_t>(r)] || !ringPlaced(store_, r)) continue;
                const int m = candidateSlots(ctx_, r, list_);
                targets.assign(list_.begin(), list_.begin() + std::max(0, m));
                shuffle(targets);
                bool moved = false;
                for (int u : targets) {
                    if (u < 0 || u == t) continue;
                    const size_t mark = journal_.size();
                    if (!kempeStep(r, u)) continue;
                    if (chainOption(w, t, rings, sessions) && rings.size() < left) {
                        left = rings.size();
                        moved = true;
                        ++kept;
                        break;
                    }
                    chainUndo(mark);
                }
                if (!moved) {
                    ok = false;
                    break;
                }
            }
            ok = ok && chainPlaceIfClear(w, t);
            if (!ok) {
                chainUndo(0);
                forgetRooms(w);
            }
            releaseChain();
            if (ok) {
                figures_.kempeChains += kept;
                return true;
            }
        }
        return false;
    }

    // Each waiting ring, in random order, tries kempeInsert once. Returns the rings placed.
    int kempeInserts() {
        std::vector<int> order = waiting_;
        shuffle(order);
        int placed = 0;
        for (int h : order)
            if (!shouldStop() && kempeInsert(h)) {
                waiting_.erase(std::find(waiting_.begin(), waiting_.end(), h));
                ++placed;
            }
        return placed;
    }

    // Puts v in a random order drawn from the search's own numbers, so that runs repeat by seed.
    void shuffle(std::vector<int>& v) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<size_t>(ctx_.random(static_cast<int>(i)))]);
    }

    // Moves the timetable on without leaving more waiting: Kempe chains of rings that share a teacher or
    // a group with the rings still waiting, each to a random start of its own. Returns the chains made.
    int kempeWalk(int moves) {
        std::vector<int> near;
        int done = 0;
        for (int k = 0; k < 20 * moves && done < moves && !waiting_.empty() && !shouldStop(); ++k) {
            const int w = waiting_[static_cast<size_t>(ctx_.random(static_cast<int>(waiting_.size())))];
            neighbours(w, near);
            if (near.empty()) continue;
            const int r = near[static_cast<size_t>(ctx_.random(static_cast<int>(near.size())))];
            const int n = candidateSlots(ctx_, r, list_);
            if (n <= 0) continue;
            const int t = list_[static_cast<size_t>(ctx_.random(n))];
            if (t >= 0 && kempe(r, t)) ++done;
        }
        return done;
    }

    // The placed movable rings that share a teacher or a group with the ring head, any hour of the week.
    void neighbours(int head, std::vector<int>& out) {
        out.clear();
        const int cells = static_cast<int>(store_.params.weekSlots());
        auto collect = [&](const int32_t* occ) {
            if (!occ) return;
            for (int i = 0; i < cells; ++i) {
                const int o = occ[i];
                if (o < 0 || o >= static_cast<int>(store_.sessions.size()) ||
                    (at(store_, o).flags & (kSessionFixed | kSessionTransient)))
                    continue;
                const int d = ringOf(o);
                if (d == head || fixed_[static_cast<size_t>(d)] || !ringPlaced(store_, d)) continue;
                if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
            }
        };
        forEachMember(store_, head, [&](int, Session& m) {
            if (m.line < 0) return;
            collect(occupancyOf(store_.teachers, effectiveTeacher(m)));
            collect(occupancyOf(store_.groups, effectiveGroup(m)));
        });
    }

    // Shakes the timetable when returns to the best one stop paying: for some of the rings still waiting,
    // a few placed rings of their teachers and groups are taken out (more the stronger the kick), so that
    // the search rebuilds that corner of the week differently; and the counts of the rings pushed out most
    // are halved, so that yesterday's hard rings no longer decide every choice.
    void kick(int strength) {
        ++figures_.kicks;
        for (int& e : evicted_) e /= 2;
        std::vector<int> chosen = waiting_;
        shuffle(chosen);
        const size_t rings = std::min<size_t>(chosen.size(), static_cast<size_t>(2 + strength));
        const int perRing = 1 + std::min(strength, 6);
        std::vector<int> near;
        for (size_t i = 0; i < rings; ++i) {
            neighbours(chosen[i], near);
            for (int k = 0; k < perRing && !near.empty(); ++k) {
                const size_t pick = static_cast<size_t>(ctx_.random(static_cast<int>(near.size())));
                evict(near[pick], 5 + ctx_.random(10));
                near[pick] = near.back();
                near.pop_back();
            }
        }
    }

    // Teacher gaps of the rings' teachers (each counted once) and the unwanted marks of their units.
    long ringsCost(std::initializer_list<int> heads, std::vector<int>& teachers) {
        teachers.clear();
        long marks = 0;
        for (int head : heads)
            forEachMember(store_, head, [&](int, Session& m) {
                if (m.line < 0) return;
                const int t = effectiveTeacher(m);
                if (isReal(t) && t < store_.teacherCount && std::find(teachers.begin(), teachers.end(), t) == teachers.end())
                    teachers.push_back(t);
                marks += markCost(unwantedMark(store_, m));
            });
        long gaps = 0;
        for (int t : teachers) gaps += countGaps(store_, store_.teachers, t).gaps;
        return gaps + 4 * marks;
    }

    long ringCost(int head, std::vector<int>& teachers) { return ringsCost({head}, teachers); }

    int teacherGaps() {
        int g = 0;
        for (int t = 0; t < store_.teacherCount; ++t) g += countGaps(store_, store_.teachers, t).gaps;
        return g;
    }

    // Moves single rings to slots free for them where their teachers' gaps and unwanted marks fall, until
    // a whole pass finds no such move. Only slots that need nobody moved are taken, judged by the same
    // evaluation as every placement.
    void reduceGaps() {
        figures_.gapsBefore = figures_.gapsAfter = teacherGaps();
        std::vector<int> order, teachers;
        for (int h : heads_)
            if (ringPlaced(store_, h) && !fixed_[static_cast<size_t>(h)]) order.push_back(h);
        std::vector<Chosen> chosen;
        for (int pass = 0; pass < 12 && !shouldStop(); ++pass) {
            shuffle(order);
            bool improved = false;
            for (int head : order) {
                if (shouldStop()) break;
                const int start = ringStart(store_, head);
                if (start < 0) continue;
                const long before = ringCost(head, teachers);
                if (before == 0) continue;
                chosen.clear();
                forEachMember(store_, head, [&](int i, Session& m) { chosen.push_back({i, m.room2, m.teacher2}); });
                removeRing(store_, head, start);
                const int n = candidateSlots(ctx_, head, list_);
                int bestSlot = -1;
                long bestCost = before;
                for (int k = 0; k < n; ++k) {
                    const int t = list_[static_cast<size_t>(k)];
                    if (t < 0 || t == start) continue;
                    forgetRooms(head);
                    DisplacedList displaced;
                    const SlotVerdict v = evaluateSlot(ctx_, head, t, levels_, displaced);
                    if (!v.fits || v.displacedRings != 0) continue;
                    placeRing(store_, head, t);
                    const long cost = ringCost(head, teachers);
                    removeRing(store_, head, t);
                    if (cost < bestCost) {
                        bestCost = cost;
                        bestSlot = t;
                    }
                }
                bool moved = false;
                if (bestSlot >= 0) {
                    forgetRooms(head);
                    DisplacedList displaced;
                    const SlotVerdict v = evaluateSlot(ctx_, head, bestSlot, levels_, displaced);
                    if (v.fits && v.displacedRings == 0) {
                        placeRing(store_, head, bestSlot);
                        moved = true;
                        improved = true;
                        ++figures_.gapMoves;
                    }
                }
                if (!moved) {
                    for (const Chosen& c : chosen) {
                        at(store_, c.session).room2 = c.room2;
                        at(store_, c.session).teacher2 = c.teacher2;
                    }
                    placeRing(store_, head, start);
                }
            }
            if (!improved) break;
        }
        // With time given, the pass goes on with pairs of moves: a ring takes a slot held by one other ring,
        // which moves to a free slot of its own, when the two together leave fewer gaps and marks. It ends
        // when a whole round finds no such pair, or at the time limit.
        while (control_.deadline && !shouldStop()) {
            shuffle(order);
            bool improved = false;
            for (int head : order) {
                if (shouldStop()) break;
                if (chainMove(head)) improved = true;
            }
            if (!improved) break;
        }
        figures_.gapsAfter = teacherGaps();
    }

    void remember(int head, std::vector<Chosen>& chosen) {
        chosen.clear();
        forEachMember(store_, head, [&](int i, Session& m) { chosen.push_back({i, m.room2, m.teacher2}); });
    }
    void restore(const std::vector<Chosen>& chosen) {
        for (const Chosen& c : chosen) {
            at(store_, c.session).room2 = c.room2;
            at(store_, c.session).teacher2 = c.teacher2;
        }
    }

    // The cost of two rings together: a teacher of both counts once.
    long pairCost(int a, int b) { return ringsCost({a, b}, pairTeachers_); }

    // Moves head to a slot held by exactly one other movable ring and that ring to a free slot, when the
    // pair leaves fewer gaps and marks; true when it did. Every placement is judged by the usual evaluation.
    bool chainMove(int head) {
        const int start = ringStart(store_, head);
        if (start < 0 || ringCost(head, pairTeachers_) == 0) return false;
        std::vector<Chosen> keepA, keepB;
        remember(head, keepA);
        removeRing(store_, head, start);
        const int n = candidateSlots(ctx_, head, list_);
        std::vector<int> slots(list_.begin(), list_.begin() + std::max(0, n));
        for (int t : slots) {
            if (shouldStop()) break;
            if (t < 0 || t == start) continue;
            forgetRooms(head);
            DisplacedList displaced;
            const SlotVerdict v = evaluateSlot(ctx_, head, t, levels_, displaced);
            if (!v.fits || v.displacedRings != 1) continue;
            int other = -1;
            for (int d : displaced)
                if (d >= 0) other = ringOf(d);
            if (other < 0 || other == head || fixed_[static_cast<size_t>(other)]) continue;
            const int otherStart = ringStart(store_, other);
            if (otherStart < 0) continue;
            // What the pair costs where they are now.
            restore(keepA);
            placeRing(store_, head, start);
            const long before = pairCost(head, other);
            removeRing(store_, head, start);
            remember(other, keepB);
            removeRing(store_, other, otherStart);
            forgetRooms(head);
            const SlotVerdict again = evaluateSlot(ctx_, head, t, levels_, displaced);
            if (!again.fits || again.displacedRings != 0) {
                restore(keepB);
                placeRing(store_, other, otherStart);
                continue;
            }
            placeRing(store_, head, t);
            const int m = candidateSlots(ctx_, other, otherList_);
            int bestSlot = -1;
            long bestCost = before;
            for (int k = 0; k < m; ++k) {
                const int tb = otherList_[static_cast<size_t>(k)];
                if (tb < 0 || tb == otherStart) continue;
                forgetRooms(other);
                if (!evaluateSlot(ctx_, other, tb, levels_, displaced).fits || displacedCount(displaced) != 0) continue;
                placeRing(store_, other, tb);
                const long cost = pairCost(head, other);
                removeRing(store_, other, tb);
                if (cost < bestCost) {
                    bestCost = cost;
                    bestSlot = tb;
                }
            }
            if (bestSlot >= 0) {
                forgetRooms(other);
                if (evaluateSlot(ctx_, other, bestSlot, levels_, displaced).fits && displacedCount(displaced) == 0) {
                    placeRing(store_, other, bestSlot);
                    ++figures_.gapMoves;
                    return true;
                }
            }
            // Undone: both rings back where they were, with the rooms and teachers they had.
            removeRing(store_, head, t);
            restore(keepB);
            placeRing(store_, other, otherStart);
        }
        restore(keepA);
        placeRing(store_, head, start);
        return false;
    }
};

// The search copies the timetable whenever it leaves its best one and drops the copy at the next gain.
// By default the allocator hands the freed memory back to the system and asks for it again at the next
// copy, each thread's heap on its own: one search then spends a third of its time taking fresh pages, two
// threads side by side over half. Freed memory is kept for the next copy instead, once for the program.
void keepFreedMemory() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    });
#endif
}

}  // namespace

CompletionFigures completeTimetable(Workspace& ws, GenerationOptions& options, uint32_t seed,
                                    const CompletionControl& control) {
    keepFreedMemory();
    Completion c(ws, options, seed, control);
    return c.run();
}

const char* completionEndName(CompletionEnd end) {
    switch (end) {
        case CompletionEnd::Complete: return "complete";
        case CompletionEnd::TimeLimit: return "time";
        case CompletionEnd::Stopped: return "stop";
        case CompletionEnd::Stalled: break;
    }
    return "stalled";
}

bool weighsNeed(uint32_t seed) { return (seed & 1u) == 0; }

uint32_t completionThreadSeed(uint32_t seed, int thread) {
    if (thread == 0) return seed;
    // A 32-bit mix of the seed and the thread number: neighbouring seeds give unrelated searches.
    uint32_t x = seed ^ (0x9E3779B9u * static_cast<uint32_t>(thread));
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // Neighbouring threads take the two ways in turn.
    return (x & ~1u) | ((seed + static_cast<uint32_t>(thread)) & 1u);
}

CompletionFigures completeInParallel(Workspace& ws, GenerationOptions& options, uint32_t seed, int threads,
                                     const CompletionControl& control, const CompletionStart& start,
                                     const std::function<std::unique_ptr<Host>()>& hostForThread) {
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto started = Clock::now();
    struct Worker {
        std::unique_ptr<Host> host;
        std::unique_ptr<Workspace> ws;
        GenerationOptions options;
        std::atomic<bool> stop{false};
        CompletionFigures figures;
        bool startedOk = false;
        bool done = false;
    };
    std::vector<std::unique_ptr<Worker>> workers;
    for (int k = 0; k < threads; ++k) {
        auto w = std::make_unique<Worker>();
        w->host = hostForThread();
        w->ws = std::make_unique<Workspace>(ws);
        w->ws->host = w->host.get();
        // Nothing a thread does may reach the program's working tables or configuration.
        w->ws->tables = nullptr;
        w->ws->configuration = nullptr;
        w->ws->onDepartmentRead = nullptr;
        w->options = options;
        workers.push_back(std::move(w));
    }
    std::atomic<int> winner{-1};
    std::atomic<int> running{threads};
    CompletionExchange board;
    auto stopAll = [&] {
        for (auto& w : workers) w->stop.store(true);
    };
    // What thread k's search is told: its own stop flag, the shared board, and the caller's limits.
    auto threadControl = [&](int k, bool fresh) {
        CompletionControl c;
        c.stop = &workers[static_cast<size_t>(k)]->stop;
        c.deadline = control.deadline;
        c.reduceGaps = control.reduceGaps;
        c.clearRooms = control.clearRooms;
        c.exchange = &board;
        c.thread = k;
        // Each thread has its own stop flag, but only the caller's own means of stopping keep it going.
        c.giveUpOnStall = control.giveUpOnStall || (!control.stop && !control.deadline);
        c.freshStarts = fresh && !c.giveUpOnStall;
        c.freshStartSteps = control.freshStartSteps;
        c.onComplete = [&, k] {
            int none = -1;
            if (winner.compare_exchange_strong(none, k)) {
                for (int j = 0; j < threads; ++j)
                    if (j != k) workers[static_cast<size_t>(j)]->stop.store(true);
                // Only the winner reports the moment its timetable was complete.
                if (control.onComplete) control.onComplete();
            } else {
                workers[static_cast<size_t>(k)]->stop.store(true);
            }
        };
        return c;
    };
    std::vector<std::thread> pool;
    for (int k = 0; k < threads; ++k) {
        pool.emplace_back([&, k] {
            Worker& w = *workers[static_cast<size_t>(k)];
            uint32_t s = completionThreadSeed(seed, k);
            // Every other thread of a parallel run may start afresh: from a copy of the workspace as it
            // was given, with a new seed, keeping the round that left the fewest sessions waiting.
            const bool fresh = threads > 1 && k % 2 == 1;
            std::unique_ptr<Workspace> pristine, bestRound;
            GenerationOptions bestOptions;
            CompletionFigures bestFigures;
            uint32_t bestSeed = s;
            long freshStarts = 0;
            if (fresh) pristine = std::make_unique<Workspace>(*w.ws);
            bool searched = false;  // whether the last round got past its first stage to the search
            for (;;) {
                searched = false;
                w.startedOk = start(*w.ws, w.options, s, k);
                if (w.startedOk && !w.stop.load()) {
                    const CompletionControl c = threadControl(k, fresh);
                    w.figures = completeTimetable(*w.ws, w.options, s, c);
                    searched = true;
                    if (c.freshStarts && !w.stop.load() && w.figures.end == CompletionEnd::Stalled) {
                        if (!bestRound || w.figures.unplacedAfter < bestFigures.unplacedAfter) {
                            bestRound = std::move(w.ws);
                            bestOptions = w.options;
                            bestFigures = w.figures;
                            bestSeed = s;
                        }
                        w.ws = std::make_unique<Workspace>(*pristine);
                        w.options = options;
                        s = completionThreadSeed(s + 1, k);
                        ++freshStarts;
                        continue;
                    }
                }
                break;
            }
            // Stopped in a later round's first stage, or with more waiting than an earlier round: the earlier
            // one is kept (the figures left over from it would not tell the later round's timetable).
            if (bestRound && !w.figures.complete &&
                (!searched || w.figures.unplacedAfter > bestFigures.unplacedAfter)) {
                w.ws = std::move(bestRound);
                w.options = bestOptions;
                w.figures = bestFigures;
                w.startedOk = true;
                s = bestSeed;
            }
            w.figures.freshStarts = freshStarts;
            w.figures.seed = s;
            w.done = true;
            running.fetch_sub(1);
        });
    }
    // The calling thread keeps the program responsive and passes "Parar" and the time limit on.
    while (running.load() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ws.host->processPendingInput();
        if ((control.stop && control.stop->load()) || (control.deadline && Clock::now() >= *control.deadline)) stopAll();
    }
    for (std::thread& t : pool) t.join();

    int keep = winner.load();
    if (keep < 0) {
        for (int k = 0; k < threads; ++k) {
            const Worker& w = *workers[static_cast<size_t>(k)];
            if (!w.startedOk) continue;
            if (keep < 0 || w.figures.unplacedAfter < workers[static_cast<size_t>(keep)]->figures.unplacedAfter) keep = k;
        }
    }
    CompletionFigures result;
    if (keep >= 0) {
        Worker& w = *workers[static_cast<size_t>(keep)];
        Host* host = ws.host;
        WorkingTables* tables = ws.tables;
        Configuration* configuration = ws.configuration;
        auto onDepartment = ws.onDepartmentRead;
        ws = std::move(*w.ws);
        ws.host = host;
        ws.tables = tables;
        ws.configuration = configuration;
        ws.onDepartmentRead = onDepartment;
        options = w.options;
        result = w.figures;
        result.thread = keep;
    }
    // The threads' own stop flags also carry the win and the caller's stop and limit, so the end is told
    // from what happened here: a thread that was stopped by another's win never reports that stop.
    if (keep >= 0 && winner.load() == keep) {
        result.end = CompletionEnd::Complete;
    } else if (control.stop && control.stop->load()) {
        result.end = CompletionEnd::Stopped;
    } else if (control.deadline && Clock::now() >= *control.deadline) {
        result.end = CompletionEnd::TimeLimit;
    } else {
        result.end = CompletionEnd::Stalled;
    }
    result.complete = result.end == CompletionEnd::Complete;
    result.stopped = result.end == CompletionEnd::Stopped || result.end == CompletionEnd::TimeLimit;
    result.threads = threads;
    result.adopted = 0;
    result.freshStarts = 0;
    for (const auto& w : workers) {
        result.adopted += w->figures.adopted;
        result.freshStarts += w->figures.freshStarts;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

}  // namespace sestavan
