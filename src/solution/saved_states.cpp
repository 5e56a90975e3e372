#include "solution/saved_states.h"
