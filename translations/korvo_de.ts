<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CollectionAddAll</name>
    <message>
        <source>The server refused to add the songs of %1: %2</source>
        <translation>Der Server hat das Hinzufügen der Titel von %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>The server refused to add the album %1: %2</source>
        <translation>Der Server hat das Hinzufügen des Albums %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>Added all of %1</source>
        <translation>Alle Titel von %1 hinzugefügt</translation>
    </message>
    <message>
        <source>Added the album %1</source>
        <translation>Album %1 hinzugefügt</translation>
    </message>
</context>
<context>
    <name>CollectionDialog</name>
    <message>
        <source>MPD collection</source>
        <translation>MPD-Sammlung</translation>
    </message>
    <message>
        <source>Collection entry</source>
        <translation>Eintrag der Sammlung</translation>
    </message>
    <message>
        <source>Add all</source>
        <translation>Alle hinzufügen</translation>
    </message>
</context>
<context>
    <name>ConnectionNotice</name>
    <message>
        <source>connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>the connection was reset</source>
        <translation>die Verbindung wurde zurückgesetzt</translation>
    </message>
    <message>
        <source>the network is unreachable</source>
        <translation>das Netzwerk ist nicht erreichbar</translation>
    </message>
    <message>
        <source>no route to the host</source>
        <translation>keine Route zum Rechner</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>No server named %1</source>
        <translation>Kein Server namens %1</translation>
    </message>
    <message>
        <source>%1 has no IPv4 address</source>
        <translation>%1 hat keine IPv4-Adresse</translation>
    </message>
    <message>
        <source>%1 is not a port number: use 1 to 65535</source>
        <translation>%1 ist keine Portnummer: erlaubt sind 1 bis 65535</translation>
    </message>
    <message>
        <source>Cannot reach %1: no network socket is available</source>
        <translation>%1 ist nicht erreichbar: Es ist kein Netzwerk-Socket verfügbar</translation>
    </message>
    <message>
        <source>Cannot reach %1</source>
        <translation>%1 ist nicht erreichbar</translation>
    </message>
    <message>
        <source>%1 is not an MPD server</source>
        <translation>%1 ist kein MPD-Server</translation>
    </message>
    <message>
        <source>%1 did not answer in time. A slow server may need a longer time-out: Menu, Options, Server time-out</source>
        <translation>%1 hat nicht rechtzeitig geantwortet. Ein langsamer Server braucht vielleicht ein längeres Zeitlimit: Menü, Optionen, Zeitlimit des Servers</translation>
    </message>
    <message>
        <source>%1 closed the connection without greeting</source>
        <translation>%1 hat die Verbindung ohne Begrüßung geschlossen</translation>
    </message>
    <message>
        <source>Cannot reach %1: %2</source>
        <translation>%1 ist nicht erreichbar: %2</translation>
    </message>
    <message>
        <source>The connection to %1 was lost</source>
        <translation>Die Verbindung zu %1 ist abgebrochen</translation>
    </message>
    <message>
        <source>The server refused the password</source>
        <translation>Der Server hat das Passwort abgelehnt</translation>
    </message>
    <message>
        <source>%1 refused: %2</source>
        <translation>%1 lehnt ab: %2</translation>
    </message>
    <message>
        <source>%1 sent a line too long to read</source>
        <translation>%1 hat eine zu lange Zeile gesendet</translation>
    </message>
    <message>
        <source>The password cannot be sent: it holds a line break</source>
        <translation>Das Passwort kann nicht gesendet werden: Es enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>%1 sent an answer that cannot be read</source>
        <translation>%1 hat eine unlesbare Antwort gesendet</translation>
    </message>
    <message>
        <source>The connection to %1 failed</source>
        <translation>Die Verbindung zu %1 ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Connection lost. Retrying in %1 s</source>
        <translation>Verbindung verloren. Neuer Versuch in %1&#xa0;s</translation>
    </message>
    <message>
        <source>%1. Retrying in %2 s</source>
        <translation>%1. Neuer Versuch in %2&#xa0;s</translation>
    </message>
    <message>
        <source>%1 did not answer within %2 s</source>
        <translation>%1 hat nicht innerhalb von %2&#xa0;s geantwortet</translation>
    </message>
    <message>
        <source>%1 did not answer within %2 s. A slow server may need a longer time-out: Menu, Options, Server time-out</source>
        <translation>%1 hat nicht innerhalb von %2&#xa0;s geantwortet. Ein langsamer Server braucht vielleicht ein längeres Zeitlimit: Menü, Optionen, Zeitlimit des Servers</translation>
    </message>
    <message>
        <source>%1 does not allow this with the password set: %2</source>
        <translation>%1 erlaubt dies mit dem eingestellten Passwort nicht: %2</translation>
    </message>
    <message>
        <source>%1 needs a password: %2</source>
        <translation>%1 braucht ein Passwort: %2</translation>
    </message>
