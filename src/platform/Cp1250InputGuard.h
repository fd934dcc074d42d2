#pragma once

class QWidget;

// Text that goes to a Windows-1250 file can hold only the characters of that code page; any other
// ("Ω", "²", an emoji) would be stored as "?". The guard refuses such a character where it enters
// an editor, so nothing the user sees is lost at the save: a typed key, a paste (Ctrl+V,
// Shift+Insert, the context menu), a drop and the input of an input method. A refusal beeps, and
// the first one in a guarded window also says which character cannot be stored; the characters
// of the code page around it are taken.
//
// It serves every editor inside the widget, also those made later: line edits (with those of
// editable combo boxes, grid cells and inspector items), plain-text memos and rich-text memos
// such as the styled memo. Read-only editors are left alone.
void GuardCp1250Input(QWidget *root);
