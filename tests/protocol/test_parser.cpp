// The answer parser on bytes in memory: telling a line's kind, cutting lines out of the
// receive buffer as bytes arrive, and making room in a full buffer. No socket anywhere.
#include "protocol/parser.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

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

TEST_P(LineKindTest, TellsTheKindAndItsParts)
{
    const KindCase &c = GetParam();
    std::string bytes = c.line;
    MpdLine line;
    mpdParseLine(&bytes[0], bytes.size(), &line);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.text, &bytes[0]);
    if (c.kind == MpdLinePair || c.kind == MpdLineMalformed) {
        ASSERT_NE(line.key, nullptr);
        EXPECT_STREQ(line.key, c.key);
        EXPECT_EQ(line.keyLength, strlen(c.key));
        EXPECT_EQ(std::string(line.value, line.valueLength), c.value);
    } else {
        EXPECT_EQ(line.key, nullptr);
        EXPECT_EQ(line.value, nullptr);
    }
    EXPECT_EQ(line.ackCode, c.ackCode);
    EXPECT_EQ(line.ackAt, c.ackAt);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LineKindTest,
    ::testing::Values(
        KindCase{"OK", MpdLineOk, nullptr, "", -1, -1},
        KindCase{"list_OK", MpdLineListOk, nullptr, "", -1, -1},
        KindCase{"OKAY", MpdLineNoColon, nullptr, "", -1, -1},
        KindCase{"list_OK ", MpdLineNoColon, nullptr, "", -1, -1},
        KindCase{"OK MPD 0.13.0", MpdLineNoColon, nullptr, "", -1, -1},
        KindCase{"", MpdLineNoColon, nullptr, "", -1, -1},
        KindCase{"time: 12:345", MpdLinePair, "time", "12:345", -1, -1},
        KindCase{"volume: ", MpdLinePair, "volume", "", -1, -1},
        KindCase{": no key", MpdLinePair, "", "no key", -1, -1},
        KindCase{"file:  two spaces", MpdLinePair, "file", " two spaces", -1, -1},
        KindCase{"volume:", MpdLineMalformed, "volume", "", -1, -1},
        KindCase{"a:b: c", MpdLineMalformed, "a", "b: c", -1, -1},
        // The value runs to the end of the line, bytes after a NUL included.
        KindCase{std::string("Title: a\0b", 10), MpdLinePair, "Title", std::string("a\0b", 3), -1,
                 -1},
        // A NUL before any colon ends the text the colon is looked for in.
        KindCase{std::string("no\0: colon", 10), MpdLineNoColon, nullptr, "", -1, -1},
        KindCase{std::string("longer key\0: colon", 19), MpdLineNoColon, nullptr, "", -1, -1},
        // Colons found among eight bytes looked at together, and past them one by one.
        KindCase{"Artist1: a", MpdLinePair, "Artist1", "a", -1, -1},
        KindCase{"Artist12: a", MpdLinePair, "Artist12", "a", -1, -1},
        KindCase{"Last-Modified: 2024-01-01T00:00:00Z", MpdLinePair, "Last-Modified",
                 "2024-01-01T00:00:00Z", -1, -1},
        KindCase{"a key of twenty-two b: v", MpdLinePair, "a key of twenty-two b", "v", -1, -1},
        KindCase{"abcdefg:", MpdLineMalformed, "abcdefg", "", -1, -1},
        KindCase{"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9: umlauts", MpdLinePair,
                 "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9", "umlauts", -1, -1},
        KindCase{"no colon in all these bytes", MpdLineNoColon, nullptr, "", -1, -1},
        KindCase{"ACK [50@0] {play} song doesn't exist", MpdLineAck, nullptr, "", 50, 0},
        KindCase{"ACK [2@3] {add} wrong number of arguments", MpdLineAck, nullptr, "", 2, 3},
        KindCase{"ACK [50] {play} no index", MpdLineAck, nullptr, "", -1, -1},
        KindCase{"ACK [2@x] {x} broken index", MpdLineAck, nullptr, "", 2, -1},
        KindCase{"ACK no brackets", MpdLineAck, nullptr, "", -1, -1},
        KindCase{"ACKNOWLEDGED: yes", MpdLineAck, nullptr, "", -1, -1},
        KindCase{"AC", MpdLineNoColon, nullptr, "", -1, -1}));

// A record that only holds bytes, as receives would have left them.
class BufferTest : public ::testing::Test
{
protected:
    void SetUp() override { conn = (MpdConnection *)calloc(1, sizeof(MpdConnection)); }
    void TearDown() override { free(conn); }

    // What one receive does to the buffer.
    void arrive(const std::string &bytes)
    {
        memcpy(conn->readBuffer + conn->bufferFill, bytes.data(), bytes.size());
        conn->bufferFill += (int)bytes.size();
        conn->readBuffer[conn->bufferFill] = '\0';
    }

    // Cuts the next line; its text, or "(none)".
    std::string cut()
    {
        MpdLine line;
        if (!mpdCutLine(conn, &searchFrom, &line))
            return "(none)";
        searchFrom = conn->bufferStart;
        return line.text;
    }

    MpdConnection *conn = nullptr;
    int searchFrom = 0;
};

TEST_F(BufferTest, CutsLinesAsTheirBytesArrive)
{
    EXPECT_EQ(cut(), "(none)");
    arrive("volume: 5\nsta");
    EXPECT_EQ(cut(), "volume");
    EXPECT_EQ(cut(), "(none)");
    // The next search starts at the bytes still to come.
    EXPECT_EQ(searchFrom, conn->bufferFill);
    arrive("te: pl");
    EXPECT_EQ(cut(), "(none)");
    arrive("ay\nOK\n");
    EXPECT_EQ(cut(), "state");
    EXPECT_EQ(cut(), "OK");
    EXPECT_EQ(cut(), "(none)");
    EXPECT_EQ(conn->bufferStart, conn->bufferFill);
}

TEST_F(BufferTest, AFullBufferMovesItsUnreadBytesToTheFront)
{
    std::string first = "a: b\n";
    std::string rest(MpdBufferSize - first.size(), 'x');
    arrive(first + rest);
    EXPECT_EQ(cut(), "a");
    EXPECT_EQ(cut(), "(none)");
    EXPECT_EQ(mpdMakeRoom(conn, &searchFrom), (int)first.size());
    EXPECT_EQ(conn->bufferStart, 0);
    EXPECT_EQ(conn->bufferFill, (int)rest.size());
    EXPECT_EQ(searchFrom, conn->bufferFill);
    EXPECT_EQ(conn->readBuffer[conn->bufferFill], '\0');
    arrive("\n");
    EXPECT_EQ(cut(), rest);
}

TEST_F(BufferTest, RoomIsLeftAloneUntilTheBufferIsFull)
{
    arrive("a: b\nc: d");
    EXPECT_EQ(cut(), "a");
    EXPECT_EQ(mpdMakeRoom(conn, &searchFrom), MpdBufferSize - conn->bufferFill);
    EXPECT_EQ(conn->bufferStart, 5);
}

TEST_F(BufferTest, OneLineFillingTheWholeBufferLeavesNoRoom)
{
    arrive(std::string(MpdBufferSize, 'x'));
    EXPECT_EQ(cut(), "(none)");
    EXPECT_EQ(mpdMakeRoom(conn, &searchFrom), 0);
    EXPECT_EQ(conn->bufferFill, MpdBufferSize);
}

} // namespace
