// Writes a starting corpus for every fuzz target: a small school's data file in the current version,
// its solution and free texts, a configuration and a comments file, and its data working tables.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/config_file.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "output/fet_export.h"
#include "tables/table_pages.h"
#include "tables/working_tables.h"
#include "files/fixtures.h"

using namespace sestavan;

namespace {
void put(const std::filesystem::path& dir, const char* name, const std::string& bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: fuzz_seeds DIRECTORIO\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    testing::Fixture f;
    testing::makeSmallSchool(f.st());
    put(out / "fuzz_data_file", "small.DAT", encodeDataFile(f.st()));

    Session* s = f.st().sessions.data();
    for (int i = 0; i < 4; ++i) {
        s[i].line = i;
        s[i].subjectName = i % 3;
        s[i].group = i % 2;
        s[i].teacher = i == 3 ? WILDCARD_ENTITY : i % 3;
        s[i].teacher2 = 2;
        s[i].room = i % 2;
        s[i].length = 2;
        s[i].slot = 6 * i;
        s[i].next = i == 0 ? 1 : i == 1 ? 0 : i;
    }
    s[1].unitIndex = 1;
    f.st().lastSessionIndex = 3;
    f.st().freeTexts[0].slot = 8;
    setField(f.st().freeTexts[0].groupAbbrev, "1A");
    setField(f.st().freeTexts[0].lines[0], "Tutoria");
    put(out / "fuzz_solution_file", "small.R01", encodeSolution(f.st()));
    put(out / "fuzz_free_text_file", "small.T01", encodeFreeTexts(f.st()));

    Configuration config;
    config.setDefaults(6);
    put(out / "fuzz_config_file", "small.CFG", encodeConfiguration(f.ws, config));

    std::string comments = "ZEMTRA-VF.00E ";
    for (const char* rec : {"PGAR", "G1A", "ALAB"}) {
        std::string r(316, '\0');
        r[0] = rec[0];
        r.replace(1, std::strlen(rec) - 1, rec + 1);
        r.replace(6, 12, "Comentario 1");
        comments += r;
    }
    put(out / "fuzz_comments_file", "small.KOM", comments);

    // The data tables of the small school, as the data window fills them.
    const auto tablesDir = out / "fuzz_dbf_table" / "work";
    {
        WorkingTables tables(tablesDir);
        if (tables.createWorkingTables()) {
            f.ws.tables = &tables;
            for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines,
                           Page::Assignments})
                fillTable(f.ws, p);
            f.ws.tables = nullptr;
        }
    }
    {
        // The small school as FET writes it, for the FET reader.
        std::string error;
        put(out / "fuzz_fet_file", "small.fet", writeFetSchool(f.ws, DayHourNames(), error));
    }
    std::error_code ec;
    for (const char* name : {"nomasg.dbf", "prof.dbf", "grup.dbf", "aula.dbf", "asig.dbf", "asigprof.dbf", "errores.dbf"})
        std::filesystem::copy_file(tablesDir / name, out / "fuzz_dbf_table" / name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
    std::filesystem::remove_all(tablesDir, ec);
    return 0;
}
