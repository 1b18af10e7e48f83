// The socket-free reader: what it tells of each line, every byte stream giving the same items
// however it is cut into pieces, binary chunks taken whole whatever bytes they hold, an
// over-long line or a broken chunk making the stream unusable, and the reader laid over the
// connection's fixed receive buffer.
#include "protocol/internal.h"
#include "protocol/reader.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{

using Items = std::vector<std::string>;

// A null pointer gives "(null)", so it stays apart from an empty text in a failed comparison. The
// length, not a terminator, ends the copy, so a NUL inside a value or a chunk survives.
std::string text(const char *bytes, size_t length)
{
    return bytes == nullptr ? std::string("(null)") : std::string(bytes, length);
}

// One item as a line of text, after checking that its texts are terminated where they end.
std::string describe(const MpdItem &item)
{
    // The lengths and the terminators have to agree: the byte just past the line, the value and
    // the key is checked to be NUL, so that a caller may use them as C strings as well. Which of
    // them are set depends on the kind, hence the null checks.
    if (item.line != nullptr) {
        EXPECT_EQ(item.line[item.lineLength], '\0');
    }
    if (item.value != nullptr) {
        EXPECT_EQ(item.value[item.valueLength], '\0');
    }
    if (item.key != nullptr) {
        EXPECT_EQ(item.key[item.keyLength], '\0');
    }
    switch (item.kind) {
    case MpdItemPair:
        return "pair " + text(item.key, item.keyLength) + "=" + text(item.value, item.valueLength);
    // The colon in place of the equals sign keeps a malformed line apart from a pair with the same
    // texts: "volume:" gives "malformed volume:", while "volume: " gives "pair volume=".
    case MpdItemMalformed:
        return "malformed " + text(item.key, item.keyLength) + ":" +
               text(item.value, item.valueLength);
    case MpdItemEnd:
        return "OK";
    case MpdItemListOk:
        return "list_OK";
    case MpdItemAck:
        // A code or index that could not be read shows as -1, so "ACK [2@x] {x} broken" becomes
        // "ACK 2@-1 {x} broken".
        return "ACK " + std::to_string(item.ackCode) + "@" + std::to_string(item.ackAt) + " {" +
               text(item.ackCommand, item.ackCommandLength) + "} " +
               text(item.ackMessage, item.ackMessageLength);
    case MpdItemNoColon:
        return "line " + text(item.line, item.lineLength);
    case MpdItemBinary:
        // In the stream a line feed follows the chunk, yet the reader has to show a NUL there, so
        // that the data ends like the other texts.
        EXPECT_EQ(item.data[item.dataLength], '\0');
        return "binary " + text(item.data, item.dataLength);
    case MpdItemTooLong:
        return "too long";
    default:
        // A kind not listed above becomes a text of its own, so it fails the comparison with its
        // number showing.
        return "kind " + std::to_string(item.kind);
    }
}

// Feeds the bytes in pieces ending at `cuts` (and at the end), taking every item that is
// complete after each piece. Stops at an unusable stream.
Items readPieces(const std::string &bytes, std::vector<size_t> cuts, bool binary, size_t maxLine)
{
    MpdReader *reader = mpdReaderNew(maxLine);
    mpdReaderSetBinary(reader, binary);
    // The end of the bytes is the last cut, so an empty list of cuts means one single piece.
    cuts.push_back(bytes.size());
    Items items;
    size_t fed = 0;
    bool broken = false;
    for (size_t cut : cuts) {
        // A cut behind what was already fed would make the unsigned cut - fed wrap round to a huge
        // length, so it is passed over. After an unusable stream the remaining cuts are passed
        // over too.
        if (cut < fed || broken)
            continue;
        mpdReaderFeed(reader, bytes.data() + fed, cut - fed);
        fed = cut;
        MpdItem item;
        int kind;
        // The reader is drained before the next piece goes in. One piece may complete several
        // items, or none at all.
        while ((kind = mpdReaderNext(reader, &item)) != MpdItemNeedMore) {
            EXPECT_EQ(kind, item.kind);
            items.push_back(describe(item));
            // An unusable reader goes on answering MpdItemTooLong and does not come back to
            // MpdItemNeedMore, so without this break the loop would not end.
            if (kind == MpdItemTooLong) {
                broken = true;
                break;
            }
        }
    }
    if (!broken) {
        // What was not taken is an unfinished last line (or chunk).
        size_t lastLine = bytes.rfind('\n');
        // For "volume: 5\nstat" the last line feed is at 9 of 14 bytes, so 14 - 9 - 1 = 4 bytes
        // must still be pending. With no line feed at all, everything is pending.
        size_t unfinished =
            lastLine == std::string::npos ? bytes.size() : bytes.size() - lastLine - 1;
        // With binary chunks the last line feed may be part of a chunk's data or end its header,
        // so it does not tell where the unfinished part begins.
        if (!binary) {
            EXPECT_EQ(mpdReaderPending(reader), unfinished);
        }
    }
    mpdReaderFree(reader);
    return items;
}

