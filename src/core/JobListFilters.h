#pragma once

#include "core/FormMain.h"

#include <QComboBox>

// The filter boxes of the job list as the user set them, to be put back after an action that
// opens them up (the rebuild of the job list, an import that looked at every job).
struct JobFilterBoxes
{
    int type = 0;
    int year = 0;
    int state = 0;
    int series = 0;

    explicit JobFilterBoxes(const TFormMain &window)
        : type(window.nxcbTyp->currentIndex()), year(window.nxcbRok->currentIndex()),
          state(window.nxcbStav->currentIndex()), series(window.nxcbSerie->currentIndex())
    {
    }

    // Each box set as the user sets it, so that each refilters and shows itself as chosen.
    void restore(TFormMain &window) const
    {
        window.nxcbTyp->setCurrentIndex(type);
        window.nxcbRok->setCurrentIndex(year);
        window.nxcbStav->setCurrentIndex(state);
        window.nxcbSerie->setCurrentIndex(series);
    }
};
