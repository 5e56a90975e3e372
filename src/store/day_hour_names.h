// The names timetables are shown and printed with: four print titles, the seven day names and a record
// for each of the forty half-hour positions of a day. They are the user's to choose and are kept in the
// configuration files, not in the data file. All texts are Windows-1252.
#pragma once

#include <string_view>

namespace sestavan {

inline constexpr int kHourNameCount = 40;  // half-hour positions 0..39; 2h starts hour h + 1
inline constexpr int kNameMaxChars = 20;   // titles and day names
inline constexpr int kHourLabelMaxChars = 15;
inline constexpr int kHourNumberMaxChars = 3;
inline constexpr int kStartTimeMaxChars = 5;
inline constexpr int kDurationMaxChars = 3;

enum PrintTitle : int { kTitleTimetable = 0, kTitleTeacher = 1, kTitleGroup = 2, kTitleRoom = 3 };

struct HourName {
    char number[4] = {};     // "Nº": at most 3 characters ("1", "1½", "20½")
    char label[21] = {};     // "Texto": at most 15 characters
    char startTime[11] = {}; // "Hora (hh:mm)": 5 characters used
    char duration[11] = {};  // "Duración (mmm)": minutes, 3 characters used
};

struct DayHourNames {
    char printTitles[4][21] = {};  // timetable, teacher, group, room
    char dayNames[7][21] = {};     // Monday to Sunday
    HourName hourNames[kHourNameCount];

    DayHourNames() { setDefaults(); }
    void setDefaults();

    std::string_view title(int i) const;
    std::string_view dayName(int d) const;
    // The short name of day d among the first `days` of the week, as column headings use it: the
    // day's initial upper-cased, X for Wednesday (the Spanish habit: L M X J V S D), and as many
    // letters as it takes to tell apart days whose initials would be the same. Windows-1252 bytes.
    std::string dayInitial(int d, int days) const;
    // The start time of a half-hour position as minutes since midnight, -1 when it is not "hh:mm".
    int startMinutes(int position) const;
    // The duration of a position in minutes, 0 when it is not a number.
    int durationMinutes(int position) const;
};

}  // namespace sestavan