// One stream with the items it must give. The fields are filled in order by aggregate
// initialisation, so maxLine comes last and only the cases about the limit name it.
struct StreamCase {
    const char *name;
    std::string bytes;
    bool binary;
    Items items;
    // Long enough for the lines of the cases that leave it out.
    size_t maxLine = 1000;
};

// GoogleTest finds this by argument lookup and prints the name for a failed case, rather than the
// bytes of the structure.
void PrintTo(const StreamCase &c, std::ostream *out)
{
    *out << c.name;
}

class StreamTest : public ::testing::TestWithParam<StreamCase>
{
};

// The expected items are written once per case and compared with three ways of cutting the same
// bytes, so a result that depends on where a receive happened to end shows up as a difference.
TEST_P(StreamTest, GivesTheSameItemsWholeByteByByteAndInRandomPieces)
{
    const StreamCase &c = GetParam();
    EXPECT_EQ(readPieces(c.bytes, {}, c.binary, c.maxLine), c.items) << "whole";

    std::vector<size_t> everyByte;
    // Cuts run from 1 to size - 1, since readPieces adds the end itself.
    for (size_t i = 1; i < c.bytes.size(); i++)
        everyByte.push_back(i);
    EXPECT_EQ(readPieces(c.bytes, everyByte, c.binary, c.maxLine), c.items) << "byte by byte";

    for (unsigned seed = 1; seed <= 20; seed++) {
        // The standard fixes the output of mt19937 for a given seed, and the plain remainder below
        // adds no library-dependent distribution, so a failing seed gives the same cuts again on
        // another platform.
        std::mt19937 random(seed);
        std::vector<size_t> cuts;
        size_t at = 0;
        while (!c.bytes.empty()) {
            // Pieces are 1 to 17 bytes long, so cuts fall inside keys, chunk headers and chunk
            // data as well as between lines.
            at += 1 + random() % 17;
            if (at >= c.bytes.size())
                break;
            cuts.push_back(at);
        }
        EXPECT_EQ(readPieces(c.bytes, cuts, c.binary, c.maxLine), c.items) << "seed " << seed;
    }
}

// A chunk whose bytes hold what would be lines, answers and the chunk's own header.
const std::string trickyChunk = std::string("\nOK\nlist_OK\nACK [5@0] {x} y\nbinary: 3\n\0z", 40);

