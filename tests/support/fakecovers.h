// Cover answers for the fake server: readpicture and albumart from pictures held by song and
// by folder, in binary chunks from the asked offset, as MPD sends them.
#ifndef KORVO_TESTS_FAKECOVERS_H
#define KORVO_TESTS_FAKECOVERS_H

#include <map>
#include <mutex>
#include <string>

class FakeCovers
{
public:
    // MPD's default chunk size.
    static const size_t defaultChunkSize = 8192;

    // The answer to one chunk of a picture: "size: TOTAL", a "type:" line when one is given,
    // "binary: N", the N bytes from the offset, a line feed and "OK".
    static std::string chunk(const std::string &picture, size_t offset, size_t chunkSize,
                             const std::string &type = std::string());
    // Splits `readpicture "URI" "OFFSET"` or `albumart "URI" "OFFSET"` into its parts,
    // undoing the quoting; false for any other line.
    static bool parse(const std::string &line, std::string *command, std::string *uri,
                      size_t *offset);
    // The folder of a song, as albumart looks for its cover: the URI up to its last slash.
    static std::string folderOf(const std::string &uri);

    // The picture inside the song file, which readpicture answers.
    void setPicture(const std::string &uri, const std::string &picture);
    // The cover file of a folder, which albumart answers for each song in it.
    void setAlbumArt(const std::string &folder, const std::string &picture);
    // Pictures are read from files instead: readpicture "URI" answers the file
    // FOLDER/URI itself, and albumart the file cover.png (or cover.jpg) in the song's
    // folder under FOLDER.
    void setFolder(const std::string &folder);
    void setChunkSize(size_t size);
    // When false the server knows neither command: both are refused with ACK 5.
    void setKnown(bool known);

    // The reply to a cover command, or false when the line is no cover command. A song
    // without a picture gets a plain "OK" from readpicture and ACK 50 from albumart, as MPD
    // answers. Safe to call from the server's thread while the test changes the pictures.
    bool answer(const std::string &line, std::string *reply) const;
    // The same for a side connection that serves only covers: any other line gets "OK".
    std::string answerOrOk(const std::string &line) const;
    // Cover commands answered so far.
    int answered() const;

private:
    bool find(const std::string &command, const std::string &uri, std::string *picture) const;

    mutable std::mutex mutex;
    std::map<std::string, std::string> pictures;
    std::map<std::string, std::string> albumArt;
    std::string folder;
    size_t chunkSize = defaultChunkSize;
    bool known = true;
    mutable int count = 0;
};

#endif
