#include "store/day_hour_names.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "store/records.h"
#include "store/text_encoding.h"

namespace sestavan {

void DayHourNames::setDefaults() {
    static const char* const titles[4] = {"HORARIO", "PROFESOR", "GRUPO", "AULA"};
    static const char* const days[7] = {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"};
    for (int i = 0; i < 4; ++i) setField(printTitles[i], titles[i]);
    for (int d = 0; d < 7; ++d) setField(dayNames[d], days[d]);
    for (int p = 0; p < kHourNameCount; ++p) {
        HourName& h = hourNames[p];
        const int hour = p / 2 + 1;
        const bool second = p % 2 != 0;
        char buf[16];
        if (second)
            std::snprintf(buf, sizeof buf, "%d%c", hour, kHalfSign);
        else
            std::snprintf(buf, sizeof buf, "%d", hour);
        setField(h.number, buf);
        setField(h.label, buf);
        std::snprintf(buf, sizeof buf, second ? "%02d:30" : "%02d:00", hour);
        setField(h.startTime, buf);
        setField(h.duration, second ? "30" : "60");
    }
}

std::string_view DayHourNames::title(int i) const {
    return i >= 0 && i < 4 ? fieldText(printTitles[i]) : std::string_view();
}

std::string_view DayHourNames::dayName(int d) const {
    return d >= 0 && d < 7 ? fieldText(dayNames[d]) : std::string_view();
}

namespace {
// Upper case of a Windows-1252 letter, accented ones included.
char upperCp1252(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    return c;
}

std::string dayPrefix(std::string_view name, size_t letters) {
    std::string out;
    for (char c : name) {
        if (out.size() >= letters) break;
        if (c != ' ') out += upperCp1252(c);
    }
    return out;
}

// Wednesday's name ("Miércoles", "MIERCOLES") shortens to X, as Spanish timetables write it.
bool isWednesday(std::string_view name) {
    const std::string p = dayPrefix(name, 3);
    return p == "MIE" || p == std::string("MI\xC9");
}
}  // namespace

std::string DayHourNames::dayInitial(int d, int days) const {
    days = std::clamp(days, 0, 7);
    if (d < 0 || d >= days) return {};
    auto shortName = [&](int day, size_t letters) {
        const std::string_view name = dayName(day);
        if (letters == 1 && isWednesday(name)) return std::string("X");
        return dayPrefix(name, letters);
    };
    // The fewest letters that set this day apart from every other day of the week shown.
    const std::string full = dayPrefix(dayName(d), 21);
    for (size_t letters = 1; letters < full.size(); ++letters) {
        const std::string mine = shortName(d, letters);
        bool unique = true;
        for (int o = 0; o < days && unique; ++o)
            if (o != d && shortName(o, letters) == mine) unique = false;
        if (unique) return mine;
    }
    return full.empty() ? std::to_string(d + 1) : full;
}

int DayHourNames::startMinutes(int position) const {
    if (position < 0 || position >= kHourNameCount) return -1;
    const std::string_view t = fieldText(hourNames[position].startTime);
    int h = 0, m = 0;
    size_t i = 0;
    auto digits = [&](int& v) {
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - from < 2) v = v * 10 + (t[i++] - '0');
        return i > from;
    };
    if (!digits(h) || i >= t.size() || t[i] != ':') return -1;
    ++i;
    if (!digits(m) || i != t.size() || m > 59) return -1;
    return h * 60 + m;
}

int DayHourNames::durationMinutes(int position) const {
    if (position < 0 || position >= kHourNameCount) return 0;
    int v = 0;
    for (char c : fieldText(hourNames[position].duration)) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        if (v > 100000) return 0;
    }
    return v;
}

}  // namespace sestavan