// In binary mode a good chunk gives one item and its header gives none. A bad length, a length
// above MpdChunkLimit or a wrong byte after the chunk all end as "too long", the same kind as an
// over-long line. The line limit leaves out the line feed: with a limit of 10, "k: " and seven
// letters pass, while eight letters make 11 and fail, and 11 bytes fail even before a line feed
// comes. "ACK" at the start of a line is enough for an ACK, so "ACKNOWLEDGED: yes" is one with the
// message "NOWLEDGED: yes".
INSTANTIATE_TEST_SUITE_P(
    Streams, StreamTest,
    ::testing::Values(
        StreamCase{"empty", "", false, {}},
        StreamCase{"status",
                   "volume: 80\nstate: play\ntime: 12:300\nOK\n",
                   false,
                   {"pair volume=80", "pair state=play", "pair time=12:300", "OK"}},
        StreamCase{"empty value and no key",
                   "volume: \n: no key\nfile:  two spaces\nOK\n",
                   false,
                   {"pair volume=", "pair =no key", "pair file= two spaces", "OK"}},
        StreamCase{"malformed lines",
                   "volume:\na:b: c\nOK\n",
                   false,
                   {"malformed volume:", "malformed a:b: c", "OK"}},
        StreamCase{"lines without a colon",
                   "OK MPD 0.13.0\n\nOKAY\nlist_OK \nOK\n",
                   false,
                   {"line OK MPD 0.13.0", "line ", "line OKAY", "line list_OK ", "OK"}},
        StreamCase{"ok command list",
                   "volume: 5\nlist_OK\nartists: 3\nlist_OK\nOK\n",
                   false,
                   {"pair volume=5", "list_OK", "pair artists=3", "list_OK", "OK"}},
        StreamCase{"acks",
                   "ACK [50@0] {play} song doesn't exist: \"7\"\nACK [2@3] {add} wrong\n"
                   "ACK [50] {play} no index\nACK [2@x] {x} broken\nACK no brackets\nACK\n"
                   "ACKNOWLEDGED: yes\n",
                   false,
                   {"ACK 50@0 {play} song doesn't exist: \"7\"", "ACK 2@3 {add} wrong",
                    "ACK -1@-1 {play} no index", "ACK 2@-1 {x} broken", "ACK -1@-1 {} no brackets",
                    "ACK -1@-1 {} ", "ACK -1@-1 {} NOWLEDGED: yes"}},
        StreamCase{"unfinished last line", "volume: 5\nstat", false, {"pair volume=5"}},
        StreamCase{"value holding a NUL",
                   std::string("Title: a\0b\nOK\n", 14),
                   false,
                   {std::string("pair Title=a\0b", 14), "OK"}},
        StreamCase{"binary chunk holding lines",
                   "size: 40\nbinary: 40\n" + trickyChunk + "\nOK\n",
                   true,
                   {"pair size=40", "binary " + trickyChunk, "OK"}},
        StreamCase{"two chunks and an empty one",
                   "binary: 2\nOK\nbinary: 0\n\nbinary: 1\n\n\nOK\n",
                   true,
                   {"binary OK", "binary ", "binary \n", "OK"}},
        StreamCase{"binary pair outside binary mode",
                   "binary: 3\nOK\n\nOK\n",
                   false,
                   {"pair binary=3", "OK", "line ", "OK"}},
        StreamCase{"chunk not followed by its line feed", "binary: 2\nabcOK\n", true, {"too long"}},
        StreamCase{"chunk length that is no number", "binary: 2x\nab\nOK\n", true, {"too long"}},
        StreamCase{"chunk beyond the limit",
                   "binary: " + std::to_string((long long)MpdChunkLimit + 1) + "\n",
                   true,
                   {"too long"}},
        StreamCase{"chunk at the limit waits for its bytes",
                   "binary: " + std::to_string((long long)MpdChunkLimit) + "\nabc",
                   true,
                   {}},
        StreamCase{"line at the limit",
                   "k: " + std::string(7, 'v') + "\nOK\n",
                   false,
                   {"pair k=" + std::string(7, 'v'), "OK"},
                   10},
        StreamCase{"line beyond the limit",
                   "a: b\nk: " + std::string(8, 'v') + "\nOK\n",
                   false,
                   {"pair a=b", "too long"},
                   10},
        StreamCase{"unfinished line beyond the limit",
                   "a: b\n" + std::string(11, 'x'),
                   false,
                   {"pair a=b", "too long"},
                   10}));

// Once the limit is broken the state sticks: neither asking again nor feeding a good line clears
// it, and the "OK" already in the buffer is not given. Only the reset in this test does.
TEST(Reader, AnUnusableStreamStaysUnusable)
{
    // The limit of 4 is below the 8 letters of the first line, yet leaves "OK" well within it.
    MpdReader *reader = mpdReaderNew(4);
    mpdReaderFeed(reader, "abcdefgh\nOK\n", 12);
    MpdItem item;
    EXPECT_EQ(mpdReaderNext(reader, &item), MpdItemTooLong);
    EXPECT_EQ(mpdReaderNext(reader, &item), MpdItemTooLong);
    mpdReaderFeed(reader, "OK\n", 3);
    EXPECT_EQ(mpdReaderNext(reader, &item), MpdItemTooLong);
    // A reset makes it a new stream.
    mpdReaderReset(reader);
    // The reset drops the unread bytes too, so the "OK" read next is the one fed after it.
    EXPECT_EQ(mpdReaderPending(reader), 0u);
    mpdReaderFeed(reader, "OK\n", 3);
    EXPECT_EQ(mpdReaderNext(reader, &item), MpdItemEnd);
    EXPECT_EQ(mpdReaderNext(reader, &item), MpdItemNeedMore);
    mpdReaderFree(reader);
}

