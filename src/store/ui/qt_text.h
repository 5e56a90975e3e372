// The small conversions every window needs between the core's texts and colours and Qt's.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/text_encoding.h"

namespace sestavan::ui {

// A UTF-8 literal of the program's own texts.
inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A text of the store (Windows-1252) for the screen.
inline QString qtext(std::string_view cp1252) { return QString::fromStdString(toUtf8(cp1252)); }

// Windows-1252 text of the core to a QString, and back.
QString qs(const std::string& cp1252);
std::string cp(const QString& text);
// A file filter "description|*.ext" (Windows-1252) as a Qt name filter, matching either case.
QString qtFilter(const std::string& filter);

// Colours are kept as the data files keep them: 0x00BBGGRR.
inline QColor colourOf(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
inline int32_t bgrOf(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace sestavan::ui
