#pragma once

// One copy of the program at a time: the file spusteno.xw in the data folder holds the time the
// running copy started. It is a marker, not a locked file; a copy that was killed leaves it
// behind, and the next start offers to clear it.

// True when the start may go on (the lock has been written), false when the program must end.
bool CheckSingleInstance();

// Deletes the lock; a missing file is no error.
void DeleteInstanceLock();
