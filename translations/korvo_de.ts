<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CollectionDialog</name>
    <message>
        <source>MPD collection</source>
        <translation>MPD-Sammlung</translation>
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
</context>
<context>
    <name>CoverWidget</name>
    <message>
        <source>Cover</source>
        <translation>Cover</translation>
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
</context>
<context>
    <name>NoticeBar</name>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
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
</context>
<context>
    <name>SoftKeyBar</name>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
</context>
</TS>
