// For the test requesters: one answer line as the reader's item, and the capture of what a
// sender writes on a connection.
#ifndef KORVO_TESTS_ANSWERLINES_H
#define KORVO_TESTS_ANSWERLINES_H

#include <cstdlib>
#include <cstring>
#include <string>

#include "controller/session/requester.h"
#include "protocol/reader.h"

// One line of an answer (without its line feed), cut as the reader cuts it. The item's texts
// point into `line` and `key`, which must outlive it.
inline MpdItem answerItem(std::string &line, std::string &key)
{
    MpdItem item = {};
    item.line = line.c_str();
    item.lineLength = line.size();
    item.ackCode = -1;
    item.ackAt = -1;
    if (line == "OK") {
        item.kind = MpdItemEnd;
    } else if (line == "list_OK") {
        item.kind = MpdItemListOk;
    } else if (line.compare(0, 4, "ACK ") == 0) {
        // Read as the protocol reads every refusal.
        item.kind = MpdItemAck;
        mpdReadAck(line.c_str(), line.size(), &item);
    } else {
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            item.kind = MpdItemNoColon;
            return item;
        }
        key = line.substr(0, colon);
        item.key = key.c_str();
        item.keyLength = key.size();
        if (colon + 1 < line.size() && line[colon + 1] == ' ') {
            item.kind = MpdItemPair;
            item.value = line.c_str() + colon + 2;
            item.valueLength = line.size() - colon - 2;
        } else {
            item.kind = MpdItemMalformed;
            item.value = line.c_str() + colon + 1;
            item.valueLength = line.size() - colon - 1;
        }
    }
    return item;
}

// The result that an answer's last line gives.
inline RequestResult answerResult(const MpdItem &item)
{
    RequestResult result;
    if (item.kind == MpdItemAck) {
        result.error = MpdErrAck;
        result.ackCode = item.ackCode;
        result.ackAt = item.ackAt;
        result.text = QByteArray(item.line, (qsizetype)item.lineLength);
    }
    return result;
}

inline RequestResult failedResult(int error, const char *text)
{
    RequestResult result;
    result.error = error;
    result.text = text;
    return result;
}

#endif