</context>
<context>
    <name>CoverWidget</name>
    <message>
        <source>Cover</source>
        <translation>Cover</translation>
    </message>
</context>
<context>
    <name>FeedbackOverlay</name>
    <message>
        <source>%1%</source>
        <translation>%1&#xa0;%</translation>
    </message>
    <message>
        <source>Repeat on</source>
        <translation>Wiederholen an</translation>
    </message>
    <message>
        <source>Repeat off</source>
        <translation>Wiederholen aus</translation>
    </message>
    <message>
        <source>Random on</source>
        <translation>Zufällig an</translation>
    </message>
    <message>
        <source>Random off</source>
        <translation>Zufällig aus</translation>
    </message>
    <message>
        <source>Phone %1%</source>
        <translation>Telefon %1%</translation>
    </message>
</context>
<context>
    <name>GeneralUI</name>
    <message>
        <source>Previous</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Wiedergabeliste</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
</context>
<context>
    <name>LetterPicker</name>
    <message>
        <source>Jump to a letter</source>
        <translation>Zu einem Buchstaben springen</translation>
    </message>
</context>
<context>
    <name>LibraryBrowser</name>
    <message>
        <source>Genres</source>
        <translation>Genres</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>Interpreten</translation>
    </message>
    <message>
        <source>Reading the library…</source>
        <translation>Die Bibliothek wird gelesen…</translation>
    </message>
    <message>
        <source>The server refused to list its library: %1</source>
        <translation>Der Server hat die Auflistung seiner Bibliothek abgelehnt: %1</translation>
    </message>
    <message>
        <source>No connection to the server</source>
        <translation>Keine Verbindung zum Server</translation>
    </message>
    <message>
        <source>1 song</source>
        <translation>1 Titel</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 Titel</translation>
    </message>
    <message>
        <source>(no album)</source>
        <translation>(kein Album)</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>Nothing here</source>
        <translation>Hier ist nichts</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>The server refused to find the songs: %1</source>
        <translation>Der Server hat die Suche nach den Titeln abgelehnt: %1</translation>
    </message>
    <message>
        <source>The server refused to list the stored playlists: %1</source>
        <translation>Der Server hat die Auflistung der gespeicherten Listen abgelehnt: %1</translation>
    </message>
</context>
<context>
    <name>LibraryDialog</name>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>Interpreten</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>Genres</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Library entry</source>
        <translation>Eintrag der Bibliothek</translation>
    </message>
    <message>
        <source>Play now</source>
        <translation>Jetzt abspielen</translation>
    </message>
    <message>
        <source>Play next</source>
        <translation>Als Nächstes</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add to playlist…</source>
        <translation>Zu Liste hinzufügen…</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>A–Z</source>
        <translation>A–Z</translation>
    </message>
    <message>
        <source>Jump to a letter</source>
        <translation>Zu einem Buchstaben springen</translation>
    </message>
