// Colours of the data window's cells, kept as the data keep them: 0x00BBGGRR.
#pragma once

#include <QColor>
#include <cstdint>

namespace sestavan::ui {

inline QColor colourOf(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace sestavan::ui
