// The phone's screen rule: which screens are a phone's, and how a window fills one.
#ifndef KORVO_PLATFORM_PHONESCREEN_H
#define KORVO_PLATFORM_PHONESCREEN_H

class QScreen;
class QWidget;

// Below this many pixels on its shorter side a screen is a phone's: every window of the
// application fills it. Larger screens are a desktop's, where windows keep a size of their own.
const int phoneScreenSide = 600;

bool isPhoneScreen(const QScreen *screen);
// The screen the window is on, or that of the window it belongs to, or the primary screen.
QScreen *screenOf(const QWidget *widget);
// Gives the top-level window the screen's whole available area, with or without a window
// manager: the geometry is set outright, and the maximised state asks a window manager to keep
// it so.
void fillScreen(QWidget *window, const QScreen *screen);

#endif
