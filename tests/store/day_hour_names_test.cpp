// The short day names of column headings: one letter each as Spanish timetables write them (X for
// Wednesday), more letters only where initials would collide, whatever case or accents the names use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/day_hour_names.h"
#include "store/text_encoding.h"

using namespace sestavan;

namespace {

struct InitialsCase {
    std::vector<std::string> names;  // Windows-1252 bytes; empty keeps the defaults
    int days;
    std::vector<std::string> initials;
};

TEST(DayInitials, TellEveryDayOfTheWeekApart) {
    const InitialsCase cases[] = {
        {{}, 5, {"L", "M", "X", "J", "V"}},
        {{}, 7, {"L", "M", "X", "J", "V", "S", "D"}},
        {{"Lunes", "Martes", "Mi\xE9rcoles", "Jueves", "Viernes"}, 5, {"L", "M", "X", "J", "V"}},
        {{"lunes", "martes", "MI\xC9RCOLES"}, 3, {"L", "M", "X"}},
        // Names without the habit: as many letters as it takes.
        {{"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY"}, 5, {"M", "TU", "W", "TH", "F"}},
        {{"D\xED" "a 1", "D\xED" "a 2"}, 2, {"D\xCD" "A1", "D\xCD" "A2"}},
        // Only the days of the week shown count: Saturday and Sunday do not lengthen anything.
        {{"Lunes", "Martes", "Mi\xE9rcoles", "Jueves", "Viernes", "Sabado", "Semana"}, 5, {"L", "M", "X", "J", "V"}},
    };
    for (const InitialsCase& c : cases) {
        DayHourNames n;
        for (size_t d = 0; d < c.names.size(); ++d) setField(n.dayNames[d], c.names[d]);
        for (int d = 0; d < c.days; ++d) EXPECT_EQ(n.dayInitial(d, c.days), c.initials[static_cast<size_t>(d)]) << "day " << d;
    }
    DayHourNames n;
    EXPECT_EQ(n.dayInitial(5, 5), "");  // outside the week
    EXPECT_EQ(n.dayInitial(-1, 5), "");
    setField(n.dayNames[0], "");
    EXPECT_EQ(n.dayInitial(0, 5), "1");  // a day without a name still has a heading
}

}  // namespace
