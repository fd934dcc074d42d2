#include "core/DailyCopies.h"

// The daily copies come with the backup tools; until then a save keeps no copy.
void KeepDailyCopies() {}
