// A test fixture: a fake server with a small song library, a queue and stored playlists that
// answers the library's commands as MPD does, and a session connected to it.
#ifndef KORVO_TESTS_APP_LIBRARYSERVER_H
#define KORVO_TESTS_APP_LIBRARYSERVER_H

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "controller/session/session.h"
#include "protocol/mpd.h"
#include "tests/app/eventloop.h"
#include "tests/support/parallelserver.h"

// Plays an MPD server whose library, queue and playlists live in memory, and connects a real
// Session to it. Each line the server receives goes to LibraryModel::handle(), which either
// gathers it into that connection's command list or runs it at once, and returns the text to send
// back. All connections work on the same queue and playlists, so what one stores the other sees.
// The test reaches the same state through read() and set(), under the same lock. The fixture notes
// which connections were main ones, so that the lines sent on the main and the side connection can
// be checked apart.
struct LibrarySong {
    // The file is the song's key: the queue, the playlists and the `tags` map refer to a song by
    // it.
    std::string file, title, artist, album;
};

// A song's other tags, which the library browser reads; empty ones are not sent.
struct BrowserTags {
    std::string genre, date, track, disc;
    // Below 0 no Time line is sent; 0 is a length and is sent.
    int seconds = -1;
};

// The server's state. Every member is read and written under the mutex: the server's
// thread answers while the test looks.
class LibraryModel
{
public:
    struct Refusal {
        int code;
        std::string message;
    };

    // Their order counts: searches, folder listings and the adding of a folder all follow it.
    std::vector<LibrarySong> songs;
    // The other tags of songs, by file.
    std::map<std::string, BrowserTags> tags;
    // The cover files of folders, by folder, which albumart reads in chunks.
    std::map<std::string, std::string> covers;
    // The albumart requests answered so far.
    int albumArtRequests = 0;
    // The files in the queue and, in `queueIds`, their ids at the same positions. Whatever inserts
    // or removes in one has to do the same in the other, or playid and moveid would find the wrong
    // song.
    std::vector<std::string> queue;
    std::vector<int> queueIds;
    std::map<std::string, std::vector<std::string>> playlists;
    // A position in the queue, -1 for none. Commands that shift entries before it have to move it
    // along.
    int current = -1;
    bool playing = false;
    // The id the next queue entry gets. The commands only raise it, so an id is not given out
    // again after a delete or a clear.
    int nextId = 1;
    // Mopidy stores over an existing playlist; MPD refuses with ACK 56.
    bool overwritesOnSave = false;
    // An old server: addid takes no position.
    bool addIdWithoutPosition = false;
    // Commands (by their word) that the server refuses, with the error's number and message.
    std::map<std::string, Refusal> refusals;
    // The `listplaylist` requests answered so far.
    int listPlaylistRequests = 0;

    // One line received on the connection; each connection has its own command list.
    std::string handle(int connection, const std::string &line)
    {
        // Held for the whole line, and so for a whole command list: a test that looks in between
        // sees the state before the list or after it, not halfway.
        std::lock_guard<std::mutex> lock(mutex);
        const std::vector<std::string> words = split(line);
        const std::string command = words.empty() ? "" : words[0];
        CommandList &list = lists[connection];
        if (command == "command_list_begin" || command == "command_list_ok_begin") {
            list.open = true;
            list.ok = command == "command_list_ok_begin";
            list.listed.clear();
            return "";
        }
        // Within a list nothing is run or checked yet and nothing is sent; a bad command shows
        // only when the list ends.
        if (list.open && command != "command_list_end") {
            list.listed.push_back(words);
            return "";
        }
        if (command == "command_list_end") {
            list.open = false;
            std::string reply;
            for (size_t at = 0; at < list.listed.size(); at++) {
                std::string answer;
                // The first refusal ends the list. The answers before it still go out, then the
                // ACK line with this command's index and no final OK; what the earlier commands
                // changed stays changed. With the second of three refused, the ACK says @1 and the
                // third is not run.
                if (!run(list.listed[at], (int)at, answer))
                    return reply + answer;
                reply += answer;
                if (list.ok)
                    reply += "list_OK\n";
            }
            return reply + "OK\n";
        }
        std::string answer;
        if (run(words, 0, answer))
            answer += "OK\n";
        return answer;
    }

