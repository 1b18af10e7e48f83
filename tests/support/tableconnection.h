// A test fixture: a connection to a fake server that answers every command from its table.
#ifndef KORVO_TESTS_TABLECONNECTION_H
#define KORVO_TESTS_TABLECONNECTION_H

#include <gtest/gtest.h>

#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"

class TableConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.greet().serveTable();
        server.start();
        conn = mpdOpen("127.0.0.1", server.port(), 1.0f);
        ASSERT_EQ(conn->error, 0) << conn->errorText;
    }
    void TearDown() override { mpdClose(conn); }

    FakeServer server;
    MpdConnection *conn = nullptr;
};

#endif
