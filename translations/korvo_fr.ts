<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CollectionDialog</name>
    <message>
        <source>MPD collection</source>
        <translation>Collection MPD</translation>
    </message>
</context>
<context>
    <name>ConnectionNotice</name>
    <message>
        <source>connection refused</source>
        <translation>connexion refusée</translation>
    </message>
    <message>
        <source>the connection was reset</source>
        <translation>la connexion a été réinitialisée</translation>
    </message>
    <message>
        <source>the network is unreachable</source>
        <translation>le réseau est inaccessible</translation>
    </message>
    <message>
        <source>no route to the host</source>
        <translation>aucune route vers l’hôte</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>pas de réponse</translation>
    </message>
    <message>
        <source>No server named %1</source>
        <translation>Aucun serveur ne s’appelle %1</translation>
    </message>
    <message>
        <source>%1 has no IPv4 address</source>
        <translation>%1 n’a pas d’adresse IPv4</translation>
    </message>
    <message>
        <source>%1 is not a port number: use 1 to 65535</source>
        <translation>%1 n’est pas un numéro de port&#xa0;: choisissez de 1 à 65535</translation>
    </message>
    <message>
        <source>Cannot reach %1: no network socket is available</source>
        <translation>Impossible de joindre %1&#xa0;: aucun socket réseau n’est disponible</translation>
    </message>
    <message>
        <source>Cannot reach %1</source>
        <translation>Impossible de joindre %1</translation>
    </message>
    <message>
        <source>%1 is not an MPD server</source>
        <translation>%1 n’est pas un serveur MPD</translation>
    </message>
    <message>
        <source>%1 did not answer in time. A slow server may need a longer time-out: Menu, Options, Server time-out</source>
        <translation>%1 n’a pas répondu à temps. Un serveur lent peut demander un délai plus long&#xa0;: Menu, Options, Délai du serveur</translation>
    </message>
    <message>
        <source>%1 closed the connection without greeting</source>
        <translation>%1 a fermé la connexion sans envoyer de message d’accueil</translation>
    </message>
    <message>
        <source>Cannot reach %1: %2</source>
        <translation>Impossible de joindre %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The connection to %1 was lost</source>
        <translation>La connexion à %1 a été perdue</translation>
    </message>
    <message>
        <source>The server refused the password</source>
        <translation>Le serveur a refusé le mot de passe</translation>
    </message>
    <message>
        <source>%1 refused: %2</source>
        <translation>%1 a refusé&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 sent a line too long to read</source>
        <translation>%1 a envoyé une ligne trop longue pour être lue</translation>
    </message>
    <message>
        <source>The password cannot be sent: it holds a line break</source>
        <translation>Le mot de passe ne peut pas être envoyé&#xa0;: il contient un saut de ligne</translation>
    </message>
    <message>
        <source>%1 sent an answer that cannot be read</source>
        <translation>%1 a envoyé une réponse illisible</translation>
    </message>
    <message>
        <source>The connection to %1 failed</source>
        <translation>La connexion à %1 a échoué</translation>
    </message>
    <message>
        <source>Connection lost. Retrying in %1 s</source>
        <translation>Connexion perdue. Nouvelle tentative dans %1&#xa0;s</translation>
    </message>
    <message>
        <source>%1. Retrying in %2 s</source>
        <translation>%1. Nouvelle tentative dans %2&#xa0;s</translation>
    </message>
</context>
<context>
    <name>CoverWidget</name>
    <message>
        <source>Cover</source>
        <translation>Pochette</translation>
    </message>
</context>
<context>
    <name>GeneralUI</name>
    <message>
        <source>Previous</source>
        <translation>Titre précédent</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Titre suivant</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>« %1 »</translation>
    </message>
    <message>
        <source>MPD host</source>
        <translation>Serveur MPD</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Set MPD host</source>
        <translation>Choisir le serveur MPD</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>Collection</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Non connecté</translation>
    </message>
    <message>
        <source>Connecting to &quot;%1&quot;...</source>
        <translation>Connexion à « %1 »…</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>This server has no volume control</source>
        <translation>Ce serveur n’a pas de réglage du volume</translation>
    </message>
    <message>
        <source>Clear playlist</source>
        <translation>Vider la liste de lecture</translation>
    </message>
    <message>
        <source>Clear the whole playlist?</source>
        <translation>Vider toute la liste de lecture&#xa0;?</translation>
    </message>
</context>
<context>
    <name>NoticeBar</name>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>NowPlayingView</name>
    <message>
        <source>Cover</source>
        <translation>Pochette</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artiste</translation>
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
        <translation>Temps écoulé</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Durée totale</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Titre précédent</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Titre suivant</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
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
        <translation>Options</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Répéter</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Aléatoire</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Reconnect automatically</source>
        <translation>Se reconnecter automatiquement</translation>
    </message>
    <message>
        <source>seconds, 0.1 to 60</source>
        <translation>secondes, de 0.1 à 60</translation>
    </message>
    <message>
        <source>Server time-out</source>
        <translation>Délai du serveur</translation>
    </message>
    <message>
        <source>Enter a number of seconds from 0.1 to 60.</source>
        <translation>Saisissez un nombre de secondes entre 0.1 et 60.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>secondes</translation>
    </message>
    <message>
        <source>0 is off</source>
        <translation>0 désactive</translation>
    </message>
    <message>
        <source>Cover web port</source>
        <translation>Port web des pochettes</translation>
    </message>
    <message>
        <source>Enter a port from 0 to 65535.</source>
        <translation>Saisissez un port entre 0 et 65535.</translation>
    </message>
</context>
<context>
    <name>PlaylistMenu</name>
    <message>
        <source>Playlist entry</source>
        <translation>Entrée de la liste de lecture</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Remove from playlist</source>
        <translation>Retirer de la liste de lecture</translation>
    </message>
    <message>
        <source>Move to top</source>
        <translation>Placer en tête</translation>
    </message>
    <message>
        <source>Clear playlist</source>
        <translation>Vider la liste de lecture</translation>
    </message>
</context>
<context>
    <name>SoftKeyBar</name>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
</context>
</TS>