// Skipping long lines, such a line is told once however its bytes are cut, whether or not
// its line feed came with its first bytes, and the lines after it read as usual.
TEST(Reader, ASkippedLongLineIsToldOnceAndTheStreamGoesOn)
{
    const std::string stream =
        "a: 1\n" + std::string(5000, 'x') + "\nb: 2\n" + std::string(300, 'y') + "\nOK\n";
    // The whole stream at once brings the line feed along with the long line. Pieces of 1, 7 and
    // 1000 bytes cross the limit of 100 before the line feed is there, and the 5000 letters then
    // span several pieces.
    for (size_t piece : {stream.size(), size_t(1), size_t(7), size_t(1000)}) {
        SCOPED_TRACE(piece);
        MpdReader *reader = mpdReaderNew(100);
        // This mode turns MpdItemTooLong from a final state into an ordinary item, which is why
        // the loop below can drain the reader without stopping at it.
        mpdReaderSkipLongLines(reader, true);
        std::vector<int> kinds;
        MpdItem item;
        for (size_t at = 0; at < stream.size(); at += piece) {
            // The last piece may be shorter: of 5315 bytes, pieces of 1000 leave 315 for the end.
            mpdReaderFeed(reader, stream.data() + at, std::min(piece, stream.size() - at));
            int kind;
            while ((kind = mpdReaderNext(reader, &item)) != MpdItemNeedMore)
                kinds.push_back(kind);
        }
        EXPECT_EQ(kinds, (std::vector<int>{MpdItemPair, MpdItemTooLong, MpdItemPair, MpdItemTooLong,
                                           MpdItemEnd}));
        mpdReaderFree(reader);
    }
}

// If the half chunk outlived the reset, the new bytes would be taken for its three open ones, and
// the "a" after them would stand where the line feed belongs. If binary mode outlived it, the
// header would start a chunk and not read as a pair.
TEST(Reader, ResetForgetsHalfAChunkAndTheBinaryMode)
{
    MpdReader *reader = mpdReaderNew(100);
    mpdReaderSetBinary(reader, true);
    mpdReaderFeed(reader, "binary: 5\nab", 12);
    MpdItem item;
    // Two of the five announced bytes are there, so the header has been read but no item can be
    // given yet.
    EXPECT_EQ(mpdReaderNext(reader, &item), MpdItemNeedMore);
    mpdReaderReset(reader);
    mpdReaderFeed(reader, "binary: 1\nOK\n", 13);
    ASSERT_EQ(mpdReaderNext(reader, &item), MpdItemPair);
    EXPECT_STREQ(item.key, "binary");
    mpdReaderFree(reader);
}

// Takes the path of a receive: ask for space, write into it, then commit what really arrived.
// Feeding is not involved.
TEST(Reader, ReceivesIntoItsOwnSpaceWithoutACopy)
{
    // The line limit is set this high because the title line alone has 100007 bytes.
    MpdReader *reader = mpdReaderNew(MpdChunkLimit);
    // More than the first buffer holds, in one receive.
    std::string value(100000, 'v');
    std::string bytes = "Title: " + value + "\nOK\n";
    char *space = mpdReaderSpace(reader, bytes.size());
    ASSERT_NE(space, nullptr);
    // Only 10 of the 100011 bytes asked for are written and committed, like a receive that returns
    // less than it had room for.
    memcpy(space, bytes.data(), 10);
    mpdReaderCommit(reader, 10);
    // The space is asked for again after a commit, since writing has to go on behind the committed
    // bytes; the earlier pointer still names the place of the first ones.
    space = mpdReaderSpace(reader, bytes.size() - 10);
    memcpy(space, bytes.data() + 10, bytes.size() - 10);
    mpdReaderCommit(reader, bytes.size() - 10);
    // Committed bytes stay pending until an item takes them; the pair and the final OK together
    // bring the count back to 0.
    EXPECT_EQ(mpdReaderPending(reader), bytes.size());
    MpdItem item;
    ASSERT_EQ(mpdReaderNext(reader, &item), MpdItemPair);
    EXPECT_EQ(text(item.value, item.valueLength), value);
    EXPECT_EQ(mpdReaderNext(reader, &item), MpdItemEnd);
    EXPECT_EQ(mpdReaderPending(reader), 0u);
    mpdReaderFree(reader);
}