</context>
<context>
    <name>LyricsView</name>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
    <message>
        <source>No lyrics for this song</source>
        <translation>Kein Liedtext für diesen Titel</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>MPD host</source>
        <translation>MPD-Server</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Set MPD host</source>
        <translation>MPD-Server festlegen</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>Sammlung</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Connecting to &quot;%1&quot;...</source>
        <translation>Verbindung mit „%1“ wird hergestellt …</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>This server has no volume control</source>
        <translation>Dieser Server hat keine Lautstärkeregelung</translation>
    </message>
    <message>
        <source>Clear playlist</source>
        <translation>Wiedergabeliste leeren</translation>
    </message>
    <message>
        <source>Clear the whole playlist?</source>
        <translation>Die ganze Wiedergabeliste leeren?</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Gespeicherte Listen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Listen on this phone</source>
        <translation>Auf diesem Telefon hören</translation>
    </message>
    <message>
        <source>Now playing</source>
        <translation>Läuft gerade</translation>
    </message>
    <message>
        <source>Sleep timer</source>
        <translation>Einschlaftimer</translation>
    </message>
    <message>
        <source>After this song</source>
        <translation>Nach diesem Titel</translation>
    </message>
    <message>
        <source>In 15 minutes</source>
        <translation>In 15 Minuten</translation>
    </message>
    <message>
        <source>In 30 minutes</source>
        <translation>In 30 Minuten</translation>
    </message>
    <message>
        <source>In 60 minutes</source>
        <translation>In 60 Minuten</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>A command for %1 was dropped on the switch to %2</source>
        <translation>Ein Befehl an %1 wurde beim Wechsel zu %2 verworfen</translation>
    </message>
    <message>
        <source>%1 - korvo</source>
        <translation>%1 - korvo</translation>
    </message>
    <message>
        <source>%1. korvo asks the server every second instead.</source>
        <translation>%1. korvo fragt den Server stattdessen jede Sekunde.</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Find in queue</source>
        <translation>In der Liste suchen</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
</context>
<context>
    <name>NameDialog</name>
    <message>
        <source>A name cannot hold a line break or another control character.</source>
        <translation>Ein Name darf keinen Zeilenumbruch und kein anderes Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>A name can have at most %1 characters.</source>
        <translation>Ein Name darf höchstens %1 Zeichen lang sein.</translation>
    </message>
</context>
<context>
    <name>NoticeBar</name>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
</context>
<context>
    <name>NowPlayingView</name>
    <message>
        <source>Cover</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Elapsed time</source>
        <translation>Vergangene Zeit</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Gesamtdauer</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Listen on this phone</source>
        <translation>Auf diesem Telefon hören</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Zufällig</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Reconnect automatically</source>
        <translation>Automatisch neu verbinden</translation>
    </message>
    <message>
        <source>seconds, 0.1 to 60</source>
        <translation>Sekunden, 0.1 bis 60</translation>
    </message>
    <message>
        <source>Server time-out</source>
        <translation>Zeitlimit des Servers</translation>
    </message>
    <message>
        <source>Enter a number of seconds from 0.1 to 60.</source>
        <translation>Geben Sie eine Sekundenzahl von 0.1 bis 60 ein.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>0 is off</source>
        <translation>0 ist aus</translation>
    </message>
    <message>
        <source>Cover web port</source>
        <translation>Web-Port für Cover</translation>
    </message>
    <message>
        <source>Enter a port from 0 to 65535.</source>
        <translation>Geben Sie einen Port von 0 bis 65535 ein.</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Arbeitsumgebung</translation>
    </message>
    <message>
        <source>Let the desktop pause the server</source>
        <translation>Die Arbeitsumgebung darf den Server anhalten</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Wiedergabeliste</translation>
    </message>
    <message>
        <source>Song details in the playlist</source>
        <translation>Titeldetails in der Wiedergabeliste</translation>
    </message>
    <message>
        <source>Listening</source>
        <translation>Hören</translation>
    </message>
    <message>
        <source>Stream address</source>
        <translation>Stream-Adresse</translation>
    </message>
    <message>
        <source>http://host:8000/</source>
        <translation>http://host:8000/</translation>
    </message>
    <message>
        <source>Use %1</source>
        <translation>%1 verwenden</translation>
    </message>
    <message>
        <source>Consume</source>
        <translation>Verbrauchen</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Einzeln</translation>
    </message>
    <message>
        <source>Crossfade</source>
        <translation>Überblenden</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1&#xa0;s</translation>
    </message>
    <message>
        <source>Save battery: follow the server&apos;s changes</source>
        <translation>Akku sparen: den Änderungen des Servers folgen</translation>
    </message>
    <message>
        <source>Empty is off</source>
        <translation>Leer ist aus</translation>
    </message>
    <message>
        <source>Lyrics web service</source>
        <translation>Liedtext-Webdienst</translation>
    </message>
