#include "core/FormObnov.h"

// The restore window comes with the backup tools; until then the request does nothing.
void ShowRestoreDialog(TFormMain &) {}
