#pragma once

// Before the customer and job tables are saved, the previous files are kept in zaloha/ as the
// copy of their last-write day.
void KeepDailyCopies();