</context>
<context>
    <name>PlaylistChoiceDialog</name>
    <message>
        <source>Add to playlist</source>
        <translation>Zu Liste hinzufügen</translation>
    </message>
    <message>
        <source>Stored playlists</source>
        <translation>Gespeicherte Listen</translation>
    </message>
    <message>
        <source>New playlist…</source>
        <translation>Neue Liste…</translation>
    </message>
    <message>
        <source>New playlist</source>
        <translation>Neue Liste</translation>
    </message>
    <message>
        <source>Name of the playlist:</source>
        <translation>Name der Liste:</translation>
    </message>
</context>
<context>
    <name>PlaylistMenu</name>
    <message>
        <source>Playlist entry</source>
        <translation>Eintrag der Wiedergabeliste</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Remove from playlist</source>
        <translation>Aus der Wiedergabeliste entfernen</translation>
    </message>
    <message>
        <source>Move to top</source>
        <translation>An den Anfang verschieben</translation>
    </message>
    <message>
        <source>Clear playlist</source>
        <translation>Wiedergabeliste leeren</translation>
    </message>
    <message>
        <source>Play next</source>
        <translation>Als Nächstes spielen</translation>
    </message>
    <message>
        <source>Reorder</source>
        <translation>Reihenfolge ändern</translation>
    </message>
</context>
<context>
    <name>PlaylistReorder</name>
    <message>
        <source>Drag a song by its handle</source>
        <translation>Einen Titel an seinem Griff ziehen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>PlaylistSongsDialog</name>
    <message>
        <source>Songs of the playlist</source>
        <translation>Titel der Liste</translation>
    </message>
    <message>
        <source>Add to queue</source>
        <translation>An Wiedergabeliste anhängen</translation>
    </message>
    <message>
        <source>Replace queue</source>
        <translation>Wiedergabeliste ersetzen</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Umbenennen…</translation>
    </message>
    <message>
        <source>Replace the queue with the playlist %1? The songs now in the queue are taken out of it.</source>
        <translation>Die Wiedergabeliste durch die Liste %1 ersetzen? Die Titel, die jetzt in der Wiedergabeliste stehen, werden daraus entfernt.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Rename playlist</source>
        <translation>Liste umbenennen</translation>
    </message>
    <message>
        <source>New name:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>Reading the playlist…</source>
        <translation>Die Liste wird gelesen…</translation>
    </message>
    <message>
        <source>1 song</source>
        <translation>1 Titel</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 Titel</translation>
    </message>
    <message>
        <source>The playlist is empty</source>
        <translation>Die Liste ist leer</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation>mindestens %1</translation>
    </message>
</context>
<context>
    <name>PlaylistsDialog</name>
    <message>
        <source>Stored playlists</source>
        <translation>Gespeicherte Listen</translation>
    </message>
    <message>
        <source>Stored playlist</source>
        <translation>Gespeicherte Liste</translation>
    </message>
    <message>
        <source>Add to queue</source>
        <translation>An die Wiedergabeliste anhängen</translation>
    </message>
    <message>
        <source>Replace queue</source>
        <translation>Wiedergabeliste ersetzen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Save queue…</source>
        <translation>Speichern…</translation>
    </message>
    <message>
        <source>1 song</source>
        <translation>1 Titel</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 Titel</translation>
    </message>
    <message>
        <source>No stored playlists</source>
        <translation>Keine gespeicherten Listen</translation>
    </message>
    <message>
        <source>Replace the queue with the playlist %1? The songs now in the queue are taken out of it.</source>
        <translation>Die Wiedergabeliste durch die Liste %1 ersetzen? Die Titel, die jetzt in der Wiedergabeliste stehen, werden daraus entfernt.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Delete playlist</source>
        <translation>Liste löschen</translation>
    </message>
    <message>
        <source>Delete the playlist %1 from the server?</source>
        <translation>Die Liste %1 vom Server löschen?</translation>
    </message>
    <message>
        <source>Save queue</source>
        <translation>Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>Name of the playlist:</source>
        <translation>Name der Liste:</translation>
    </message>
    <message>
        <source>Replace playlist</source>
        <translation>Liste ersetzen</translation>
    </message>
    <message>
        <source>Replace the playlist %1?</source>
        <translation>Die Liste %1 ersetzen?</translation>
    </message>
