// The small conversions every window needs between the core's texts and colours and Qt's.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <string_view>

#include "store/text_encoding.h"

namespace sestavan::ui {

// A UTF-8 literal of the program's own texts.
inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A text of the store (Windows-1252) for the screen.
inline QString qtext(std::string_view cp1252) { return QString::fromStdString(toUtf8(cp1252)); }

// Colours are kept as the data files keep them: 0x00BBGGRR.
inline QColor colourOf(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace sestavan::ui
