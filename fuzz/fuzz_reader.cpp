// libFuzzer entry: the socket-free reader on bytes in memory. The same server's bytes are
// read whole and in the pieces that the control byte draws (fuzz/input.h), with binary mode
// off and on and with a short line limit, and every reading must give the same items. The
// checks are built without coverage, so that the fuzzer's time and guidance go to the reader.
#include "fuzz/input.h"
#include "fuzz/require.h"
#include "protocol/mpd.h"
#include "protocol/reader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// One item as bytes, with every text that its kind has; texts must end in a terminator.
void append(std::string &out, const char *text, size_t length, bool terminated = true)
{
    REQUIRE(text != nullptr);
    REQUIRE(!terminated || text[length] == '\0');
    out.append((const char *)&length, sizeof length);
    out.append(text, length);
}

std::string describe(const MpdItem &item)
{
    std::string out(1, (char)item.kind);
    switch (item.kind) {
    case MpdItemPair:
    case MpdItemMalformed:
        append(out, item.key, item.keyLength);
        append(out, item.value, item.valueLength);
        REQUIRE(item.keyLength + item.valueLength + (item.kind == MpdItemPair ? 2 : 1) ==
                item.lineLength);
        break;
    case MpdItemBinary:
        append(out, item.data, item.dataLength);
        REQUIRE(item.dataLength <= MpdChunkLimit);
        break;
    case MpdItemAck:
        append(out, item.line, item.lineLength);
        // The command lies inside the line, before its closing brace.
        REQUIRE(item.ackCommand >= item.line &&
                item.ackCommand + item.ackCommandLength <= item.line + item.lineLength);
        append(out, item.ackCommand, item.ackCommandLength, false);
        append(out, item.ackMessage, item.ackMessageLength);
        out.append((const char *)&item.ackCode, sizeof item.ackCode);
        out.append((const char *)&item.ackAt, sizeof item.ackAt);
        break;
    case MpdItemEnd:
    case MpdItemListOk:
    case MpdItemNoColon:
        append(out, item.line, item.lineLength);
        break;
    case MpdItemTooLong:
        break;
    default:
        REQUIRE(false);
    }
    return out;
}

// Reads the pieces one after the other, taking every item that is complete after each.
// Stops at an unusable stream, which must stay unusable.
std::vector<std::string> readPieces(const std::vector<std::string> &pieces, bool binary,
                                    size_t maxLine)
{
    MpdReader *reader = mpdReaderNew(maxLine);
    mpdReaderSetBinary(reader, binary);
    std::vector<std::string> items;
    size_t fed = 0;
    for (const std::string &piece : pieces) {
        // Half the pieces arrive through the space the reader gives, as a receive puts them.
        if (piece.size() % 2 == 0) {
            char *space = mpdReaderSpace(reader, piece.size());
            REQUIRE(space != nullptr);
            memcpy(space, piece.data(), piece.size());
            mpdReaderCommit(reader, piece.size());
        } else {
            mpdReaderFeed(reader, piece.data(), piece.size());
        }
        fed += piece.size();
        REQUIRE(mpdReaderPending(reader) <= fed);
        MpdItem item;
        int kind;
        while ((kind = mpdReaderNext(reader, &item)) != MpdItemNeedMore) {
            REQUIRE(kind == item.kind);
            items.push_back(describe(item));
            if (kind == MpdItemTooLong) {
                REQUIRE(mpdReaderNext(reader, &item) == MpdItemTooLong);
                mpdReaderFree(reader);
                return items;
            }
        }
        // Nothing complete is left behind, and an unfinished line is within the limit.
        REQUIRE(binary || mpdReaderPending(reader) <= maxLine);
    }
    mpdReaderFree(reader);
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input;
    if (!splitInput(data, size, &input))
        return 0;
    std::vector<std::string> whole;
    if (input.byteCount > 0)
        whole.emplace_back((const char *)input.bytes, input.byteCount);
    std::vector<std::string> pieces = cutIntoPieces(input);

    const struct {
        bool binary;
        size_t maxLine;
    } readings[] = {{false, MpdBufferSize - 1}, {true, MpdBufferSize - 1}, {false, 40}};
    for (const auto &reading : readings) {
        std::vector<std::string> once = readPieces(whole, reading.binary, reading.maxLine);
        std::vector<std::string> cut = readPieces(pieces, reading.binary, reading.maxLine);
        if (once != cut) {
            fprintf(stderr, "binary %d, limit %zu: %zu items whole, %zu in %zu pieces\n",
                    reading.binary, reading.maxLine, once.size(), cut.size(), pieces.size());
            REQUIRE(once == cut);
        }
    }
    return 0;
}