</context>
<context>
    <name>PlaylistsFlow</name>
    <message>
        <source>The server keeps no stored playlists</source>
        <translation>Der Server speichert keine Listen</translation>
    </message>
    <message>
        <source>The server refused to list the stored playlists: %1</source>
        <translation>Der Server hat die Auflistung der gespeicherten Listen abgelehnt: %1</translation>
    </message>
    <message>
        <source>Added the playlist %1 to the queue</source>
        <translation>Liste %1 an die Wiedergabeliste angehängt</translation>
    </message>
    <message>
        <source>The server refused to load the playlist %1: %2</source>
        <translation>Der Server hat das Laden der Liste %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>The queue now holds the playlist %1</source>
        <translation>Die Wiedergabeliste enthält jetzt die Liste %1</translation>
    </message>
    <message>
        <source>Deleted the playlist %1</source>
        <translation>Liste %1 gelöscht</translation>
    </message>
    <message>
        <source>The server refused to delete the playlist %1: %2</source>
        <translation>Der Server hat das Löschen der Liste %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>Saved the queue as %1</source>
        <translation>Wiedergabeliste als %1 gespeichert</translation>
    </message>
    <message>
        <source>The server refused to save the playlist %1: %2</source>
        <translation>Der Server hat das Speichern der Liste %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>Reading the stored playlists…</source>
        <translation>Gespeicherte Listen werden gelesen…</translation>
    </message>
    <message>
        <source>No connection to the server</source>
        <translation>Keine Verbindung zum Server</translation>
    </message>
    <message>
        <source>The playlist %1 was added, but the server refused to remove the earlier songs: %2</source>
        <translation>Die Liste %1 wurde angehängt, aber der Server hat das Entfernen der bisherigen Titel abgelehnt: %2</translation>
    </message>
    <message>
        <source>A stored playlist&apos;s name is too long to read; it is left out</source>
        <translation>Der Name einer gespeicherten Liste ist zu lang zum Lesen; sie wird ausgelassen</translation>
    </message>
    <message>
        <source>The server refused to list the playlist %1: %2</source>
        <translation>Der Server hat die Auflistung der Liste %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>A playlist named %1 exists already: choose another name</source>
        <translation>Eine Liste namens %1 gibt es schon: Bitte einen anderen Namen wählen</translation>
    </message>
    <message>
        <source>Renamed the playlist %1 to %2</source>
        <translation>Liste %1 in %2 umbenannt</translation>
    </message>
    <message>
        <source>The server refused to rename the playlist %1: %2</source>
        <translation>Der Server hat das Umbenennen der Liste %1 abgelehnt: %2</translation>
    </message>
</context>
<context>
    <name>QueueEdits</name>
    <message>
        <source>That song has not been read from the server yet; nothing was changed</source>
        <translation>Dieser Titel wurde noch nicht vom Server gelesen; nichts wurde geändert</translation>
    </message>
    <message>
        <source>That song is no longer in the playlist; nothing was changed</source>
        <translation>Dieser Titel ist nicht mehr in der Wiedergabeliste; nichts wurde geändert</translation>
    </message>
    <message>
        <source>The server does not know songs by id, so edits go by position</source>
        <translation>Der Server kennt keine Titel-IDs, daher wird nach Position geändert</translation>
    </message>
    <message>
        <source>The server refused the change: %1</source>
        <translation>Der Server hat die Änderung abgelehnt: %1</translation>
    </message>
</context>
<context>
    <name>QueueFind</name>
    <message>
        <source>The server refused to search the queue: %1</source>
        <translation>Der Server hat die Suche in der Wiedergabeliste abgelehnt: %1</translation>
    </message>
    <message>
        <source>No connection to the server</source>
        <translation>Keine Verbindung zum Server</translation>
    </message>
</context>
<context>
    <name>QueueFindDialog</name>
    <message>
        <source>Find in queue</source>
        <translation>In der Wiedergabeliste suchen</translation>
    </message>
    <message>
        <source>Title, artist or album</source>
        <translation>Titel, Interpret oder Album</translation>
    </message>
    <message>
        <source>Songs in the queue</source>
        <translation>Titel in der Wiedergabeliste</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>No song in the queue holds these words</source>
        <translation>Kein Titel der Wiedergabeliste enthält diese Wörter</translation>
    </message>
    <message>
        <source>1 song in the queue</source>
        <translation>1 Titel in der Wiedergabeliste</translation>
    </message>
    <message>
        <source>%1 songs in the queue</source>
        <translation>%1 Titel in der Wiedergabeliste</translation>
    </message>
