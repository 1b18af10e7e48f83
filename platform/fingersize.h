// The size of what a finger taps on a touch screen: the one measure every control keeps.
#ifndef KORVO_PLATFORM_FINGERSIZE_H
#define KORVO_PLATFORM_FINGERSIZE_H

class QWidget;

// The smallest height, in pixels, of anything a finger taps: buttons, menu rows, switches,
// list rows, text fields.
constexpr int fingerHeight = 40;

// The height of a field or button that holds a line of text: a finger's, or two lines of the
// widget's font where that is taller (a large font), so that the text never fills the target.
int fingerHeightFor(const QWidget *widget);

#endif
