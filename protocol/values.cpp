// Iterators over the values of one key in an answer, and the audio-output reader.
#include "protocol/builders.h"
#include "protocol/internal.h"

#include <cstdlib>
#include <cstring>

struct MpdOutputBuilder {
    MpdOutput *output; // null until a pair comes
    bool stopped;
};

namespace
{

MpdOutput *newOutput()
{
    MpdOutput *output = (MpdOutput *)malloc(sizeof(MpdOutput));
    output->id = -10;
    output->name = nullptr;
    output->enabled = 0;
    output->plugin = nullptr;
    return output;
}

// Takes one pair into the output. Returns true, taking nothing, when the pair starts the
// next output: a second id.
bool takeOutputPair(MpdOutput *output, const char *key, const char *value)
{
    if (strcmp(key, "outputid") == 0) {
        if (output->id >= 0)
            return true;
        output->id = mpdParseInt(value);
    } else if (strcmp(key, "outputname") == 0) {
        free(output->name);
        output->name = strdup(value);
    } else if (strcmp(key, "outputenabled") == 0) {
        output->enabled = mpdParseInt(value);
    } else if (strcmp(key, "plugin") == 0) {
        free(output->plugin);
        output->plugin = strdup(value);
    }
    return false;
}

} // namespace

const char *mpdTagKey(int tagKind)
{
    // Compared without sign, so a negative kind is refused too; Any names no key.
    if ((unsigned int)tagKind > (unsigned int)MpdTagFilename)
        return nullptr;
    if (tagKind == MpdTagFilename)
        return "file";
    return mpdTagNames[tagKind];
}

bool mpdValueKeyMatches(const char *key, const char *wanted)
{
    return strcmp(key, wanted) == 0;
}

void mpdValuePickerInit(MpdValuePicker *picker, const char *key)
{
    picker->key = key;
    picker->stopped = false;
}

char *mpdValuePickerItem(MpdValuePicker *picker, const MpdItem *item)
{
    if (item->kind == MpdItemPair) {
        if (picker->stopped || !mpdValueKeyMatches(item->key, picker->key))
            return nullptr;
        return strdup(item->value);
    }
    // A read that gives no pair ends mpdNextValue's iteration.
    picker->stopped = true;
    return nullptr;
}

MpdOutputBuilder *mpdOutputBuilderNew(void)
{
    MpdOutputBuilder *builder = (MpdOutputBuilder *)malloc(sizeof(MpdOutputBuilder));
    builder->output = nullptr;
    builder->stopped = false;
    return builder;
}

void mpdOutputBuilderFree(MpdOutputBuilder *builder)
{
    if (builder == nullptr)
        return;
    mpdReleaseOutput(builder->output);
    free(builder);
}

MpdOutput *mpdOutputBuilderPair(MpdOutputBuilder *builder, const char *key, const char *value)
{
    if (builder->stopped)
        return nullptr;
    if (builder->output == nullptr)
        builder->output = newOutput();
    if (!takeOutputPair(builder->output, key, value))
        return nullptr;
    MpdOutput *finished = builder->output;
    builder->output = newOutput();
    takeOutputPair(builder->output, key, value);
    return finished;
}

MpdOutput *mpdOutputBuilderItem(MpdOutputBuilder *builder, const MpdItem *item)
{
    if (item->kind == MpdItemPair)
        return mpdOutputBuilderPair(builder, item->key, item->value);
    if (builder->stopped)
        return nullptr;
    // As for entities: no output in progress ends the blocking iteration.
    MpdOutput *finished = builder->output;
    builder->output = nullptr;
    if (finished == nullptr)
        builder->stopped = true;
    return finished;
}

MpdOutput *mpdOutputBuilderEnd(MpdOutputBuilder *builder)
{
    MpdOutput *finished = builder->output;
    builder->output = nullptr;
    return finished;
}

char *mpdNextValue(MpdConnection *conn, const char *key)
{
    if (mpdAnswerFinished(conn))
        return nullptr;
    // Always read first: a pair current on entry was returned by the previous call.
    mpdReadElement(conn);
    while (conn->currentPair != nullptr) {
        if (mpdValueKeyMatches(conn->currentPair->key, key))
            return strdup(conn->currentPair->value);
        mpdReadElement(conn);
    }
    return nullptr;
}

char *mpdNextTag(MpdConnection *conn, int tagKind)
{
    const char *key = mpdTagKey(tagKind);
    return key != nullptr ? mpdNextValue(conn, key) : nullptr;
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

    MpdOutput *output = newOutput();
    for (;;) {
        const MpdPair *pair = conn->currentPair;
        // A second id starts the next output; it stays current for the next call.
        if (takeOutputPair(output, pair->key, pair->value))
            return output;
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
    free(output->plugin);
    free(output);
}