TEST(Reader, BinaryModeAppliesFromTheNextItemOn)
{
    // The queue switches the mode between answers: an answer read without it is not
    // changed by switching it on for the next one.
    MpdReader *reader = mpdReaderNew(100);
    // The same answer stands twice in the 29 bytes, followed by a last OK. Without the mode its
    // "OK" line ends an answer; with the mode those two bytes are the chunk's data. All of it is
    // buffered before the switch, so the mode must act when an item is taken and not when its
    // bytes are fed.
    mpdReaderFeed(reader, "binary: 2\nOK\nbinary: 2\nOK\nOK\n", 29);
    MpdItem item;
    ASSERT_EQ(mpdReaderNext(reader, &item), MpdItemPair);
    ASSERT_EQ(mpdReaderNext(reader, &item), MpdItemEnd);
    mpdReaderSetBinary(reader, true);
    ASSERT_EQ(mpdReaderNext(reader, &item), MpdItemBinary);
    EXPECT_EQ(text(item.data, item.dataLength), "OK");
    EXPECT_EQ(mpdReaderNext(reader, &item), MpdItemEnd);
    EXPECT_EQ(mpdReaderNext(reader, &item), MpdItemNeedMore);
    mpdReaderFree(reader);
}

// The greeting is read as a bare line before items are asked for. Both calls share one position in
// the stream, so they can follow each other without losing bytes.
TEST(Reader, NextLineTakesAnyLineWhole)
{
    MpdReader *reader = mpdReaderNew(100);
    mpdReaderFeed(reader, "OK MPD 0.2", 10);
    // Starts at a value other than the expected 13, so the check below shows that the call set it.
    size_t length = 99;
    // An unfinished line gives null and stays in the buffer; the next feed completes it.
    EXPECT_EQ(mpdReaderNextLine(reader, &length), nullptr);
    mpdReaderFeed(reader, "3.5\nvolu", 8);
    const char *line = mpdReaderNextLine(reader, &length);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "OK MPD 0.23.5");
    EXPECT_EQ(length, 13u);
    // The bytes after it are the first answer's.
    mpdReaderFeed(reader, "me: 5\n", 6);
    MpdItem item;
    ASSERT_EQ(mpdReaderNext(reader, &item), MpdItemPair);
    EXPECT_STREQ(item.key, "volume");
    mpdReaderFree(reader);
}

TEST(Reader, FreeAcceptsNull)
{
    mpdReaderFree(nullptr);
}

// One line, without its line feed, and the parts it must fall into. The key is null for kinds that
// have none, while an empty key is "", as in ": no key". Both ACK numbers are -1 where none could
// be read and for the other kinds.
struct KindCase {
    std::string line;
    int kind;
    const char *key; // pair and malformed line
    std::string value;
    int ackCode;
    int ackAt;
};

void PrintTo(const KindCase &c, std::ostream *out)
{
    *out << '"' << c.line << '"';
}

class LineKindTest : public ::testing::TestWithParam<KindCase>
{
};

// Checks the raw fields of the item, including where its pointers lead, which the texts of
// describe cannot show.
TEST_P(LineKindTest, TellsTheKindAndItsParts)
{
    const KindCase &c = GetParam();
    MpdReader *reader = mpdReaderNew(4096);
    mpdReaderFeed(reader, c.line.data(), c.line.size());
    mpdReaderFeed(reader, "\n", 1);
    MpdItem item;
    EXPECT_EQ(mpdReaderNext(reader, &item), c.kind);
    EXPECT_EQ(item.kind, c.kind);
    // The line is the whole line from its first byte; a pair's colon ends its key.
    std::string line = c.line;
    // The reader ends a key by putting a NUL over its colon, inside the line itself. For "time:
    // 12:345" the expected line is therefore "time", a NUL and " 12:345"; later colons stay as
    // they are.
    if (c.kind == MpdItemPair || c.kind == MpdItemMalformed)
        line[strlen(c.key)] = '\0';
    ASSERT_NE(item.line, nullptr);
    // Built from the length, since the NUL after the key would otherwise end the comparison early.
    EXPECT_EQ(std::string(item.line, item.lineLength), line);
    if (c.kind == MpdItemPair || c.kind == MpdItemMalformed) {
        ASSERT_NE(item.key, nullptr);
        // The key is the beginning of the line in the buffer and not a copy, so the two pointers
        // must be equal.
        EXPECT_EQ(item.key, item.line);
        EXPECT_STREQ(item.key, c.key);
        EXPECT_EQ(item.keyLength, strlen(c.key));
        EXPECT_EQ(std::string(item.value, item.valueLength), c.value);
    } else {
        // The item was not initialised here, so the reader itself has to clear the fields that do
        // not belong to the kind.
        EXPECT_EQ(item.key, nullptr);
        EXPECT_EQ(item.value, nullptr);
    }
    EXPECT_EQ(item.ackCode, c.ackCode);
    EXPECT_EQ(item.ackAt, c.ackAt);
    mpdReaderFree(reader);
}

