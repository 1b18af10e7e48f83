#!/usr/bin/env python3
"""Writes the fuzzers' seed corpus into fuzz/corpus/: real answers of an MPD server, each
in the input form that both targets read (operation letters, a line feed, one control
byte, then the server's bytes, greeting first). Run it again after changing the seeds."""
import os

GREETING = b"OK MPD 0.13.0\n"

STATUS_PLAY = (b"volume: 80\nrepeat: 0\nrandom: 1\nplaylist: 42\nplaylistlength: 3\n"
               b"xfade: 0\nstate: play\nsong: 1\nsongid: 7\ntime: 12:300\nbitrate: 192\n"
               b"audio: 44100:16:2\nOK\n")
STATUS_STOP = b"volume: -1\nrepeat: 1\nrandom: 0\nplaylist: 2\nplaylistlength: 0\nxfade: 5\nstate: stop\nOK\n"
STATUS_PAUSE = (b"volume: 55\nrepeat: 0\nrandom: 0\nplaylist: 4294967297\nplaylistlength: 1\n"
                b"xfade: 0\nstate: pause\nsong: 0\nsongid: 1\ntime: 61:0\nbitrate: 0\n"
                b"audio: 48000:24\nupdating_db: 3\nerror: problems decoding \"x.ogg\"\nOK\n")
STATS = (b"artists: 12\nalbums: 30\nsongs: 312\nuptime: 7200\nplaytime: 1800\n"
         b"db_playtime: 74000\ndb_update: 1191000000\nOK\n")
COUNT = b"songs: 12\nplaytime: 3456\nOK\n"


def song(index, artist="Nina Kraviz", album="Trip", title=None):
    title = title or "Title %d" % index
    return ("file: music/%s/%s/%02d - %s.flac\nTime: %d\nArtist: %s\nTitle: %s\nAlbum: %s\n"
            "Track: %d/12\nDate: 2013\nGenre: Techno\nComposer: C\nDisc: 1/1\nPos: %d\nId: %d\n"
            % (artist, album, index, title, 180 + index, artist, title, album, index, index,
               index + 100)).encode()


CURRENT = song(1, "Sigur Rós", "Ágætis byrjun", "Svefn-g-englar") + b"OK\n"
PLAYLIST = b"".join(song(i) for i in range(3)) + b"OK\n"
OUTPUTS = (b"outputid: 0\noutputname: ALSA\noutputenabled: 1\n"
           b"outputid: 1\noutputname: Stream\noutputenabled: 0\nOK\n")
ARTISTS = b"Artist: \nArtist: Bj\xc3\xb6rk\nArtist: Nina Kraviz\nArtist: Sigur R\xc3\xb3s\nOK\n"
LSINFO = (b"directory: music\nplaylist: evening\nfile: loose.mp3\nTime: 10\nArtist: A\n"
          b"Artist: B\nTitle: \nTitle: Later title\nartist: lower\nOK\n")
POSID = b"cpos: 3\nId: 17\ncpos: 4\nId: 9\nOK\n"
COMMANDS = b"command: add\ncommand: status\ncommand: currentsong\nOK\n"
FILES = b"file: a.mp3\nfile: b/c.ogg\nOK\n"
ACK_STATUS = b"ACK [50@0] {status} no such thing\n"
ACK_LIST = b"ACK [2@1] {currentsong} wrong number of arguments\n"
# A cover chunk whose bytes hold line feeds, "OK" and what looks like another chunk.
CHUNK = b"\x89PNG\r\n\x1a\nOK\nlist_OK\nbinary: 3\n\x00end"
ALBUMART = b"size: %d\nbinary: %d\n" % (len(CHUNK), len(CHUNK)) + CHUNK + b"\nOK\n"
OK_LIST = (b"state: stop\nlist_OK\nfile: a.mp3\nTitle: T\nlist_OK\n"
           b"outputid: 0\noutputname: ALSA\noutputenabled: 1\nlist_OK\nOK\n")


def seed(operations, control, body, greeting=GREETING):
    return operations.encode() + b"\n" + bytes([control]) + greeting + body


SEEDS = {
    "status-play": seed("s", 0, STATUS_PLAY),
    "status-bytewise": seed("s", 1, STATUS_PLAY),
    "status-stop": seed("s", 3, STATUS_STOP),
    "status-pause": seed("s", 7, STATUS_PAUSE),
    "status-ack": seed("s", 0, ACK_STATUS),
    "status-unfinished": seed("s", 0x80, STATUS_PLAY[:-3]),
    "stats": seed("t", 5, STATS),
    "count": seed("c", 2, COUNT),
    "currentsong": seed("u", 9, CURRENT),
    "currentsong-none": seed("u", 0, b"OK\n"),
    "playlistinfo": seed("e", 13, PLAYLIST),
    "lsinfo": seed("e", 4, LSINFO),
    "plchangesposid": seed("e", 0, POSID),
    "outputs": seed("o", 6, OUTPUTS),
    "list-artists": seed("v", 3, ARTISTS),
    "listplaylist": seed("f", 0, FILES),
    "tags-invalid-utf8": seed("u", 0, b"file: \xff\xfe.mp3\nTitle: \xc3\nArtist: a\x00b\nOK\n"),
    "commands": seed("C", 0, COMMANDS),
    "addid": seed("i", 0, b"Id: 5\nOK\n"),
    "update": seed("U", 0, b"updating_db: 3\nOK\n"),
    "play": seed("p", 0, b"OK\n"),
    "ok-list": seed("l", 11, OK_LIST),
    "ok-list-ack": seed("l", 0, b"state: play\nlist_OK\n" + ACK_LIST),
    "plain-list": seed("L", 0, STATUS_STOP[:-3] + PLAYLIST),
    "ticks": seed("suesue", 17, STATUS_PLAY + CURRENT + PLAYLIST + STATUS_STOP + b"OK\n" +
                  PLAYLIST),
    "open-ticks": seed("Osue", 5, STATUS_PLAY + CURRENT + PLAYLIST),
    "open-bytewise": seed("Os", 1, STATUS_STOP),
    "open-silent": seed("Os", 0x80, b"", greeting=b"OK MPD 0.1"),
    "greeting-http": seed("s", 0, b"", greeting=b"HTTP/1.1 400 Bad Request\n"),
    "greeting-short": seed("s", 0, STATUS_STOP, greeting=b"OK MPD 0.13\n"),
    "steps": seed("bsuErrrrarrarrdBEsS", 2, b"state: stop\nlist_OK\nfile: a.mp3\nlist_OK\nOK\n" +
                  STATUS_PLAY + b"OK\n" + STATUS_STOP),
    "albumart": seed("p", 0, ALBUMART),
    "albumart-pieces": seed("p", 3, ALBUMART + b"binary: 0\n\nOK\n"),
    # More than one buffer's worth, so that the buffer is compacted mid-answer.
    "playlistinfo-large": seed("e", 0x45, b"".join(song(i) for i in range(330)) + b"OK\n"),
}


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(here, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(here, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
