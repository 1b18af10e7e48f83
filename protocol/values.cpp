// Iterators over the values of one key in an answer, and the audio-output reader.
#include "protocol/internal.h"

#include <cstdlib>
#include <cstring>

char *mpdNextValue(MpdConnection *conn, const char *key)
{
    if (mpdAnswerFinished(conn))
        return nullptr;
    // Always read first: a pair current on entry was returned by the previous call.
    mpdReadElement(conn);
    while (conn->currentPair != nullptr) {
        if (strcmp(conn->currentPair->key, key) == 0)
            return strdup(conn->currentPair->value);
        mpdReadElement(conn);
    }
    return nullptr;
}

char *mpdNextTag(MpdConnection *conn, int tagKind)
{
    // Compared without sign, so a negative kind is refused too; Any names no key.
    if ((unsigned int)tagKind > (unsigned int)MpdTagFilename)
        return nullptr;
    if (tagKind == MpdTagFilename)
        return mpdNextValue(conn, "file");
    return mpdNextValue(conn, mpdTagNames[tagKind]);
}

char *mpdNextArtist(MpdConnection *conn)
{
    return mpdNextValue(conn, "Artist");
}

char *mpdNextAlbum(MpdConnection *conn)
{
    return mpdNextValue(conn, "Album");
}

char *mpdNextTitle(MpdConnection *conn)
{
    return mpdNextValue(conn, "Title");
}

char *mpdNextCommand(MpdConnection *conn)
{
    return mpdNextValue(conn, "command");
}

char *mpdNextHandler(MpdConnection *conn)
{
    return mpdNextValue(conn, "handler");
}

char *mpdNextTagType(MpdConnection *conn)
{
    return mpdNextValue(conn, "tagtype");
}

int mpdReadUpdateId(MpdConnection *conn)
{
    char *value = mpdNextValue(conn, "updating_db");
    if (value == nullptr)
        return 0;
    int id = mpdParseInt(value);
    free(value);
    return id;
}

MpdOutput *mpdNextOutput(MpdConnection *conn)
{
    if (mpdAnswerFinished(conn) || conn->error != 0)
        return nullptr;
    if (conn->currentPair == nullptr) {
        mpdReadElement(conn);
        // An answer without any output has nothing to describe: a record that names no
        // output would only be mistaken for one.
        if (conn->currentPair == nullptr)
            return nullptr;
    }

    MpdOutput *output = (MpdOutput *)malloc(sizeof(MpdOutput));
    output->id = -10;
    output->name = nullptr;
    output->enabled = 0;
    for (;;) {
        const MpdPair *pair = conn->currentPair;
        if (strcmp(pair->key, "outputid") == 0) {
            // A second id starts the next output; it stays current for the next call.
            if (output->id >= 0)
                return output;
            output->id = mpdParseInt(pair->value);
        } else if (strcmp(pair->key, "outputname") == 0) {
            free(output->name);
            output->name = strdup(pair->value);
        } else if (strcmp(pair->key, "outputenabled") == 0) {
            output->enabled = mpdParseInt(pair->value);
        }
        mpdReadElement(conn);
        if (conn->error != 0) {
            mpdReleaseOutput(output);
            return nullptr;
        }
        if (conn->currentPair == nullptr)
            return output;
    }
}

void mpdReleaseOutput(MpdOutput *output)
{
    if (output == nullptr)
        return;
    free(output->name);
    free(output);
}
