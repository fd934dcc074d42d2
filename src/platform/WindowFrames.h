#pragma once

class QString;
class QWidget;

// The frame of a dialog that keeps its size: a title bar with the system menu and the close box,
// no minimise or maximise box, and a size that can be neither dragged nor maximised. A window
// with a layout takes the size its layout asks for (and follows it when its texts change); one
// without keeps the size it has.
void UseFixedDialogFrame(QWidget &window);

// The width a window's frame needs for the title bar to show the caption whole: the caption in
// the bold font of title bars, with the window's icon and its three buttons beside it.
int CaptionFrameWidth(const QString &caption);
