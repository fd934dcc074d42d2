#pragma once

// Registers the report-page windows of this folder (title page, text page, table pages, defects and
// machine pages) with the page factory and installs the preset editor; called once when the program
// starts.
void RegisterEditorPages();
