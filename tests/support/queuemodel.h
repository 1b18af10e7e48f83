// A server's queue for the tests: songs with ids, the playlist version, the version at which
// each position last changed, and the answers of the queue commands that korvo sends.
#ifndef KORVO_TESTS_QUEUEMODEL_H
#define KORVO_TESTS_QUEUEMODEL_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Plays the queue side of an MPD server in memory, without a socket: a test passes the text of a
// request to answer() and gets the text of the reply. Edits, whether made directly by a test or
// through a command, change the songs, raise the version and stamp the positions that now hold
// something else. The change query compares those stamps with the version a client last saw. Songs
// and stamps are parallel vectors indexed by position, so code that changes the length of one must
// change the other too.
class QueueModel
{
public:
    struct Song {
        int id;
        std::string title;
        std::string artist;
        int seconds;
    };

    // `count` songs, "Song 0" to "Song N-1", with ids from 1 up.
    explicit QueueModel(int count = 0)
    {
        for (int i = 0; i < count; i++)
            append("Song " + std::to_string(i));
    }

    // Adds a song at the end (or at `pos`), as another client's add does.
    int append(const std::string &title, int pos = -1)
    {
        // Ids count up and are not given out again after a removal, so a command that names a
        // removed song is refused instead of hitting another one.
        const int n = nextId++;
        // The details follow from the id, so a test can work them out: id 8 gets "Artist 1" (8 %
        // 7) and 68 seconds.
        Song song{n, title, "Artist " + std::to_string(n % 7), 60 + n % 240};
        if (pos < 0 || pos > (int)songs.size())
            pos = (int)songs.size();
        songs.insert(songs.begin() + pos, song);
        // The 0 is only a placeholder that keeps the vectors the same length; touch() stamps it on
        // the next line.
        changedAt.insert(changedAt.begin() + pos, 0);
        // An insertion shifts the songs behind it, so the positions from `pos` to the end all
        // count as changed. Three appends to an empty queue leave version 4 and the stamps 2, 3,
        // 4.
        touch(pos, (int)songs.size() - 1);
        return n;
    }
    // Both positions must be valid, which answer() checks before it calls. `to` is the index after
    // the song was taken out: moving 1 to 3 in A B C D E gives A C D B E and stamps positions 1 to
    // 3, while 0 and 4 keep their stamps.
    void move(int from, int to)
    {
        // The playing song is remembered by id, because its index may shift whether or not it is
        // the song being moved.
        const int currentId = current >= 0 ? songs[(size_t)current].id : -1;
        Song song = songs[(size_t)from];
        songs.erase(songs.begin() + from);
        songs.insert(songs.begin() + to, song);
        touch(std::min(from, to), std::max(from, to));
        if (currentId >= 0)
            current = posOf(currentId);
    }
    void remove(int pos)
    {
        songs.erase(songs.begin() + pos);
        changedAt.erase(changedAt.begin() + pos);
        if (current == pos)
            current = -1;
        else if (current > pos)
            current--;
        // Removing the last song leaves an empty range: no position is stamped, but the version
        // still goes up, and a client sees the loss in the shorter length.
        touch(pos, (int)songs.size() - 1);
    }
    // Cuts the queue to its first `length` songs.
    void truncate(int length)
    {
        songs.resize((size_t)length);
        changedAt.resize((size_t)length);
        // No remaining position has changed, so none is stamped; the cut shows only in the new
        // version and the smaller "playlistlength".
        version++;
    }
    int posOf(int id) const
    {
        for (size_t i = 0; i < songs.size(); i++)
            if (songs[i].id == id)
                return (int)i;
        return -1;
    }

    std::string songLines(int pos) const
    {
        const Song &song = songs[(size_t)pos];
        // The path is built from the id and so stays with the song when it moves, while "Pos" is
        // the place it has now.
        return "file: music/" + std::to_string(song.id) + ".flac\nTitle: " + song.title +
               "\nArtist: " + song.artist + "\nTime: " + std::to_string(song.seconds) +
               "\nPos: " + std::to_string(pos) + "\nId: " + std::to_string(song.id) + "\n";
    }
    std::string status() const
    {
        std::string text =
            "volume: 50\nrepeat: 0\nrandom: 0\nplaylist: " + std::to_string(version) +
            "\nplaylistlength: " + std::to_string(songs.size()) + "\n";
        if (current >= 0)
            text += "state: play\nsong: " + std::to_string(current) +
                    "\nsongid: " + std::to_string(songs[(size_t)current].id) + "\n";
        else
            text += "state: stop\n";
        return text + "OK\n";
    }

