// Long queues on mopidy for the tests and the benchmarks: the library's twelve songs added
// a few at a time would take minutes, so a few are doubled by saving the queue as a stored
// playlist and loading it again. Mopidy takes many seconds to remove a range from a long
// queue, so the length is met by removing one song at the right doublings instead: one song
// removed before the last d doublings is 2^d songs fewer at the end.
#ifndef KORVO_TESTS_MOPIDYQUEUE_H
#define KORVO_TESTS_MOPIDYQUEUE_H

#include <functional>
#include <string>
#include <vector>

// Sends one command line (or command list) and reads its answer: true when it ended in
// "OK", with the values of the answer's `key` lines in `values` (which may be null).
using MopidyAsk = std::function<bool(const std::string &command, const std::string &key,
                                     std::vector<std::string> *values)>;

// Makes the server's queue exactly `length` songs long; false with the reason in `why`.
inline bool fillMopidyQueue(const MopidyAsk &ask, int length, std::string *why)
{
    const int doublings = 10;
    const char *const doublingList = "\"korvo-doubling\"";
    auto quoted = [](const std::string &text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    std::vector<std::string> uris;
    if (!ask("list \"file\"", "file", &uris) || uris.empty()) {
        *why = "the library has no songs";
        return false;
    }
    const int first = (length + (1 << doublings) - 1) >> doublings;
    std::string adds = "command_list_begin\n";
    for (int i = 0; i < first; i++)
        adds += "add " + quoted(uris[(size_t)i % uris.size()]) + "\n";
    adds += "command_list_end";
    if (!ask("clear", "", nullptr) || !ask(adds, "", nullptr)) {
        *why = "the first songs could not be added";
        return false;
    }
    const int excess = (first << doublings) - length;
    for (int done = 0; done <= doublings; done++) {
        if ((excess >> (doublings - done) & 1) != 0 && !ask("delete \"0\"", "", nullptr)) {
            *why = "a song could not be removed";
            return false;
        }
        if (done < doublings && (!ask(std::string("save ") + doublingList, "", nullptr) ||
                                 !ask(std::string("load ") + doublingList, "", nullptr))) {
            *why = "the queue could not be doubled";
            return false;
        }
    }
    ask(std::string("rm ") + doublingList, "", nullptr);
    std::vector<std::string> found;
    if (!ask("status", "playlistlength", &found) || found.empty() ||
        found[0] != std::to_string(length)) {
        *why = "the queue does not have " + std::to_string(length) + " songs but " +
               (found.empty() ? std::string("?") : found[0]);
        return false;
    }
    return true;
}

#endif
