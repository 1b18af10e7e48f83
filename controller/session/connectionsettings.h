// korvo's settings, every key in one place: the server's address, automatic reconnection, the
// server time-out, the password, the covers' web port and the window's own options.
#ifndef KORVO_CONTROLLER_CONNECTIONSETTINGS_H
#define KORVO_CONTROLLER_CONNECTIONSETTINGS_H

#include <QString>

class QSettings;

// The keys "Connection/reconnect", "Connection/timeout" and "Host/password". The defaults
// keep korvo as it is without them: no reconnection, a 1.0 s time-out, no password.
struct ConnectionSettings {
    bool reconnect = false;
    double timeout = 1.0;
    QString password;
};

// The keys "Host/hostname" and "Host/port": where the next connection goes. The defaults are
// the local host and MPD's own port.
struct ServerAddress {
    QString host = QStringLiteral("127.0.0.1");
    int port = 6600;
};

// The keys that describe the current server, which the list of saved servers copies to and
// from its entries.
namespace CurrentServerKeys
{
constexpr char host[] = "Host/hostname";
constexpr char port[] = "Host/port";
constexpr char password[] = "Host/password";
constexpr char coverWebPort[] = "Covers/webPort";
constexpr char streamUrl[] = "Stream/url";
} // namespace CurrentServerKeys

// The port of Mopidy's web interface, where covers are looked up when the server has none to
// give over MPD.
constexpr int defaultCoverWebPort = 6680;

// The longest host name taken: a name in the DNS has at most 253 characters.
constexpr int longestHostName = 253;
// A host name is not empty, at most longestHostName characters long, and holds no control
// character (a line feed would end the report's line and begin a line of its own).
bool isValidHostName(const QString &host);

// Reads the address; a port that does not read as a number gives 0. A host that is no valid
// host name (a hand-edited file) gives the default, with a line on standard error.
ServerAddress readServerAddress();
// Writes the address; the settings file is made readable by its owner only first.
void writeServerAddress(const ServerAddress &address);

// Reads the three keys from korvo's settings. A time-out that is not a valid one, or a
// reconnection switch that reads neither as true nor as false, is replaced by the default,
// with a line on standard error that says so.
ConnectionSettings readConnectionSettings();
// Writes the three keys; the settings file is made readable by its owner only first.
void writeConnectionSettings(const ConnectionSettings &connectionSettings);
// The key "Remote/pauseOnSuspend": true lets the desktop pause the server through the media
// player, as it pauses every player when the machine goes to sleep. The default, false,
// keeps the server playing, which may be in another room. Like every switch among these keys,
// it reads "true", "false", 1 or 0, and anything else as the default with a line on standard
// error.
bool readPauseOnSuspend();
void writePauseOnSuspend(bool allowed);
// The key "Playlist/details": true shows each entry's artist and length under its title, and
// the queue's length and total time under the list. The default, false, keeps the entries
// as titles alone.
bool readPlaylistDetails();
void writePlaylistDetails(bool on);
// The key "Connection/followChanges": true follows the server's change notices on the side
// connection instead of asking for the status every second, which saves the phone's battery.
// The default, false, keeps the polling.
bool readFollowChanges();
void writeFollowChanges(bool on);
// The key "Lyrics/webUrl": the address of a lyrics service asked for the songs whose tags hold
// none. The default, empty, asks nothing.
QString readLyricsWebUrl();
void writeLyricsWebUrl(const QString &url);
// The key "Stream/url": the address of the server's audio stream (an MPD httpd output, an
// Icecast or Snapcast server), played on this device while listening. Empty by default.
QString readStreamUrl();
void writeStreamUrl(const QString &url);
// The key "Stream/listen": true plays the server's stream on this device while the server
// plays. The default, false, opens no stream.
bool readListening();
void writeListening(bool on);
// The key "Stream/volume": the stream's volume on this device, 0 to 100; 100 by default.
int readStreamVolume();
void writeStreamVolume(int percent);
// A time-out is a number of seconds from 0.1 to 60.
bool isValidTimeout(double seconds);
// The longest time-out that isValidTimeout() takes.
constexpr double longestTimeout = 60.0;
// The key "Covers/webPort": the port of the server's web interface, asked for covers when
// the server has no cover commands (Mopidy's, 6680, by default); 0 asks nothing. A value that
// is no port gives the default, with a line on standard error that says so.
int readCoverWebPort();
// Writes the key; the settings file is made readable by its owner only first.
void writeCoverWebPort(int port);
// A web port is 0 (off) or a TCP port, up to 65535.
bool isValidWebPort(int port);
// Makes the file of these settings readable and writable by its owner only (mode 0600),
// creating it empty when it does not exist yet. Every writer of korvo's settings calls it
// before writing, so that a stored password is never readable by others: the settings store
// keeps the mode of the file it replaces.
void restrictSettingsFile(const QSettings &settings);

#endif