    // The answer to one request's command lines.
    std::string answer(const std::string &lines)
    {
        // Only the first line is looked at and recorded, without its line feed. It is recorded
        // before any refusal, so tests find refused commands in `received` as well.
        std::string line = lines.substr(0, lines.find('\n'));
        received.push_back(line);
        const std::string word = line.substr(0, line.find(' '));
        std::vector<long long> args = numbers(line);
        if (word == "status")
            return status();
        if (word == "playlistinfo") {
            if (refuseWindows && line.find(':') != std::string::npos)
                return refusal(word);
            long long start = args.empty() ? -1 : args[0];
            // A lone position reads one song: "3" covers 3 up to but not including 4, and "3:5"
            // covers 3 and 4. No argument or -1 reads the whole queue.
            long long end = args.size() > 1 ? args[1] : start + 1;
            if (start == -1) {
                start = 0;
                end = (long long)songs.size();
            }
            // A start equal to the length is accepted and yields a bare OK; an end past the queue
            // is cut off by the loop.
            if (start > (long long)songs.size())
                return "ACK [2@0] {playlistinfo} Bad song index\n";
            std::string text;
            for (long long pos = start; pos < end && pos < (long long)songs.size(); pos++)
                text += songLines((int)pos);
            return text + "OK\n";
        }
        if (word == "plchangesposid") {
            if (refuseChanges)
                return refusal(word);
            const long long since = args.empty() ? 0 : args[0];
            std::string text;
            // With stamps 2, 3, 4 and version 4, a client at version 3 is told of position 2 only.
            // One that is already at the current version gets no entries, even when `everyEntry`
            // is set.
            for (size_t pos = 0; pos < songs.size(); pos++)
                if (since != version && (everyEntry || changedAt[pos] > since))
                    text += "cpos: " + std::to_string(pos) +
                            "\nId: " + std::to_string(songs[pos].id) + "\n";
            return text + "OK\n";
        }
        if (word == "moveid" && args.size() == 2) {
            const int from = posOf((int)args[0]);
            if (from < 0 || args[1] < 0 || args[1] >= (long long)songs.size())
                return "ACK [50@0] {moveid} No such song\n";
            move(from, (int)args[1]);
            return "OK\n";
        }
        if (word == "deleteid" && args.size() == 1) {
            const int pos = posOf((int)args[0]);
            if (pos < 0)
                return "ACK [50@0] {deleteid} No such song\n";
            remove(pos);
            return "OK\n";
        }
        if (word == "move" && args.size() == 2) {
            if (args[0] < 0 || args[0] >= (long long)songs.size() || args[1] < 0 ||
                args[1] >= (long long)songs.size())
                return "ACK [2@0] {move} Bad song index\n";
            move((int)args[0], (int)args[1]);
            return "OK\n";
        }
        if (word == "delete" && args.size() == 1) {
            if (args[0] < 0 || args[0] >= (long long)songs.size())
                return "ACK [2@0] {delete} Bad song index\n";
            remove((int)args[0]);
            return "OK\n";
        }
        if (word == "playid" && args.size() == 1) {
            const int pos = posOf((int)args[0]);
            if (pos < 0)
                return "ACK [50@0] {playid} No such song\n";
            // Playing a song leaves the version alone, since the queue itself is the same; only
            // the status shows it.
            current = pos;
            return "OK\n";
        }
        // Other commands succeed without effect, and so do the edits above when they come with the
        // wrong number of arguments.
        return "OK\n";
    }

    std::vector<Song> songs;
    // The version at which the song at each position last changed.
    std::vector<long long> changedAt;
    long long version = 1;
    int current = -1;
    // Answers "plchangesposid" with every entry, as mopidy does, instead of the changed ones.
    bool everyEntry = false;
    // Refuses the windowed reads or the changes as unknown commands (ACK 5).
    bool refuseWindows = false;
    bool refuseChanges = false;
    std::vector<std::string> received;

private:
    int nextId = 1;

    void touch(int first, int last)
    {
        // The version rises once per edit, before the stamping, so that the touched positions
        // carry the new number and compare as newer than what a client has seen.
        version++;
        for (int pos = std::max(first, 0); pos <= last && pos < (int)changedAt.size(); pos++)
            changedAt[(size_t)pos] = version;
        if (current >= 0 && current >= (int)songs.size())
            current = -1;
    }
    static std::string refusal(const std::string &word)
    {
        return "ACK [5@0] {" + word + "} unknown command \"" + word + "\"\n";
    }
    // The numbers of the line's arguments; "START:END" gives two.
    static std::vector<long long> numbers(const std::string &line)
    {
        // For playlistinfo "3:5" the scan skips the space and the quote, reads 3, skips the colon,
        // reads 5 and ends after the closing quote. The first argument that is not a number ends
        // the scan, and what was found before it is kept.
        std::vector<long long> found;
        size_t at = line.find(' ');
        while (at != std::string::npos && at < line.size()) {
            const char *p = line.c_str() + at;
            while (*p == ' ' || *p == '"' || *p == ':')
                p++;
            if (*p == '\0')
                break;
            char *end = nullptr;
            long long value = strtoll(p, &end, 10);
            if (end == p)
                break;
            found.push_back(value);
            at = (size_t)(end - line.c_str());
        }
        return found;
    }
};

#endif
