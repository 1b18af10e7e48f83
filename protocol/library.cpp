// The senders of the library's commands: search, find and findadd by tags, quiet adds, the
// stored playlists' list. They only write; the caller reads each answer.
#include "protocol/internal.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{

// The longest tag name of mpdTagNames ("Performer", "Composer", "Filename") and its NUL.
enum { TagWordSize = 16 };

// The tag's word on the wire: its name with the first letter lower-cased. False, with the
// error set, for a kind outside the table (compared without sign, as the builder does).
bool tagWord(MpdConnection *conn, int tagKind, char word[TagWordSize])
{
    if ((unsigned int)tagKind > (unsigned int)MpdTagAny) {
        mpdSetError(conn, MpdErrGeneral, "invalid type specified");
        return false;
    }
    const char *name = mpdTagNames[tagKind];
    size_t length = strlen(name);
    if (length >= TagWordSize)
        length = TagWordSize - 1;
    memcpy(word, name, length);
    word[length] = '\0';
    word[0] = (char)tolower((unsigned char)word[0]);
    return true;
}

// "WORD "TAG" "VALUE"" with one or two terms, every text escaped. Every argument is checked
// before anything is formatted, so that a refused one leaves nothing half-sent.
void sendTerms(MpdConnection *conn, const char *command, int tagKind, const char *value,
               int secondKind, const char *secondValue)
{
    char first[TagWordSize];
    char second[TagWordSize];
    if (!tagWord(conn, tagKind, first))
        return;
    if (secondValue != nullptr && !tagWord(conn, secondKind, second))
        return;
    if (value == nullptr) {
        mpdSetError(conn, MpdErrGeneral, "no name specified");
        return;
    }
    if (mpdRefuseLineFeed(conn, value) || mpdRefuseLineFeed(conn, secondValue))
        return;
    char *escaped = mpdQuoteArg(value);
    char *line;
    if (secondValue == nullptr) {
        line = mpdFormatLine("%s \"%s\" \"%s\"\n", command, first, escaped);
    } else {
        char *escapedSecond = mpdQuoteArg(secondValue);
        line = mpdFormatLine("%s \"%s\" \"%s\" \"%s\" \"%s\"\n", command, first, escaped, second,
                             escapedSecond);
        free(escapedSecond);
    }
    mpdSendCommand(conn, line);
    free(line);
    free(escaped);
}

// mpdEscapeArg, which also refuses a missing text instead of reading through a null.
char *escapeText(MpdConnection *conn, const char *text)
{
    if (text == nullptr) {
        mpdSetError(conn, MpdErrGeneral, "no name specified");
        return nullptr;
    }
    return mpdEscapeArg(conn, text);
}

} // namespace

void mpdSendSearchAny(MpdConnection *conn, const char *words)
{
    char *escaped = escapeText(conn, words);
    if (escaped == nullptr)
        return;
    // The old form with an unquoted tag word: servers that refuse filter expressions take it.
    char *line = mpdFormatLine("search any \"%s\"\n", escaped);
    mpdSendCommand(conn, line);
    free(line);
    free(escaped);
}

void mpdSendFindTerms(MpdConnection *conn, int tagKind, const char *value, int secondKind,
                      const char *secondValue)
{
    sendTerms(conn, "find", tagKind, value, secondKind, secondValue);
}

void mpdSendFindAdd(MpdConnection *conn, int tagKind, const char *value, int secondKind,
                    const char *secondValue)
{
    sendTerms(conn, "findadd", tagKind, value, secondKind, secondValue);
}

void mpdSendAddQuiet(MpdConnection *conn, const char *path)
{
    char *escaped = escapeText(conn, path);
    if (escaped == nullptr)
        return;
    char *line = mpdFormatLine("add \"%s\"\n", escaped);
    mpdSendCommand(conn, line);
    free(line);
    free(escaped);
}

void mpdSendAddIdAt(MpdConnection *conn, const char *path, int pos)
{
    char *escaped = escapeText(conn, path);
    if (escaped == nullptr)
        return;
    char *line = pos < 0 ? mpdFormatLine("addid \"%s\"\n", escaped)
                         : mpdFormatLine("addid \"%s\" \"%i\"\n", escaped, pos);
    mpdSendCommand(conn, line);
    free(line);
    free(escaped);
}

void mpdSendListPlaylists(MpdConnection *conn)
{
    mpdSendCommand(conn, "listplaylists\n");
}
