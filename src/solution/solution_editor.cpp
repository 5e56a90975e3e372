#include "solution/solution_editor.h"
