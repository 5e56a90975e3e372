// The timetables as static web pages to publish: one page per teacher, group and room and an index that
// links them, in plain HTML and CSS (no script), UTF-8, readable on a phone. The cells show the same
// element texts as the screen, the printout and the clipboard, on the subjects' colours.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/cell_layout.h"
#include "store/day_hour_names.h"
#include "store/timetable_store.h"

namespace sestavan {

struct WebPage {
    std::string fileName;  // "index.html", "profesor-1.html" ...: numbers, never names, so no text can
                           // steer where a page is written
    std::string html;      // UTF-8
};

// The contrast of two colours (0x00BBGGRR) as the accessibility guidelines measure it: 1 (none) to 21.
double contrastRatio(uint32_t a, uint32_t b);
// The letter colour a cell is written in on its background: the subject's own where its contrast is at
// least 4.5 : 1, else black or white, whichever stands out more.
uint32_t readableInk(uint32_t back, uint32_t ink);

// Text made safe inside HTML elements and attribute values (UTF-8 in, UTF-8 out).
std::string escapeHtml(std::string_view utf8);

// Every page: the index first, then teachers, groups and rooms in store order. The single-timetable
// layouts of `layouts` choose what each cell shows.
std::vector<WebPage> buildWebPages(const TimetableStore& store, const DayHourNames& names,
                                   const std::array<CellLayout, kCellLayoutCount>& layouts,
                                   const std::string& schoolName);

// Writes the pages into dir (created when missing). Answers an empty text, or the message of what failed
// (Windows-1252).
std::string writeWebPages(const std::vector<WebPage>& pages, const std::filesystem::path& dir);

}  // namespace sestavan
