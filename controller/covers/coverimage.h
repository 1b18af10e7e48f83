// Turning a cover's bytes into an image that the views can show, on any thread.
#ifndef KORVO_CONTROLLER_COVERIMAGE_H
#define KORVO_CONTROLLER_COVERIMAGE_H

#include <QByteArray>
#include <QImage>

// The largest picture that is decoded at all, per side: a server's file may claim any size,
// and decoding reserves room for all of it.
const int coverDecodeSideLimit = 8192;
// The most bytes that one cover may take, from the server or from the web: a larger answer
// is dropped rather than held.
const int coverByteLimit = 16 * 1024 * 1024;

// The image the bytes hold, scaled down smoothly so that neither side exceeds
// `maximumSide`; a null image when the bytes are no whole image (truncated, corrupt, too
// large, or of an unknown format). Reads nothing but its arguments, so it may run on a
// worker thread.
QImage decodeCover(const QByteArray &bytes, int maximumSide);

#endif
