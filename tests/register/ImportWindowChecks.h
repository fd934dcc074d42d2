#pragma once

// What the register's import windows must do while an import runs.

#include <QWidget>

#include <gtest/gtest.h>

// A click on the import button or "Zpět", Esc and the close box do nothing while the import runs:
// the window stays, the register window stays hidden behind it.
template<class Window> void ExpectImportWindowHeld(Window &running, const QWidget &owner)
{
    EXPECT_TRUE(running.importing());
    running.nxbImport->click();
    running.nxbImportClick();
    running.nxbZpet->click();
    running.reject();
    running.close();
    EXPECT_TRUE(running.isVisible());
    EXPECT_FALSE(owner.isVisible());
}