    // A copy of a member, taken under the mutex.
    template <typename T> T read(const T &member)
    {
        // The copy that is returned is made before the lock is released.
        std::lock_guard<std::mutex> lock(mutex);
        return member;
    }
    // Runs the change with the mutex held. The mutex cannot be locked twice by one thread, so the
    // change must use the members directly and call neither read() nor handle().
    void set(const std::function<void(LibraryModel &)> &change)
    {
        std::lock_guard<std::mutex> lock(mutex);
        change(*this);
    }

private:
    // Splits a line into words as MPD's quoting has it: within quotes a space belongs to the word
    // and a backslash takes the next character as it is. The line add "a \"b\".ogg" gives the two
    // words add and a "b".ogg. An empty pair of quotes gives an empty word, so an empty argument
    // keeps its place.
    static std::vector<std::string> split(const std::string &line)
    {
        std::vector<std::string> words;
        size_t at = 0;
        while (at < line.size()) {
            if (line[at] == ' ') {
                at++;
                continue;
            }
            std::string word;
            if (line[at] == '"') {
                for (at++; at < line.size() && line[at] != '"'; at++) {
                    if (line[at] == '\\' && at + 1 < line.size())
                        at++;
                    word += line[at];
                }
                // Steps over the closing quote. Without one, `at` ends up beyond the line, which
                // the outer loop's comparison takes as the end too.
                at++;
            } else {
                while (at < line.size() && line[at] != ' ')
                    word += line[at++];
            }
            words.push_back(word);
        }
        return words;
    }

    static std::string lower(std::string text)
    {
        // The unsigned char matters: tolower is undefined for the negative values that bytes of
        // UTF-8 text have where char is signed.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return (char)tolower(c); });
        return text;
    }

    std::string tagOf(const LibrarySong &song, const std::string &tag) const
    {
        const std::string name = lower(tag);
        if (name == "artist")
            return song.artist;
        if (name == "album")
            return song.album;
        if (name == "title")
            return song.title;
        if (name == "genre") {
            auto found = tags.find(song.file);
            return found == tags.end() ? std::string() : found->second.genre;
        }
        // Any other tag name is answered with the file, which makes "file" itself work as a
        // filter.
        return song.file;
    }

    std::string songLines(const LibrarySong &song) const
    {
        std::string lines = "file: " + song.file + "\n";
        if (!song.title.empty())
            lines += "Title: " + song.title + "\n";
        if (!song.artist.empty())
            lines += "Artist: " + song.artist + "\n";
        if (!song.album.empty())
            lines += "Album: " + song.album + "\n";
        auto found = tags.find(song.file);
        if (found == tags.end())
            return lines;
        const BrowserTags &more = found->second;
        if (!more.genre.empty())
            lines += "Genre: " + more.genre + "\n";
        if (!more.date.empty())
            lines += "Date: " + more.date + "\n";
        if (!more.track.empty())
            lines += "Track: " + more.track + "\n";
        if (!more.disc.empty())
            lines += "Disc: " + more.disc + "\n";
        if (more.seconds >= 0)
            lines += "Time: " + std::to_string(more.seconds) + "\n";
        return lines;
    }

    // Filter words come in pairs of tag and value from index 1 on, and a song has to satisfy all
    // of them: in find artist X album Y the pairs are words 1 and 2, then 3 and 4. Exact wants the
    // whole value with its case, otherwise a part in any case will do. Without a pair every song
    // matches. The results point into `songs`, so they hold only while that vector is unchanged.
    std::vector<const LibrarySong *> matching(const std::vector<std::string> &words, bool exact)
    {
        std::vector<const LibrarySong *> found;
        for (const LibrarySong &song : songs) {
            bool match = true;
            for (size_t at = 1; at + 1 < words.size(); at += 2) {
                const std::string &tag = words[at];
                const std::string &value = words[at + 1];
                if (exact) {
                    match = match && tagOf(song, tag) == value;
                } else if (lower(tag) == "any") {
                    // The line breaks keep a text from matching across the end of one field and
                    // the start of the next.
                    const std::string all = lower(song.file + "\n" + song.title + "\n" +
                                                  song.artist + "\n" + song.album);
                    match = match && all.find(lower(value)) != std::string::npos;
                } else {
                    match =
                        match && lower(tagOf(song, tag)).find(lower(value)) != std::string::npos;
                }
            }
            if (match)
                found.push_back(&song);
        }
        return found;
    }

