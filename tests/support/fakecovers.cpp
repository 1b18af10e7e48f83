/*
 * Plays the cover side of an MPD server: one command line goes in, the bytes of one reply come
 * out. The line is split into command, URI and offset, the picture is looked up, first among those
 * held in memory and then in the files of a folder, and one chunk is cut from it at the offset.
 * One mutex guards pictures, settings and count, because a test may change them while a server
 * thread answers.
 */
#include "tests/support/fakecovers.h"

#include <cstdio>
#include <fstream>
#include <sstream>

std::string FakeCovers::chunk(const std::string &picture, size_t offset, size_t chunkSize,
                              const std::string &type)
{
    // substr throws when it starts past the end, so a larger offset is pulled back to the size.
    // With 10000 bytes and chunks of 8192, offset 0 gives 8192 bytes, offset 8192 gives 1808, and
    // 10000 or more gives "binary: 0".
    const size_t start = offset < picture.size() ? offset : picture.size();
    const std::string bytes = picture.substr(start, chunkSize);
    std::string reply = "size: " + std::to_string(picture.size()) + "\n";
    if (!type.empty())
        reply += "type: " + type + "\n";
    reply += "binary: " + std::to_string(bytes.size()) + "\n" + bytes + "\nOK\n";
    return reply;
}

// One double-quoted argument at `at`, unescaped; false when there is none.
static bool quoted(const std::string &line, size_t &at, std::string *text)
{
    while (at < line.size() && line[at] == ' ')
        at++;
    if (at >= line.size() || line[at] != '"')
        return false;
    text->clear();
    for (at++; at < line.size(); at++) {
        // A backslash gives way to the character after it, so an escaped quote does not end the
        // argument.
        if (line[at] == '\\' && at + 1 < line.size()) {
            *text += line[++at];
        } else if (line[at] == '"') {
            // Leaves `at` behind the closing quote, where the next call looks for the following
            // argument.
            at++;
            return true;
        } else {
            *text += line[at];
        }
    }
    return false;
}

bool FakeCovers::parse(const std::string &line, std::string *command, std::string *uri,
                       size_t *offset)
{
    const size_t space = line.find(' ');
    *command = line.substr(0, space);
    if (space == std::string::npos || (*command != "readpicture" && *command != "albumart"))
        return false;
    size_t at = space;
    std::string number;
    if (!quoted(line, at, uri) || !quoted(line, at, &number) || number.empty() ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *offset = std::stoull(number);
    return true;
}

std::string FakeCovers::folderOf(const std::string &uri)
{
    // "a/b/c.mp3" gives "a/b", and "c.mp3" gives "", the key for songs outside any folder.
    const size_t slash = uri.rfind('/');
    return slash == std::string::npos ? std::string() : uri.substr(0, slash);
}

void FakeCovers::setPicture(const std::string &uri, const std::string &picture)
{
    std::lock_guard<std::mutex> lock(mutex);
    pictures[uri] = picture;
}

void FakeCovers::setAlbumArt(const std::string &folder, const std::string &picture)
{
    std::lock_guard<std::mutex> lock(mutex);
    albumArt[folder] = picture;
}

void FakeCovers::setFolder(const std::string &path)
{
    std::lock_guard<std::mutex> lock(mutex);
    folder = path;
}

void FakeCovers::setChunkSize(size_t size)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Chunks of no bytes would never bring a client to the end of a picture, so 0 becomes 1.
    chunkSize = size == 0 ? 1 : size;
}

void FakeCovers::setKnown(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    known = on;
}

int FakeCovers::answered() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return count;
}

static bool readFile(const std::string &path, std::string *bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream all;
    all << file.rdbuf();
    *bytes = all.str();
    // An empty file counts as none, which lets find() go on from an empty cover.png to cover.jpg.
    return !bytes->empty();
}

// The caller must hold the mutex; it is not recursive, so this must not lock it again.
bool FakeCovers::find(const std::string &command, const std::string &uri,
                      std::string *picture) const
{
    const bool embedded = command == "readpicture";
    const std::map<std::string, std::string> &held = embedded ? pictures : albumArt;
    auto found = held.find(embedded ? uri : folderOf(uri));
    if (found != held.end()) {
        *picture = found->second;
        return true;
    }
    // No path may leave the folder.
    if (folder.empty() || uri.find("..") != std::string::npos)
        return false;
    if (embedded)
        return readFile(folder + "/" + uri, picture);
    const std::string dir = folder + "/" + folderOf(uri);
    return readFile(dir + "/cover.png", picture) || readFile(dir + "/cover.jpg", picture);
}

bool FakeCovers::answer(const std::string &line, std::string *reply) const
{
    std::string command;
    std::string uri;
    size_t offset = 0;
    if (!parse(line, &command, &uri, &offset)) {
        // A cover command that does not parse is refused, as MPD refuses bad arguments.
        const std::string word = line.substr(0, line.find(' '));
        if (word != "readpicture" && word != "albumart")
            return false;
        *reply = "ACK [2@0] {" + word + "} wrong arguments\n";
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Refusals as unknown and songs without a picture count too; the malformed commands refused
    // above do not.
    count++;
    if (!known) {
        *reply = "ACK [5@0] {} unknown command \"" + command + "\"\n";
        return true;
    }
    std::string picture;
    if (!find(command, uri, &picture)) {
        *reply = command == "readpicture" ? "OK\n" : "ACK [50@0] {albumart} No file exists\n";
        return true;
    }
    // readpicture names the picture's type, as MPD does where it knows it.
    std::string type;
    // The first bytes of the whole picture decide, not those of the chunk, so each chunk of one
    // picture names the same type.
    if (command == "readpicture" && picture.compare(0, 4, "\x89PNG") == 0)
        type = "image/png";
    else if (command == "readpicture" && picture.compare(0, 2, "\xff\xd8") == 0)
        type = "image/jpeg";
    *reply = chunk(picture, offset, chunkSize, type);
    return true;
}

std::string FakeCovers::answerOrOk(const std::string &line) const
{
    std::string reply;
    return answer(line, &reply) ? reply : std::string("OK\n");
}
