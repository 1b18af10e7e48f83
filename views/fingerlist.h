// The lists of the dialogs as a finger uses them: scrolled by dragging, an entry's menu on a
// held press.
#ifndef KORVO_VIEWS_FINGERLIST_H
#define KORVO_VIEWS_FINGERLIST_H

class QListWidget;

// A held press on an entry arrives as a right-button press (the entry's menu), the rows
// scroll by the pixel under the finger, and no sideways bar takes room from the rows. With
// `twoLines` each row shows a second line and is laid out again when the width changes, so
// that none is wider than the list.
void setUpFingerList(QListWidget *list, bool twoLines);

#endif
