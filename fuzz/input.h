// The fuzz input form shared by both targets: operation letters, a control byte, the bytes.
#ifndef KORVO_FUZZ_INPUT_H
#define KORVO_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An input is three parts:
//   1. a line of operation letters (at most 32 of them), ended by a line feed;
//   2. one control byte: bit 7 keeps the connection open after the last byte (the last
//      wait then runs out) instead of ending the stream; bit 6 counts piece sizes in
//      units of 512 bytes; bits 0-5 are the largest piece (0: the whole stream at once);
//   3. the server's bytes, greeting first.
struct FuzzInput {
    std::string operations;
    unsigned control;
    const uint8_t *bytes;
    size_t byteCount;
};

// Splits the input into its parts; false when it has no operation line or no control byte.
bool splitInput(const uint8_t *data, size_t size, FuzzInput *input);

// Draws the sizes of the pieces in which the server's bytes arrive, as the control byte
// asks: the same input always gives the same pieces.
class PieceSizes
{
public:
    PieceSizes(unsigned control, size_t total);
    // The size of the next piece, given the bytes still to come.
    size_t next(size_t left);

private:
    unsigned largest;
    size_t unit;
    uint32_t state;
    size_t drawn = 0;
};

// The server's bytes cut into pieces of the sizes PieceSizes draws.
std::vector<std::string> cutIntoPieces(const FuzzInput &input);

#endif