</context>
<context>
    <name>QueueInsert</name>
    <message>
        <source>The server refused to play %1: %2</source>
        <translation>Der Server hat das Abspielen von %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>The server refused to move %1: %2</source>
        <translation>Der Server hat das Verschieben von %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>The server refused to add %1 to the playlist %2: %3</source>
        <translation>Der Server hat das Hinzufügen von %1 zur Liste %2 abgelehnt: %3</translation>
    </message>
    <message>
        <source>Added %1 to the playlist %2</source>
        <translation>%1 zur Liste %2 hinzugefügt</translation>
    </message>
    <message>
        <source>Playing %1</source>
        <translation>%1 wird abgespielt</translation>
    </message>
    <message>
        <source>%1 plays next</source>
        <translation>%1 kommt als Nächstes</translation>
    </message>
    <message>
        <source>Added %1</source>
        <translation>%1 hinzugefügt</translation>
    </message>
    <message>
        <source>The server refused to add %1: %2</source>
        <translation>Der Server hat das Hinzufügen von %1 abgelehnt: %2</translation>
    </message>
</context>
<context>
    <name>QueueLoader</name>
    <message>
        <source>The server refused part of the playlist: %1</source>
        <translation>Der Server hat einen Teil der Wiedergabeliste verweigert: %1</translation>
    </message>
    <message>
        <source>The server refused the playlist&apos;s changes: %1</source>
        <translation>Der Server hat die Änderungen der Wiedergabeliste verweigert: %1</translation>
    </message>
    <message>
        <source>The server cannot send the playlist in parts (%1): it is read whole</source>
        <translation>Der Server kann die Wiedergabeliste nicht in Teilen senden (%1): sie wird ganz gelesen</translation>
    </message>
</context>
<context>
    <name>QueueSummary</name>
    <message>
        <source>1 song, %1</source>
        <translation>1 Titel, %1</translation>
    </message>
    <message>
        <source>%1 songs, %2</source>
        <translation>%1 Titel, %2</translation>
    </message>
</context>
<context>
    <name>SearchDialog</name>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Title, artist or album</source>
        <translation>Titel, Interpret oder Album</translation>
    </message>
    <message>
        <source>Search for</source>
        <translation>Suchen nach</translation>
    </message>
    <message>
        <source>Songs found</source>
        <translation>Gefundene Titel</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Play now</source>
        <translation>Jetzt spielen</translation>
    </message>
    <message>
        <source>Play next</source>
        <translation>Als Nächstes spielen</translation>
    </message>
    <message>
        <source>Add all</source>
        <translation>Alle hinzufügen</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>No songs found</source>
        <translation>Keine Titel gefunden</translation>
    </message>
    <message>
        <source>The first %1 of %2 songs found</source>
        <translation>Die ersten %1 von %2 gefundenen Titeln</translation>
    </message>
    <message>
        <source>1 song found</source>
        <translation>1 Titel gefunden</translation>
    </message>
    <message>
        <source>%1 songs found</source>
        <translation>%1 Titel gefunden</translation>
    </message>
    <message>
        <source>Added &quot;%1&quot;</source>
        <translation>„%1“ hinzugefügt</translation>
    </message>
    <message>
        <source>Added every song found</source>
        <translation>Alle gefundenen Titel hinzugefügt</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>Found song</source>
        <translation>Gefundener Titel</translation>
    </message>
    <message>
        <source>A search cannot hold a line break or another control character.</source>
        <translation>Eine Suche darf keinen Zeilenumbruch und kein anderes Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>Playing &quot;%1&quot;</source>
        <translation>„%1“ wird gespielt</translation>
    </message>
