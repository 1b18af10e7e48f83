// libFuzzer entry: arbitrary server bytes, cut at arbitrary points, through every reader,
// over a real socket. The input form is described in fuzz/input.h.
// The first letter "O" opens the connection with mpdOpen on a loopback listener, so that
// the greeting wait itself reads the pieces; otherwise the record is built as mpdOpen
// builds it, on a socket pair, and the greeting line goes to mpdParseGreeting.
// Every other letter is one exchange (see runOperation). After each one the record's
// invariants are checked; a broken invariant aborts, which the fuzzer reports.
#include "fuzz/feeder.h"
#include "fuzz/input.h"
#include "fuzz/operations.h"
#include "protocol/mpd.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

const float ioTimeout = 0.01f;

// The listener for inputs that go through mpdOpen, made once for the whole run.
int loopbackListener(int *port)
{
    static int fd = -1;
    static int listenPort = 0;
    if (fd < 0) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr *)&address, sizeof address);
        listen(fd, 16);
        socklen_t length = sizeof address;
        getsockname(fd, (sockaddr *)&address, &length);
        listenPort = ntohs(address.sin_port);
    }
    *port = listenPort;
    return fd;
}

// Opens through mpdOpen: the feeder accepts the connection and plays every piece.
MpdConnection *openThroughListener(Feeder &feeder)
{
    int port = 0;
    feeder.acceptFrom(loopbackListener(&port));
    feeder.start();
    return mpdOpen("127.0.0.1", port, ioTimeout);
}

// Builds the record as mpdOpen leaves it once the greeting line has been received: the
// greeting is parsed, and the rest of the piece that held its line feed stays at the
// front of the buffer. Those pieces are taken out of `pieces`; the rest are the feeder's.
// Null when the greeting line would not have arrived (no line feed within the buffer).
MpdConnection *openOnPair(std::vector<std::string> &pieces, int *feederFd)
{
    size_t first = 0;
    size_t lineEnd = std::string::npos;
    size_t received = 0;
    for (; first < pieces.size(); first++) {
        lineEnd = pieces[first].find('\n');
        if (lineEnd != std::string::npos)
            break;
        received += pieces[first].size();
    }
    if (lineEnd == std::string::npos || received + lineEnd >= MpdBufferSize)
        return nullptr;

    // One receive takes at most what the buffer has room for; the rest waits in the socket.
    std::string greeting;
    for (size_t i = 0; i < first; i++)
        greeting += pieces[i];
    greeting += pieces[first].substr(0, lineEnd);
    size_t room = MpdBufferSize - received - (lineEnd + 1);
    std::string rest = pieces[first].substr(lineEnd + 1, room);
    std::string unread = pieces[first].size() > lineEnd + 1 + room
                             ? pieces[first].substr(lineEnd + 1 + room)
                             : std::string();
    pieces.erase(pieces.begin(), pieces.begin() + (long)first + 1);
    if (!unread.empty())
        pieces.insert(pieces.begin(), unread);

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        abort();
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL, 0) | O_NONBLOCK);
    *feederFd = ends[1];

    MpdConnection *conn = (MpdConnection *)calloc(1, sizeof(MpdConnection));
    conn->socketFd = ends[0];
    conn->currentPair = nullptr;
    conn->searchRequest = nullptr;
    mpdSetTimeout(conn, ioTimeout);
    memcpy(conn->readBuffer, rest.data(), rest.size());
    conn->bufferFill = (int)rest.size();
    conn->readBuffer[conn->bufferFill] = '\0';
    if (mpdParseGreeting(conn, "fuzz", 6600, greeting.c_str()) == 0)
        conn->responseDone = 1;
    return conn;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input;
    if (!splitInput(data, size, &input))
        return 0;
    std::string operations = input.operations;
    std::vector<std::string> pieces = cutIntoPieces(input);
    bool closeAtEnd = !(input.control & 0x80);
    MpdConnection *conn;
    std::unique_ptr<Feeder> feeder;
    if (!operations.empty() && operations[0] == 'O') {
        operations.erase(0, 1);
        feeder.reset(new Feeder(pieces, closeAtEnd));
        conn = openThroughListener(*feeder);
    } else {
        int feederFd = -1;
        conn = openOnPair(pieces, &feederFd);
        if (conn == nullptr)
            return 0;
        feeder.reset(new Feeder(pieces, closeAtEnd));
        feeder->usePair(feederFd, conn->socketFd);
        feeder->start();
    }
    checkConnection(conn);

    for (char operation : operations) {
        runOperation(conn, operation);
        checkConnection(conn);
        // The stream is out of step: every later command is refused without a wait.
        if (conn->outOfStep != nullptr)
            break;
    }

    // The feeder watches the client's descriptor, so it stops before the record closes.
    feeder->stop();
    mpdClose(conn);
    return 0;
}
