// The migration report of a FET import: for every kind of element and constraint, how many were
// carried over exactly, how many approximately (and how), how many were left out (and why), and the
// activities that could not be mapped at all. Texts are Windows-1252.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sestavan {

struct FetReportRow {
    std::string item;
    int exact = 0;
    int approximated = 0;
    int omitted = 0;
    std::map<std::string, int> how;  // reason of an approximation → count
    std::map<std::string, int> why;  // reason of an omission → count
};

class FetReport {
public:
    std::string source;       // the file's name
    std::string institution;  // as the file names the school

    void exact(const std::string& item, int n = 1);
    void approximated(const std::string& item, const std::string& how, int n = 1);
    void omitted(const std::string& item, const std::string& why, int n = 1);
    // An activity that is not in the data at all.
    void unmapped(int activityId, const std::string& why);
    // Adds the counts of other, its new items after the ones already here.
    void add(const FetReport& other);

    const FetReportRow* row(const std::string& item) const;
    const std::vector<FetReportRow>& rows() const { return rows_; }
    const std::vector<std::pair<int, std::string>>& unmappedActivities() const { return unmapped_; }
    int totalExact() const;
    int totalApproximated() const;
    int totalOmitted() const;

    // The report as plain text, one table and then the details.
    std::string text() const;

private:
    FetReportRow& at(const std::string& item);
    std::vector<FetReportRow> rows_;
    std::vector<std::pair<int, std::string>> unmapped_;
};

}  // namespace sestavan