    const LibrarySong *songOf(const std::string &file) const
    {
        for (const LibrarySong &song : songs)
            if (song.file == file)
                return &song;
        return nullptr;
    }

    // The values of a tag, in the order the songs give them, each once.
    std::string listLines(const std::vector<std::string> &words)
    {
        const std::string tag = words.size() > 1 ? lower(words[1]) : "";
        std::vector<std::string> seen;
        std::string lines;
        // matching() skips the first word as the command, so "list" is dropped and the tag takes
        // its place: list album artist X becomes album artist X, with artist and X as the first
        // pair.
        std::vector<std::string> filter(words.begin() + 1, words.end());
        for (const LibrarySong *song : matching(filter, true)) {
            const std::string value = tagOf(*song, tag);
            if (std::find(seen.begin(), seen.end(), value) != seen.end())
                continue;
            seen.push_back(value);
            const std::string key = tag == "artist" ? "Artist" : tag == "genre" ? "Genre" : "Album";
            lines += key + ": " + value + "\n";
        }
        return lines;
    }

    // The folders and songs right below the path.
    std::string folderLines(const std::string &path)
    {
        // The slash keeps a folder from matching others that begin with its name: "Rock" becomes
        // "Rock/", which "Rockabilly/a.ogg" does not start with. An empty path has no prefix and
        // gives the top level. A song's own path matches nothing, so the result is empty, by which
        // add tells a song from a folder.
        const std::string prefix = path.empty() ? "" : path + "/";
        std::vector<std::string> folders;
        std::string songLinesBelow;
        for (const LibrarySong &song : songs) {
            if (song.file.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::string rest = song.file.substr(prefix.size());
            const size_t slash = rest.find('/');
            if (slash == std::string::npos) {
                songLinesBelow += songLines(song);
                continue;
            }
            // For the path "A" and the song "A/B/C/x.ogg", the rest is "B/C/x.ogg" and the folder
            // listed is "A/B"; deeper levels are not shown.
            const std::string folder = prefix + rest.substr(0, slash);
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
        }
        std::string lines;
        for (const std::string &folder : folders)
            lines += "directory: " + folder + "\n";
        return lines + songLinesBelow;
    }

    bool known(const std::string &file) const
    {
        for (const LibrarySong &song : songs)
            if (song.file == file)
                return true;
        return false;
    }

    void append(const std::string &file, int pos = -1)
    {
        // The default -1 and a position beyond the end both mean the end of the queue.
        if (pos < 0 || pos > (int)queue.size())
            pos = (int)queue.size();
        queue.insert(queue.begin() + pos, file);
        queueIds.insert(queueIds.begin() + pos, nextId++);
        // An insertion at or before the current song pushes it back by one: with current 1,
        // inserting at 1 makes it 2. With no current song, -1 is below every position and stays.
        if (current >= pos)
            current++;
    }

    // `at` is the command's index in its command list, 0 for a command sent alone. The second
    // command of a list might give: ACK [50@1] {rename} No such playlist.
    static std::string ack(int code, int at, const std::string &command, const std::string &message)
    {
        return "ACK [" + std::to_string(code) + "@" + std::to_string(at) + "] {" + command + "} " +
               message + "\n";
    }

    // Runs one command; false when it was refused, with the ACK line in `answer`.
    bool run(const std::vector<std::string> &words, int at, std::string &answer)
    {
        // The caller holds the mutex and passes an empty `answer`, since several branches append
        // to it. Successful branches leave out the final OK, which handle() adds once for a single
        // command or for a whole list.
        const std::string command = words.empty() ? "" : words[0];
        // Looked up before anything else, so a refused command changes nothing and counts as no
        // request.
        auto refusal = refusals.find(command);
        if (refusal != refusals.end()) {
            // Code 5 leaves the braces empty, as MPD does for a command it does not know.
            answer = ack(refusal->second.code, at, refusal->second.code == 5 ? "" : command,
                         refusal->second.message);
            return false;
        }
        const std::string first = words.size() > 1 ? words[1] : "";
        if (command == "list") {
            answer = listLines(words);
        } else if (command == "albumart") {
            albumArtRequests++;
            const size_t slash = first.rfind('/');
            // Covers belong to the folder, so all songs in it share one; a song at the top level
            // looks under the empty name.
            auto found = covers.find(slash == std::string::npos ? "" : first.substr(0, slash));
            if (found == covers.end()) {
                answer = ack(50, at, command, "No file exists");
                return false;
            }
            const size_t offset = words.size() > 2 ? std::stoul(words[2]) : 0;
            // At most 100 bytes at a time, so that a larger cover takes several requests. Of 250
            // bytes, offset 200 gives "size: 250" and "binary: 50". The offset is held to the
            // cover's size because substr throws beyond it; at the end the chunk is empty.
            const std::string chunk =
                found->second.substr(std::min(offset, found->second.size()), 100);
            answer = "size: " + std::to_string(found->second.size()) +
                     "\nbinary: " + std::to_string(chunk.size()) + "\n" + chunk + "\n";
        } else if (command == "lsinfo") {
            answer = folderLines(first);
        } else if (command == "move") {
            // A range "START:END" to a place.
            const size_t colon = first.find(':');
            const int start = std::stoi(first.substr(0, colon));
            const int end =
                colon == std::string::npos ? start + 1 : std::stoi(first.substr(colon + 1));
            const int to = std::stoi(words[2]);
            std::vector<std::string> moved(queue.begin() + start, queue.begin() + end);
            std::vector<int> movedIds(queueIds.begin() + start, queueIds.begin() + end);
            const std::string playing = current >= 0 ? queue[current] : "";
            // The current song is remembered by its id, as its position may change whichever way
            // the range moves.
            const int playingId = current >= 0 ? queueIds[current] : -1;
            queue.erase(queue.begin() + start, queue.begin() + end);
            queueIds.erase(queueIds.begin() + start, queueIds.begin() + end);
            // The target counts in the queue without the moved range. With ids 1 2 3 4 and current
            // 0, moving 2:4 to 0 leaves 1 2, then gives 3 4 1 2, and looking up id 1 makes current
            // 2.
            queue.insert(queue.begin() + to, moved.begin(), moved.end());
            queueIds.insert(queueIds.begin() + to, movedIds.begin(), movedIds.end());
            if (playingId >= 0)
                current = (int)(std::find(queueIds.begin(), queueIds.end(), playingId) -
                                queueIds.begin());
        } else if (command == "playlistadd") {
            if (!known(words[2]) && folderLines(words[2]).empty()) {
                answer = ack(50, at, command, "No such song");
                return false;
            }
            // Naming a playlist that does not exist yet creates it.
            playlists[first].push_back(words[2]);
        } else if (command == "rename") {
            if (playlists.count(first) == 0) {
                answer = ack(50, at, command, "No such playlist");
                return false;
            }
            // Checked before the copy, so a rename cannot replace another playlist; renaming one
            // to its own name is refused as well.
            if (playlists.count(words[2]) != 0) {
                answer = ack(56, at, command, "Playlist already exists");
                return false;
            }
            playlists[words[2]] = playlists[first];
            playlists.erase(first);
        } else if (command == "listplaylistinfo") {
            auto found = playlists.find(first);
            if (found == playlists.end()) {
                answer = ack(50, at, command, "No such playlist");
                return false;
            }
            for (const std::string &file : found->second) {
                // A stored file that the library does not hold is still listed, with its file line
                // alone.
                const LibrarySong *song = songOf(file);
                answer += song != nullptr ? songLines(*song) : "file: " + file + "\n";
            }
        } else if (command == "playlistsearch") {
            for (size_t pos = 0; pos < queue.size(); pos++) {
                // Entries unknown to the library are passed over but still counted, so that Pos
                // stays the position in the queue.
                const LibrarySong *song = songOf(queue[pos]);
                if (song == nullptr)
                    continue;
                const std::string all = lower(song->file + "\n" + song->title + "\n" +
                                              song->artist + "\n" + song->album);
                // The tag in words[1] is not looked at: the text is sought in the file, title,
                // artist and album together. An empty text is found in every song.
                if (all.find(lower(words.size() > 2 ? words[2] : "")) == std::string::npos)
                    continue;
                answer += songLines(*song) + "Pos: " + std::to_string(pos) +
                          "\nId: " + std::to_string(queueIds[pos]) + "\n";
            }
        } else if (command == "search" || command == "find") {
            for (const LibrarySong *song : matching(words, command == "find"))
                answer += songLines(*song);
        } else if (command == "findadd") {
            for (const LibrarySong *song : matching(words, true))
                append(song->file);
        } else if (command == "add" && !first.empty() && !folderLines(first).empty()) {
            // A folder: every song below it, in the library's order.
            for (const LibrarySong &song : songs)
                if (song.file.compare(0, first.size() + 1, first + "/") == 0)
                    append(song.file);
        } else if (command == "add") {
            // Folders with songs went to the branch above, so what arrives here has to be the
            // exact file of a song.
            if (!known(first)) {
                answer = ack(50, at, command, "No such song");
                return false;
            }
            append(first);
        } else if (command == "addid") {
            if (!known(first)) {
                answer = ack(50, at, command, "No such song");
                return false;
            }
            // Refused before anything is added, so the client can ask again without a position and
            // get no duplicate.
            if (words.size() > 2 && addIdWithoutPosition) {
                answer = ack(2, at, command, "too many arguments for \"addid\"");
                return false;
            }
            append(first, words.size() > 2 ? std::stoi(words[2]) : -1);
            // append() has just used nextId and raised it, so the new entry's id is one less.
            answer = "Id: " + std::to_string(nextId - 1) + "\n";
        } else if (command == "playid" || command == "moveid") {
            const int id = std::stoi(first);
            auto found = std::find(queueIds.begin(), queueIds.end(), id);
            if (found == queueIds.end()) {
                answer = ack(50, at, command, "No such song");
                return false;
            }
            const int pos = (int)(found - queueIds.begin());
            if (command == "playid") {
                current = pos;
            } else {
                // The last position is the farthest target: with three entries, 9 becomes 2, which
                // is the end once the moved entry is out.
                const int to = std::min(std::stoi(words[2]), (int)queue.size() - 1);
                const std::string file = queue[pos];
                queue.erase(queue.begin() + pos);
                queueIds.erase(queueIds.begin() + pos);
                queue.insert(queue.begin() + to, file);
                queueIds.insert(queueIds.begin() + to, id);
            }
        } else if (command == "status") {
            answer = "playlistlength: " + std::to_string(queue.size()) +
                     "\nstate: " + (playing ? "play" : "stop") + "\n";
            // A current song is reported while stopped too; only -1 leaves the line out.
            if (current >= 0)
                answer += "song: " + std::to_string(current) + "\n";
        } else if (command == "delete") {
            // A range START:END, as "delete" takes it.
            const size_t colon = first.find(':');
            // stoi stops at the colon, so "1:3" gives 1 here. The end is exclusive, and a lone
            // number stands for that one entry.
            const int start = std::stoi(first);
            const int end =
                colon == std::string::npos ? start + 1 : std::stoi(first.substr(colon + 1));
            if (start < 0 || end <= start || end > (int)queue.size()) {
                answer = ack(2, at, command, "Bad song index");
                return false;
            }
            queue.erase(queue.begin() + start, queue.begin() + end);
            queueIds.erase(queueIds.begin() + start, queueIds.begin() + end);
            // Deleting 1:3 turns a current 5 into 3, clears a current 1 or 2 to -1, and leaves 0
            // alone.
            current = current >= end ? current - (end - start) : current >= start ? -1 : current;
        } else if (command == "play") {
            const int pos = std::stoi(first);
            if (pos < 0 || pos >= (int)queue.size()) {
                answer = ack(2, at, command, "Bad song index");
                return false;
            }
            current = pos;
            playing = true;
        } else if (command == "clear") {
            queue.clear();
            queueIds.clear();
            current = -1;
        } else if (command == "listplaylists") {
            for (const auto &entry : playlists)
                answer += "playlist: " + entry.first + "\nLast-Modified: 2024-01-01T00:00:00Z\n";
        } else if (command == "listplaylist" || command == "load" || command == "rm") {
            auto found = playlists.find(first);
            if (found == playlists.end()) {
                answer = ack(50, at, command, "No such playlist");
                return false;
            }
            if (command == "listplaylist") {
                listPlaylistRequests++;
                for (const std::string &file : found->second)
                    answer += "file: " + file + "\n";
            } else if (command == "load") {
                // The songs go behind what the queue holds already, each with a new id, even if
                // the same file is there.
                for (const std::string &file : found->second)
                    append(file);
            } else {
                playlists.erase(found);
            }
        } else if (command == "save") {
            // Refused only when the name is taken and overwriting is off; otherwise the playlist
            // becomes a copy of the queue, and later changes to the queue do not reach it.
            if (playlists.count(first) != 0 && !overwritesOnSave) {
                answer = ack(56, at, command, "Playlist already exists");
                return false;
            }
            playlists[first] = queue;
        }
        // A command without a branch of its own also ends here, its answer empty, so handle()
        // replies with a plain OK.
        return true;
    }

    struct CommandList {
        bool open = false;
        bool ok = false;
        std::vector<std::vector<std::string>> listed;
    };

    // Taken by handle(), read() and set() alone; the private helpers rely on it being held and
    // must not lock it themselves.
    std::mutex mutex;
    // Keyed by connection, so a list open on one does not swallow the lines of another. An entry
    // appears with a connection's first line.
    std::map<int, CommandList> lists;
};

// A library server that serves every connection at once, and a session connected to it:
// `requester` is the session's main connection, `side` its side connection.
class LibraryServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler reaches into `model`, so the model has to live as long as the server does.
        server = std::make_unique<ParallelServer>([this](int connection, const std::string &line) {
            return model.handle(connection, line);
        });
        server->start();
        session = new Session;
        session->setServer(QStringLiteral("127.0.0.1"), server->port());
        session->setTimeout(5.0);
        connectSession();
        // Fetched once and kept: reconnectSession() closes and opens this same Session. The
        // session owns both; the fixture deletes only the session.
        requester = session->main();
        side = session->side();
    }
    void TearDown() override
    {
        // The session goes before the server it is connected to; the model, a member of the
        // fixture, outlasts both.
        delete session;
        server.reset();
    }

    // Opens the main connection and waits until it is ready.
    void connectSession()
    {
        ASSERT_TRUE(session->open());
        ASSERT_TRUE(runUntil([this] { return session->isReady(); }));
        // The count of connections so far serves as the new one's number. This holds only while
        // the main connection is the latest to be opened, so nothing else may connect before this
        // line. wire() reads the last number noted here.
        mainConnections.push_back(server->connections());
    }
    // Closes the connections: what is asked then fails as without a server.
    void disconnectSession()
    {
        ASSERT_TRUE(session->close());
        settle();
    }
    // A new connection to the same server, as the window's Connect makes one: the server
    // record begins anew.
    void reconnectSession()
    {
        disconnectSession();
        connectSession();
    }

    // Runs the event loop until every request made so far, and every request that their
    // answers made, has been answered.
    void settle()
    {
        ASSERT_TRUE(runUntil([this] { return session->isIdle(); }));
    }

    // The lines the main connection sent since the last call, which forgets them.
    std::vector<std::string> wire() { return server->take(mainConnections.back()); }
    // The lines every other connection (the side connection, opened anew as needed) sent
    // since the last call.
    std::vector<std::string> sideWire()
    {
        // Lines are grouped by connection, not by time: those of connection 2 come before those of
        // 3. Numbers start at 1, and taking the lines makes the server forget them.
        std::vector<std::string> lines;
        for (int connection = 1; connection <= server->connections(); connection++)
            if (std::find(mainConnections.begin(), mainConnections.end(), connection) ==
                mainConnections.end())
                for (const std::string &line : server->take(connection))
                    lines.push_back(line);
        return lines;
    }

    LibraryModel model;
    std::unique_ptr<ParallelServer> server;
    Session *session = nullptr;
    Requester *requester = nullptr;
    Requester *side = nullptr;
    // The server's numbers of the main connections opened so far.
    std::vector<int> mainConnections;
};

#endif
