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

// Starts a request with its command word, unless one is already being built.
void beginRequest(MpdConnection *conn, const char *word)
{
    if (conn->searchRequest != nullptr) {
        mpdSetError(conn, MpdErrGeneral, "search already in progress");
        return;
    }
    conn->searchRequest = strdup(word);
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
    if (mpdRefuseLineFeed(conn, filter))
        return;

    char *escaped = nullptr;
    char *line;
    if (filter != nullptr) {
        escaped = mpdQuoteArg(filter);
        size_t size = strlen(tableText) + strlen(escaped) + 10;
        line = (char *)malloc(size);
        snprintf(line, size, "list %s \"%s\"\n", tableText, escaped);
    } else {
        size_t size = strlen(tableText) + 7;
        line = (char *)malloc(size);
        snprintf(line, size, "list %s\n", tableText);
    }
    // The line is echoed with its own line feed, so an empty line follows it.
    puts(line);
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
    if (conn->searchRequest != nullptr) {
        mpdSetError(conn, MpdErrGeneral, "search already in progress");
        return;
    }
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
    printf("%i, %i\n", tagKind, (int)MpdTagKindCount);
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
    puts(before);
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
    // Refused as a whole: a refused term would otherwise leave a bare command word to send.
    if (mpdRefuseLineFeed(conn, value))
        return;
    mpdBeginSearch(conn, 0);
    mpdAddSearchTerm(conn, tagKind, value);
    mpdSubmitSearch(conn);
}

void mpdSendFind(MpdConnection *conn, int tagKind, const char *value)
{
    // Refused as a whole: a refused term would otherwise leave a bare command word to send.
    if (mpdRefuseLineFeed(conn, value))
        return;
    mpdBeginSearch(conn, 1);
    mpdAddSearchTerm(conn, tagKind, value);
    mpdSubmitSearch(conn);
}
