// Feeds arbitrary bytes to the table engine as a .dbf file: the header check, the reading through
// shapelib, the tag orders over every field, key searches and a change written back. A malformed file
// must be refused with a message; nothing may be read or written out of bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tables/dbf_layout.h"
#include "tables/dbf_table.h"
#include "tables/dbf_view.h"

using namespace sestavan;

namespace {
std::filesystem::path scratchFile() {
    static const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("sestavan-fuzz-dbf-" + std::to_string(::getpid()) + ".dbf");
    return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DbfLayout layout;
    std::string why;
    inspectDbfHeader(data, size, size, layout, why);

    const auto path = scratchFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<TagDef> tags;
    {
        DbfTable probe("Fuzz", path, {});
        if (!probe.open(true)) return 0;
        for (size_t f = 0; f < probe.fields().size() && f < 8; ++f) tags.push_back({probe.fields()[f].name, {probe.fields()[f].name}});
        if (probe.fields().size() >= 2) tags.push_back({"PAIR", {probe.fields()[0].name, probe.fields()[1].name}});
    }
    DbfTable t("Fuzz", path, {}, tags);
    if (!t.open()) return 0;
    size_t sum = 0;
    for (int r = 0; r < t.recordSlots(); ++r)
        for (size_t f = 0; f < t.fields().size(); ++f) sum += t.value(r, static_cast<int>(f)).size();
    DbfView v(t);
    for (const auto& tag : t.tags()) {
        v.setTag(tag.name);
        v.first();
        if (v.rowCount() > 0) {
            const std::string key = v.text(tag.fields[0]);
            v.findKey({key});
            v.findNearest({key + "~"});
        }
    }
    v.setFilter({{t.fields()[0].name, FieldCondition::Op::Contains, "a", false}});
    sum += static_cast<size_t>(v.rowCount());
    v.setFilter({});
    if (t.liveCount() > 0) {
        v.first();
        v.setText(t.fields()[0].name, "zz");
        v.post();
        v.remove();
    }
    t.appendRecord({"1", "2", "3"});
    t.close();
    DbfTable again("Fuzz", path, {});
    again.open(true);
    return sum == static_cast<size_t>(-1) ? 1 : 0;
}
