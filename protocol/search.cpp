// The list sender and the builder of search, find, count and tag-list requests.
#include "protocol/internal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Tag kinds are compared without sign, so that a negative kind counts as out of range.
bool validTagKind(int tagKind)
{
    return (unsigned int)tagKind <= (unsigned int)MpdTagAny;
}

char lowerFirst(const char *name)
{
    return (char)tolower((unsigned char)name[0]);
}

// Refuses to begin a request while another is being built; true when refused.
bool requestInProgress(MpdConnection *conn)
{
    if (conn->searchRequest == nullptr)
        return false;
    mpdSetError(conn, MpdErrGeneral, "search already in progress");
    return true;
}

// Starts a request with its command word, unless one is already being built.
void beginRequest(MpdConnection *conn, const char *word)
{
    if (!requestInProgress(conn))
        conn->searchRequest = strdup(word);
}

// A request of one term: begin, the term, submit. The steps run whatever the one before
// left in the error, so that a request already being built takes the term and is sent.
void sendOneTerm(MpdConnection *conn, int exact, int tagKind, const char *value)
{
    // Refused as a whole: a refused term would otherwise leave a bare command word to send.
    if (mpdRefuseLineFeed(conn, value))
        return;
    mpdBeginSearch(conn, exact);
    mpdAddSearchTerm(conn, tagKind, value);
    mpdSubmitSearch(conn);
}

} // namespace

void mpdSendList(MpdConnection *conn, int table, const char *filter)
{
    const char *tableText;
    if (table == MpdListArtists)
        tableText = "artist";
    else if (table == MpdListAlbums)
        tableText = "album";
    else if (table == MpdListAlbumTitles)
        tableText = "title album";
    else {
        mpdSetError(conn, MpdErrGeneral, "unknown table for list");
        return;
    }
    char *line;
    char *escaped = nullptr;
    if (filter != nullptr) {
        escaped = mpdEscapeArg(conn, filter);
        if (escaped == nullptr)
            return;
        line = mpdFormatLine("list %s \"%s\"\n", tableText, escaped);
    } else {
        line = mpdFormatLine("list %s\n", tableText);
    }
    // The line is echoed with its own line feed, so an empty line follows it.
    mpdEcho(conn, "%s\n", line);
    mpdSendCommand(conn, line);
    free(line);
    free(escaped);
}

void mpdBeginSearch(MpdConnection *conn, int exact)
{
    beginRequest(conn, exact ? "find" : "search");
}

void mpdBeginPlaylistSearch(MpdConnection *conn, int exact)
{
    beginRequest(conn, exact ? "playlistfind" : "playlistsearch");
}

void mpdBeginCount(MpdConnection *conn)
{
    beginRequest(conn, "count");
}

void mpdBeginTagList(MpdConnection *conn, int tagKind)
{
    if (requestInProgress(conn))
        return;
    if (!validTagKind(tagKind)) {
        mpdSetError(conn, MpdErrGeneral, "invalid type specified");
        return;
    }
    const char *name = mpdTagNames[tagKind];
    size_t size = strlen(name) + 6;
    conn->searchRequest = (char *)malloc(size);
    snprintf(conn->searchRequest, size, "list %c%s", lowerFirst(name), name + 1);
}

void mpdAddSearchTerm(MpdConnection *conn, int tagKind, const char *value)
{
    if (conn->searchRequest == nullptr) {
        mpdSetError(conn, MpdErrGeneral, "no search in progress");
        return;
    }
    // Refused before anything is printed; the request stays as it was.
    if (mpdRefuseLineFeed(conn, value))
        return;
    mpdEcho(conn, "%i, %i\n", tagKind, (int)MpdTagKindCount);
    if (!validTagKind(tagKind)) {
        mpdSetError(conn, MpdErrGeneral, "invalid type specified");
        return;
    }
    if (value == nullptr) {
        mpdSetError(conn, MpdErrGeneral, "no name specified");
        return;
    }

    char *before = conn->searchRequest;
    const char *name = mpdTagNames[tagKind];
    char *escaped = mpdQuoteArg(value);
    size_t size = strlen(before) + strlen(name) + strlen(escaped) + 5;
    char *request = (char *)malloc(size);
    snprintf(request, size, "%s %c%s \"%s\"", before, lowerFirst(name), name + 1, escaped);
    conn->searchRequest = request;
    mpdEcho(conn, "%s\n", before);
    free(before);
    free(escaped);
}

void mpdSubmitSearch(MpdConnection *conn)
{
    if (conn->searchRequest == nullptr) {
        mpdSetError(conn, MpdErrGeneral, "no search in progress");
        return;
    }
    size_t length = strlen(conn->searchRequest);
    char *line = (char *)realloc(conn->searchRequest, length + 2);
    line[length] = '\n';
    line[length + 1] = '\0';
    // The request is finished with, whether or not it could be sent.
    conn->searchRequest = nullptr;
    mpdSendCommand(conn, line);
    free(line);
}

void mpdSendSearch(MpdConnection *conn, int tagKind, const char *value)
{
    sendOneTerm(conn, 0, tagKind, value);
}

void mpdSendFind(MpdConnection *conn, int tagKind, const char *value)
{
    sendOneTerm(conn, 1, tagKind, value);
}