</context>
<context>
    <name>SearchFlow</name>
    <message>
        <source>The server cannot search</source>
        <translation>Der Server kann nicht suchen</translation>
    </message>
    <message>
        <source>The server refused the search: %1</source>
        <translation>Der Server hat die Suche abgelehnt: %1</translation>
    </message>
    <message>
        <source>The server refused to add %1: %2</source>
        <translation>Der Server hat das Hinzufügen von %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>The server refused to move &quot;%1&quot;: %2</source>
        <translation>Der Server hat das Verschieben von „%1“ abgelehnt: %2</translation>
    </message>
    <message>
        <source>The server refused to play &quot;%1&quot;: %2</source>
        <translation>Der Server hat das Abspielen von „%1“ abgelehnt: %2</translation>
    </message>
    <message>
        <source>No connection to the server</source>
        <translation>Keine Verbindung zum Server</translation>
    </message>
</context>
<context>
    <name>ServerDialog</name>
    <message>
        <source>The server needs a name.</source>
        <translation>Der Server braucht einen Namen.</translation>
    </message>
    <message>
        <source>The server needs a host.</source>
        <translation>Der Server braucht einen Host.</translation>
    </message>
    <message>
        <source>The host must be a name of at most 253 characters, without control characters.</source>
        <translation>Der Host muss ein Name mit höchstens 253 Zeichen sein, ohne Steuerzeichen.</translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation>Der Port muss eine Zahl von 1 bis 65535 sein.</translation>
    </message>
    <message>
        <source>The cover web port must be a number from 0 to 65535.</source>
        <translation>Der Web-Port für Cover muss eine Zahl von 0 bis 65535 sein.</translation>
    </message>
    <message>
        <source>Another server is already called %1.</source>
        <translation>Ein anderer Server heißt schon %1.</translation>
    </message>
    <message>
        <source>Add server</source>
        <translation>Server hinzufügen</translation>
    </message>
    <message>
        <source>Edit server</source>
        <translation>Server bearbeiten</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Cover web port</source>
        <translation>Web-Port für Cover</translation>
    </message>
    <message>
        <source>0 is off</source>
        <translation>0 ist aus</translation>
    </message>
    <message>
        <source>Stream address</source>
        <translation>Stream-Adresse</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
</context>
<context>
    <name>ServerListDialog</name>
    <message>
        <source>Servers</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Bearbeiten…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>%1, current server</source>
        <translation>%1, aktueller Server</translation>
    </message>
    <message>
        <source>On the network</source>
        <translation>Im Netzwerk</translation>
    </message>
    <message>
        <source>No servers found on the network</source>
        <translation>Keine Server im Netzwerk gefunden</translation>
    </message>
    <message>
        <source>Add server…</source>
        <translation>Server hinzufügen…</translation>
    </message>
</context>
<context>
    <name>ServerSwitcher</name>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Server: %1</source>
        <translation>Server: %1</translation>
    </message>
</context>
<context>
    <name>SleepInhibitor</name>
    <message>
        <source>Playing the server&apos;s stream</source>
        <translation>Spielt den Stream des Servers</translation>
    </message>
</context>
<context>
    <name>SleepTimer</name>
    <message>
        <source>Sleep timer: pausing after this song</source>
        <translation>Einschlaftimer: Pause nach diesem Titel</translation>
    </message>
    <message>
        <source>Sleep timer: pausing in %1 min</source>
        <translation>Einschlaftimer: Pause in %1&#xa0;min</translation>
    </message>
</context>
<context>
    <name>SoftKeyBar</name>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
</context>
<context>
    <name>StreamPlayer</name>
    <message>
        <source>There is no stream address: set it in Options</source>
        <translation>Es gibt keine Stream-Adresse: Sie lässt sich in den Optionen festlegen</translation>
    </message>
    <message>
        <source>The stream address &quot;%1&quot; is not a web address such as http://host:8000/</source>
        <translation>Die Stream-Adresse „%1“ ist keine Webadresse wie http://host:8000/</translation>
    </message>
    <message>
        <source>it is not an audio stream</source>
        <translation>es ist kein Audiostream</translation>
    </message>
    <message>
        <source>it cannot be played</source>
        <translation>er lässt sich nicht abspielen</translation>
    </message>
    <message>
        <source>The stream from %1 was lost. Retrying in %2 s</source>
        <translation>Der Stream von %1 ist abgerissen. Neuer Versuch in %2 s</translation>
    </message>
    <message>
        <source>The stream from %1 cannot be played: %2. Retrying in %3 s</source>
        <translation>Der Stream von %1 lässt sich nicht abspielen: %2. Neuer Versuch in %3 s</translation>
    </message>
</context>
</TS>
