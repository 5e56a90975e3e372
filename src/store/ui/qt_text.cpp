#include "store/ui/qt_text.h"

#include <QStringList>

namespace sestavan::ui {

QString qs(const std::string& cp1252) { return QString::fromStdString(toUtf8(cp1252)); }
std::string cp(const QString& text) { return fromUtf8(text.toStdString()); }

QString qtFilter(const std::string& filter) {
    // "description|*.ext|description|*.ext" as the dialogs of the system write them. Qt reads the
    // pattern from the last parentheses of each line; patterns match upper and lower case alike.
    const QStringList parts = qs(filter).split('|');
    QStringList lines;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pat : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            patterns << pat.trimmed().toLower();
            if (pat.trimmed().toUpper() != pat.trimmed().toLower()) patterns << pat.trimmed().toUpper();
        }
        lines << parts[i] + " (" + patterns.join(' ') + ")";
    }
    if (parts.size() == 1 && !parts[0].isEmpty()) lines << parts[0];
    return lines.join(";;");
}

}  // namespace sestavan::ui