// The first colon decides. Followed by a space it makes a pair, and otherwise the line is
// malformed: "a:b: c" splits into "a" and "b: c", although a colon with a space comes later. "OK"
// and "list_OK" count only as whole lines; one more character makes them lines without a colon.
// For an ACK, "[50]" without an index loses the code as well, while "[2@x]" keeps the 2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LineKindTest,
    ::testing::Values(
        KindCase{"OK", MpdItemEnd, nullptr, "", -1, -1},
        KindCase{"list_OK", MpdItemListOk, nullptr, "", -1, -1},
        KindCase{"OKAY", MpdItemNoColon, nullptr, "", -1, -1},
        KindCase{"list_OK ", MpdItemNoColon, nullptr, "", -1, -1},
        KindCase{"OK MPD 0.13.0", MpdItemNoColon, nullptr, "", -1, -1},
        KindCase{"", MpdItemNoColon, nullptr, "", -1, -1},
        KindCase{"time: 12:345", MpdItemPair, "time", "12:345", -1, -1},
        KindCase{"volume: ", MpdItemPair, "volume", "", -1, -1},
        KindCase{": no key", MpdItemPair, "", "no key", -1, -1},
        KindCase{"file:  two spaces", MpdItemPair, "file", " two spaces", -1, -1},
        KindCase{"volume:", MpdItemMalformed, "volume", "", -1, -1},
        KindCase{"a:b: c", MpdItemMalformed, "a", "b: c", -1, -1},
        // The value runs to the end of the line, bytes after a NUL included.
        KindCase{std::string("Title: a\0b", 10), MpdItemPair, "Title", std::string("a\0b", 3), -1,
                 -1},
        // A NUL before any colon ends the text the colon is looked for in.
        KindCase{std::string("no\0: colon", 10), MpdItemNoColon, nullptr, "", -1, -1},
        KindCase{std::string("longer key\0: colon", 19), MpdItemNoColon, nullptr, "", -1, -1},
        // Colons found among eight bytes looked at together, and past them one by one.
        KindCase{"Artist1: a", MpdItemPair, "Artist1", "a", -1, -1},
        KindCase{"Artist12: a", MpdItemPair, "Artist12", "a", -1, -1},
        KindCase{"Last-Modified: 2024-01-01T00:00:00Z", MpdItemPair, "Last-Modified",
                 "2024-01-01T00:00:00Z", -1, -1},
        KindCase{"a key of twenty-two b: v", MpdItemPair, "a key of twenty-two b", "v", -1, -1},
        KindCase{"abcdefg:", MpdItemMalformed, "abcdefg", "", -1, -1},
        KindCase{"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9: umlauts", MpdItemPair,
                 "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9", "umlauts", -1, -1},
        KindCase{"no colon in all these bytes", MpdItemNoColon, nullptr, "", -1, -1},
        KindCase{"ACK [50@0] {play} song doesn't exist", MpdItemAck, nullptr, "", 50, 0},
        KindCase{"ACK [2@3] {add} wrong number of arguments", MpdItemAck, nullptr, "", 2, 3},
        KindCase{"ACK [50] {play} no index", MpdItemAck, nullptr, "", -1, -1},
        KindCase{"ACK [2@x] {x} broken index", MpdItemAck, nullptr, "", 2, -1},
        KindCase{"ACK no brackets", MpdItemAck, nullptr, "", -1, -1},
        KindCase{"ACKNOWLEDGED: yes", MpdItemAck, nullptr, "", -1, -1},
        KindCase{"AC", MpdItemNoColon, nullptr, "", -1, -1}));

