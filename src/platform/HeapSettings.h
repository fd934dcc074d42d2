#pragma once

// How the program's heap gives freed memory back to the system.
//
// Opening a large window (the plan of next inspections of tens of thousands of jobs) builds and
// frees tens of megabytes at a time. Left to itself, the C library's allocator sets the size at
// which it hands freed memory back from the largest blocks freed so far, so after smaller windows
// it hands each large window's memory back when the window closes, and every later opening takes
// it again page by page from the system: a second opening is then slower than the first. Called
// once at start, KeepFreedHeap fixes both sizes: blocks up to 32 MB come from the heap, and up to
// 256 MB of freed heap stays with the program for its next windows.
void KeepFreedHeap();
