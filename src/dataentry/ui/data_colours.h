// Colours of the data window's cells, kept as the data keep them: 0x00BBGGRR.
#pragma once

#include "store/ui/qt_text.h"
