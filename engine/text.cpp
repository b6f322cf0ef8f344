#include "engine/text.h"

void FreeFontBuffer() {}