// A reader laid over a fixed buffer of the connection's size, as the blocking path lays one
// over the connection's receive buffer; the bytes arrive as receives would leave them.
class FixedBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One byte more than the reader is told of, so that a completely full buffer still has a
        // place for its terminating NUL.
        buffer.assign(MpdBufferSize + 1, '\0');
        // The reader works directly in the string's memory, so the string must not be resized or
        // reassigned while the reader is in use.
        mpdReaderOver(&reader, &buffer[0], MpdBufferSize, 0, 0);
    }

    // What one receive does to the buffer.
    void arrive(const std::string &bytes)
    {
        // The bytes go in at fill without passing through mpdReaderFeed, and must fit between
        // there and MpdBufferSize.
        memcpy(&buffer[reader.fill], bytes.data(), bytes.size());
        reader.fill += bytes.size();
        // The byte behind the filled part has to be NUL after a receive, and the index can reach
        // MpdBufferSize itself, the extra byte made in SetUp.
        buffer[reader.fill] = '\0';
    }

    // Takes the next item; its line (a pair's key), "(none)" or "too long".
    std::string cut()
    {
        MpdItem item;
        const int kind = mpdReaderNext(&reader, &item);
        if (kind == MpdItemNeedMore)
            return "(none)";
        if (kind == MpdItemTooLong)
            return "too long";
        // Read as a C string, so a pair gives only its key: the colon has become a NUL, and
        // "volume: 5" returns "volume".
        return item.line;
    }

    // Has to stay in place for as long as the reader laid over it is used.
    std::string buffer;
    MpdReader reader;
};

TEST_F(FixedBufferTest, CutsLinesAsTheirBytesArrive)
{
    EXPECT_EQ(cut(), "(none)");
    arrive("volume: 5\nsta");
    // Taking an item moves start and leaves fill alone, so the "sta" behind it waits where it
    // arrived.
    EXPECT_EQ(cut(), "volume");
    EXPECT_EQ(cut(), "(none)");
    // The next search starts at the bytes still to come.
    EXPECT_EQ(reader.searchFrom, reader.fill);
    arrive("te: pl");
    EXPECT_EQ(cut(), "(none)");
    arrive("ay\nOK\n");
    EXPECT_EQ(cut(), "state");
    EXPECT_EQ(cut(), "OK");
    EXPECT_EQ(cut(), "(none)");
    // With nothing left unread, start has caught up with fill.
    EXPECT_EQ(reader.start, reader.fill);
}

TEST_F(FixedBufferTest, AFullBufferMovesItsUnreadBytesToTheFront)
{
    std::string first = "a: b\n";
    // Together with the five bytes of the first line this fills the buffer to its last byte.
    std::string rest(MpdBufferSize - first.size(), 'x');
    arrive(first + rest);
    EXPECT_EQ(cut(), "a");
    EXPECT_EQ(cut(), "(none)");
    // The consumed five bytes are the only room to be won. The call moves the unread bytes down
    // over them, so start becomes 0, and fill and the search position drop by five; the
    // terminating NUL has to move along.
    EXPECT_EQ(mpdReaderRoom(&reader), first.size());
    EXPECT_EQ(reader.start, 0u);
    EXPECT_EQ(reader.fill, rest.size());
    EXPECT_EQ(reader.searchFrom, reader.fill);
    EXPECT_EQ(buffer[reader.fill], '\0');
    // The line feed fits into the space just won and completes a line whose beginning was moved.
    arrive("\n");
    EXPECT_EQ(cut(), rest);
}

TEST_F(FixedBufferTest, RoomIsLeftAloneUntilTheBufferIsFull)
{
    arrive("a: b\nc: d");
    EXPECT_EQ(cut(), "a");
    // There is still space behind fill, so nothing is moved: the five consumed bytes are not
    // counted as room and start stays at 5. Pointers into the buffer therefore stay good until it
    // is full.
    EXPECT_EQ(mpdReaderRoom(&reader), MpdBufferSize - reader.fill);
    EXPECT_EQ(reader.start, 5u);
}

TEST_F(FixedBufferTest, OneLineFillingTheWholeBufferLeavesNoRoom)
{
    arrive(std::string(MpdBufferSize, 'x'));
    size_t length = 0;
    EXPECT_EQ(mpdReaderNextLine(&reader, &length), nullptr);
    // Start is still 0, so there are no consumed bytes to move over, and a receive into this
    // buffer would have a length of 0.
    EXPECT_EQ(mpdReaderRoom(&reader), 0u);
    EXPECT_EQ(reader.fill, (size_t)MpdBufferSize);
    // Such a line can never end in the buffer: the stream is unusable.
    EXPECT_EQ(cut(), "too long");
}

} // namespace
