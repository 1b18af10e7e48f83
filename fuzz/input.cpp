// Splitting a fuzz input into its parts, and the sizes of the pieces its bytes arrive in.
#include "fuzz/input.h"

#include <algorithm>
#include <cstring>

namespace
{

const size_t maxOperations = 32;
// Past this many pieces the rest of the bytes arrive at once.
const size_t maxPieces = 256;

} // namespace

bool splitInput(const uint8_t *data, size_t size, FuzzInput *input)
{
    const uint8_t *lineEnd = (const uint8_t *)memchr(data, '\n', std::min(size, maxOperations + 1));
    if (lineEnd == nullptr || lineEnd + 1 >= data + size)
        return false;
    input->operations.assign((const char *)data, (size_t)(lineEnd - data));
    input->control = lineEnd[1];
    input->bytes = lineEnd + 2;
    input->byteCount = size - (size_t)(input->bytes - data);
    return true;
}

PieceSizes::PieceSizes(unsigned control, size_t total)
    : largest(control & 0x3f), unit((control & 0x40) ? 512 : 1),
      state(control * 2654435761u + (uint32_t)total)
{
}

size_t PieceSizes::next(size_t left)
{
    size_t length = left;
    if (largest != 0 && drawn + 1 < maxPieces) {
        state = state * 1103515245u + 12345u;
        length = std::min(length, (1 + (state >> 16) % largest) * unit);
    }
    drawn++;
    return length;
}

std::vector<std::string> cutIntoPieces(const FuzzInput &input)
{
    std::vector<std::string> pieces;
    PieceSizes sizes(input.control, input.byteCount);
    size_t at = 0;
    while (at < input.byteCount) {
        size_t length = sizes.next(input.byteCount - at);
        pieces.emplace_back((const char *)input.bytes + at, length);
        at += length;
    }
    return pieces;
}
