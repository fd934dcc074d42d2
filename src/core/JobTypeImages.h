#pragma once

#include <QPixmap>

// The 13 x 11 pictures of the job types E, H and S, numbered as in the main window's image list
// ImageListEHStz: 1, 2 and 3 show the type as on, 11, 12 and 13 as off. Any other number gives
// an empty (transparent) picture of the same size.
QPixmap JobTypeImage(int index);

// The picture of a job type (TypAkce 1 to 13) in the job list: its letter on the type's colour.
// Any other number gives an empty picture.
QPixmap JobTypePicture(int typAkce);
