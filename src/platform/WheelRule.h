#pragma once

// The mouse wheel turned over a combo box, a spin box or a date picker that does not have the
// focus changes nothing there: it scrolls what holds the field (the page, a grid), as it would
// over a label. A technician who scrolls a long page must not change the fields that pass under
// the pointer. A combo box still takes the focus by the wheel, as by a click; a spin box or date
// picker does not (entering a date field may fill it). A combo box that got the focus from the
// wheel still scrolls the page under further notches, until the technician clicks it or types
// into it. A field that has the focus otherwise still steps its value by the wheel. The rule
// serves the whole program once it is installed; installing it again changes nothing.
void InstallWheelRule();
