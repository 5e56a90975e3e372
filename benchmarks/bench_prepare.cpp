// Connection keys, pre-generation checks and session numbering of a school at full capacity: 400
// groups, teachers and rooms, 600 subject names, 6000 subject lines of two hours (12000 sessions), 300
// plain connections of four lines and 100 flexible connections of two levels of three lines.
#include <benchmark/benchmark.h>

#include <string>

#include "prepare/connection_keys.h"
#include "prepare/session_table.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "store/workspace.h"

using namespace sestavan;

namespace {

void fillSchool(TimetableStore& st) {
    st.allocateStore();
    st.params.days = 5;
    st.params.hoursPerDay = 8;
    for (int i = 0; i < kSubjectNameCapacity; ++i) {
        SubjectName& s = st.subjectNames[i];
        setField(s.abbrev, "S" + std::to_string(i));
        setField(s.name, "Asignatura " + std::to_string(i));
        s.weight = static_cast<int8_t>(1 + i % 5);
    }
    st.subjectNameCount = kSubjectNameCapacity;
    auto entities = [&](std::vector<EntityRecord>& table, int& count, char prefix, bool group) {
        for (int i = 0; i < 400; ++i) {
            EntityRecord& e = table[i];
            e.number = static_cast<int16_t>(i + 1);
            setField(e.abbrev, std::string(1, prefix) + std::to_string(i));
            if (group) {
                setField(e.level(), 6, "L" + std::to_string(i / 40));
                setField(e.course(), 4, std::to_string(i % 40 / 10));
                setField(e.groupLetter(), 2, "A");
            }
            st.allocateGrids(e);
            // Friday afternoons are undesired for everybody.
            for (int s = 4 * 16 + 10; s < 5 * 16; ++s) e.availability[s] = 'p';
        }
        count = 400;
    };
    entities(st.groups, st.groupCount, 'G', true);
    entities(st.teachers, st.teacherCount, 'P', false);
    entities(st.rooms, st.roomCount, 'R', false);
    for (int i = 0; i < kSubjectLineCapacity; ++i) {
        SubjectLine& l = st.lines[i];
        const int g = i / 15;
        setField(l.subject, "S" + std::to_string(i % 600));
        setField(l.group, "G" + std::to_string(g));
        setField(l.teacher, "P" + std::to_string(i % 400));
        setField(l.room, "R" + std::to_string((g + (i % 15) * 27) % 400));
        setField(l.hours, "2");
        setField(l.sessions, "11");
        l.hourType = ' ';
    }
    // Plain connections: lines i, i + 15, i + 30, i + 45 (four groups, four teachers) at the same time.
    int number = 1;
    for (int block = 0; block < 20 && number <= 300; ++block)
        for (int k = 0; k < 15 && number <= 300; ++k, ++number)
            for (int j = 0; j < 4; ++j) {
                SubjectLine& l = st.lines[block * 60 + k + 15 * j];
                l.connection = static_cast<int16_t>(number);
                setField(l.connectedSessions, "1");
            }
    // Flexible connections from line 1200 on: six lines each, levels 1 and 2.
    for (int f = 0; f < 100; ++f)
        for (int j = 0; j < 6; ++j) {
            SubjectLine& l = st.lines[1200 + f * 6 + j];
            l.flexConnection = static_cast<int16_t>(301 + f);
            l.flexLevel = static_cast<int16_t>(1 + j / 3);
            setField(l.connectedSessions, "1");
        }
    st.lineCount = kSubjectLineCapacity;
}

void prepareAll(benchmark::State& state, bool countingChecks) {
    ScriptedHost host;
    Workspace ws(host);
    fillSchool(ws.store);
    ws.params().askChecks = countingChecks ? 1 : 0;
    int sessions = 0;
    for (auto _ : state) {
        host.messages.clear();
        host.answers = {answer::Yes, answer::No};
        ws.keysEnabled = true;
        if (!buildConnectionKeys(ws) || !buildLineOrder(ws) || !buildSessions(ws)) {
            state.SkipWithError("the preparation refused the school");
            break;
        }
        sessions = ws.store.lastSessionIndex + 1;
    }
    state.counters["sessions"] = sessions;
}

void BM_KeysChecksSessions(benchmark::State& state) { prepareAll(state, false); }
void BM_KeysChecksSessionsWithCountingChecks(benchmark::State& state) { prepareAll(state, true); }

void BM_ConnectionKeys(benchmark::State& state) {
    ScriptedHost host;
    Workspace ws(host);
    fillSchool(ws.store);
    for (auto _ : state) benchmark::DoNotOptimize(buildConnectionKeys(ws));
}

// The worst a flexible level can ask: twenty lines of level 2 that clash with the twenty of level 1 in
// every column those hold, so that no order of them is ever complete and every stage runs out.
void BM_FlexibleLevelOfTwenty(benchmark::State& state) {
    ScriptedHost host;
    Workspace ws(host);
    TimetableStore& st = ws.store;
    st.allocateStore();
    setField(st.subjectNames[0].abbrev, "MAT");
    st.subjectNameCount = 1;
    for (auto* t : {&st.groups, &st.teachers, &st.rooms}) {
        for (int i = 0; i < 2; ++i) {
            setField((*t)[i].abbrev, "E" + std::to_string(i));
            st.allocateGrids((*t)[i]);
        }
    }
    st.groupCount = st.teacherCount = st.roomCount = 2;
    for (int i = 0; i < 40; ++i) {
        SubjectLine& l = st.lines[i];
        setField(l.subject, "MAT");
        setField(l.group, "E0");
        setField(l.teacher, "E0");
        setField(l.room, i < 20 ? "E0" : "E1");
        setField(l.hours, "1");
        setField(l.sessions, "1");
        setField(l.connectedSessions, "1");
        l.flexConnection = 3;
        l.flexLevel = static_cast<int16_t>(i < 20 ? 1 : 2);
    }
    st.lineCount = 40;
    for (auto _ : state) benchmark::DoNotOptimize(buildConnectionKeys(ws));
}

}  // namespace

BENCHMARK(BM_FlexibleLevelOfTwenty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectionKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeysChecksSessions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeysChecksSessionsWithCountingChecks)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
