<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CollectionAddAll</name>
    <message>
        <source>The server refused to add the songs of %1: %2</source>
        <translation>Le serveur a refusé d’ajouter les morceaux de %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The server refused to add the album %1: %2</source>
        <translation>Le serveur a refusé d’ajouter l’album %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Added all of %1</source>
        <translation>Tous les morceaux de %1 ajoutés</translation>
    </message>
    <message>
        <source>Added the album %1</source>
        <translation>Album %1 ajouté</translation>
    </message>
</context>
<context>
    <name>CollectionDialog</name>
    <message>
        <source>MPD collection</source>
        <translation>Collection MPD</translation>
    </message>
    <message>
        <source>Collection entry</source>
        <translation>Entrée de la collection</translation>
    </message>
    <message>
        <source>Add all</source>
        <translation>Tout ajouter</translation>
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
    <message>
        <source>%1 did not answer within %2 s</source>
        <translation>%1 n’a pas répondu en %2&#xa0;s</translation>
    </message>
    <message>
        <source>%1 did not answer within %2 s. A slow server may need a longer time-out: Menu, Options, Server time-out</source>
        <translation>%1 n’a pas répondu en %2&#xa0;s. Un serveur lent peut demander un délai plus long&#xa0;: Menu, Options, Délai du serveur</translation>
    </message>
    <message>
        <source>%1 does not allow this with the password set: %2</source>
        <translation>%1 ne permet pas cela avec le mot de passe choisi&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 needs a password: %2</source>
        <translation>%1 demande un mot de passe&#xa0;: %2</translation>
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
    <name>FeedbackOverlay</name>
    <message>
        <source>%1%</source>
        <translation>%1&#xa0;%</translation>
    </message>
    <message>
        <source>Repeat on</source>
        <translation>Répéter activé</translation>
    </message>
    <message>
        <source>Repeat off</source>
        <translation>Répéter désactivé</translation>
    </message>
    <message>
        <source>Random on</source>
        <translation>Aléatoire activé</translation>
    </message>
    <message>
        <source>Random off</source>
        <translation>Aléatoire désactivé</translation>
    </message>
    <message>
        <source>Phone %1%</source>
        <translation>Téléphone %1&#xa0;%</translation>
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
    <name>LetterPicker</name>
    <message>
        <source>Jump to a letter</source>
        <translation>Aller à une lettre</translation>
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
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>Artistes</translation>
    </message>
    <message>
        <source>Reading the library…</source>
        <translation>Lecture de la bibliothèque…</translation>
    </message>
    <message>
        <source>The server refused to list its library: %1</source>
        <translation>Le serveur a refusé de lister sa bibliothèque&#xa0;: %1</translation>
    </message>
    <message>
        <source>No connection to the server</source>
        <translation>Pas de connexion au serveur</translation>
    </message>
    <message>
        <source>1 song</source>
        <translation>1 morceau</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 morceaux</translation>
    </message>
    <message>
        <source>(no album)</source>
        <translation>(sans album)</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>Nothing here</source>
        <translation>Rien ici</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>The server refused to find the songs: %1</source>
        <translation>Le serveur a refusé de trouver les morceaux&#xa0;: %1</translation>
    </message>
    <message>
        <source>The server refused to list the stored playlists: %1</source>
        <translation>Le serveur a refusé de lister les listes enregistrées&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>LibraryDialog</name>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>Artistes</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>Genres</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Library entry</source>
        <translation>Entrée de la bibliothèque</translation>
    </message>
    <message>
        <source>Play now</source>
        <translation>Lire maintenant</translation>
    </message>
    <message>
        <source>Play next</source>
        <translation>Lire ensuite</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add to playlist…</source>
        <translation>Ajouter à une liste…</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>A–Z</source>
        <translation>A–Z</translation>
    </message>
    <message>
        <source>Jump to a letter</source>
        <translation>Aller à une lettre</translation>
    </message>
</context>
<context>
    <name>LyricsView</name>
    <message>
        <source>Lyrics</source>
        <translation>Paroles</translation>
    </message>
    <message>
        <source>No lyrics for this song</source>
        <translation>Pas de paroles pour ce morceau</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>«&#xa0;%1&#xa0;»</translation>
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
        <translation>Connexion à «&#xa0;%1&#xa0;»…</translation>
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
    <message>
        <source>Search</source>
        <translation>Recherche</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Listes enregistrées</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vider</translation>
    </message>
    <message>
        <source>Listen on this phone</source>
        <translation>Écouter sur ce téléphone</translation>
    </message>
    <message>
        <source>Now playing</source>
        <translation>En cours de lecture</translation>
    </message>
    <message>
        <source>Sleep timer</source>
        <translation>Minuterie de sommeil</translation>
    </message>
    <message>
        <source>After this song</source>
        <translation>Après ce morceau</translation>
    </message>
    <message>
        <source>In 15 minutes</source>
        <translation>Dans 15 minutes</translation>
    </message>
    <message>
        <source>In 30 minutes</source>
        <translation>Dans 30 minutes</translation>
    </message>
    <message>
        <source>In 60 minutes</source>
        <translation>Dans 60 minutes</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivée</translation>
    </message>
    <message>
        <source>A command for %1 was dropped on the switch to %2</source>
        <translation>Une commande pour %1 a été abandonnée lors du passage à %2</translation>
    </message>
    <message>
        <source>%1 - korvo</source>
        <translation>%1 - korvo</translation>
    </message>
    <message>
        <source>%1. korvo asks the server every second instead.</source>
        <translation>%1. korvo interroge plutôt le serveur chaque seconde.</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>Find in queue</source>
        <translation>Chercher dans la liste</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
</context>
<context>
    <name>NameDialog</name>
    <message>
        <source>A name cannot hold a line break or another control character.</source>
        <translation>Un nom ne peut contenir ni saut de ligne ni autre caractère de contrôle.</translation>
    </message>
    <message>
        <source>A name can have at most %1 characters.</source>
        <translation>Un nom peut compter au plus %1 caractères.</translation>
    </message>
</context>
<context>
    <name>NoticeBar</name>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Avis</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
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
    <message>
        <source>Listen on this phone</source>
        <translation>Écouter sur ce téléphone</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Paroles</translation>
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
    <message>
        <source>Desktop</source>
        <translation>Bureau</translation>
    </message>
    <message>
        <source>Let the desktop pause the server</source>
        <translation>Laisser le bureau mettre le serveur en pause</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>Song details in the playlist</source>
        <translation>Détails des morceaux dans la liste de lecture</translation>
    </message>
    <message>
        <source>Listening</source>
        <translation>Écoute</translation>
    </message>
    <message>
        <source>Stream address</source>
        <translation>Adresse du flux</translation>
    </message>
    <message>
        <source>http://host:8000/</source>
        <translation>http://hôte:8000/</translation>
    </message>
    <message>
        <source>Use %1</source>
        <translation>Utiliser %1</translation>
    </message>
    <message>
        <source>Consume</source>
        <translation>Consommer</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Unique</translation>
    </message>
    <message>
        <source>Crossfade</source>
        <translation>Fondu enchaîné</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1&#xa0;s</translation>
    </message>
    <message>
        <source>Save battery: follow the server&apos;s changes</source>
        <translation>Économiser la batterie&#xa0;: suivre les changements du serveur</translation>
    </message>
    <message>
        <source>Empty is off</source>
        <translation>Vide&#xa0;: désactivé</translation>
    </message>
    <message>
        <source>Lyrics web service</source>
        <translation>Service web de paroles</translation>
    </message>
</context>
<context>
    <name>PlaylistChoiceDialog</name>
    <message>
        <source>Add to playlist</source>
        <translation>Ajouter à une liste</translation>
    </message>
    <message>
        <source>Stored playlists</source>
        <translation>Listes enregistrées</translation>
    </message>
    <message>
        <source>New playlist…</source>
        <translation>Nouvelle liste…</translation>
    </message>
    <message>
        <source>New playlist</source>
        <translation>Nouvelle liste</translation>
    </message>
    <message>
        <source>Name of the playlist:</source>
        <translation>Nom de la liste&#xa0;:</translation>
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
    <message>
        <source>Play next</source>
        <translation>Lire ensuite</translation>
    </message>
    <message>
        <source>Reorder</source>
        <translation>Réordonner</translation>
    </message>
</context>
<context>
    <name>PlaylistReorder</name>
    <message>
        <source>Drag a song by its handle</source>
        <translation>Faites glisser un morceau par sa poignée</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>PlaylistSongsDialog</name>
    <message>
        <source>Songs of the playlist</source>
        <translation>Morceaux de la liste</translation>
    </message>
    <message>
        <source>Add to queue</source>
        <translation>Ajouter à la liste de lecture</translation>
    </message>
    <message>
        <source>Replace queue</source>
        <translation>Remplacer la liste de lecture</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Renommer…</translation>
    </message>
    <message>
        <source>Replace the queue with the playlist %1? The songs now in the queue are taken out of it.</source>
        <translation>Remplacer la liste de lecture par la liste %1&#xa0;? Les morceaux qui s’y trouvent maintenant en sont retirés.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Rename playlist</source>
        <translation>Renommer la liste</translation>
    </message>
    <message>
        <source>New name:</source>
        <translation>Nouveau nom&#xa0;:</translation>
    </message>
    <message>
        <source>Reading the playlist…</source>
        <translation>Lecture de la liste…</translation>
    </message>
    <message>
        <source>1 song</source>
        <translation>1 morceau</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 morceaux</translation>
    </message>
    <message>
        <source>The playlist is empty</source>
        <translation>La liste est vide</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation>au moins %1</translation>
    </message>
</context>
<context>
    <name>PlaylistsDialog</name>
    <message>
        <source>Stored playlists</source>
        <translation>Listes enregistrées</translation>
    </message>
    <message>
        <source>Stored playlist</source>
        <translation>Liste enregistrée</translation>
    </message>
    <message>
        <source>Add to queue</source>
        <translation>Ajouter à la liste de lecture</translation>
    </message>
    <message>
        <source>Replace queue</source>
        <translation>Remplacer la liste de lecture</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Save queue…</source>
        <translation>Enregistrer…</translation>
    </message>
    <message>
        <source>1 song</source>
        <translation>1 morceau</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 morceaux</translation>
    </message>
    <message>
        <source>No stored playlists</source>
        <translation>Aucune liste enregistrée</translation>
    </message>
    <message>
        <source>Replace the queue with the playlist %1? The songs now in the queue are taken out of it.</source>
        <translation>Remplacer la liste de lecture par la liste %1&#xa0;? Les morceaux qui s’y trouvent maintenant en sont retirés.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Delete playlist</source>
        <translation>Supprimer la liste</translation>
    </message>
    <message>
        <source>Delete the playlist %1 from the server?</source>
        <translation>Supprimer la liste %1 du serveur&#xa0;?</translation>
    </message>
    <message>
        <source>Save queue</source>
        <translation>Enregistrer la liste de lecture</translation>
    </message>
    <message>
        <source>Name of the playlist:</source>
        <translation>Nom de la liste&#xa0;:</translation>
    </message>
    <message>
        <source>Replace playlist</source>
        <translation>Remplacer la liste</translation>
    </message>
    <message>
        <source>Replace the playlist %1?</source>
        <translation>Remplacer la liste %1&#xa0;?</translation>
    </message>
</context>
<context>
    <name>PlaylistsFlow</name>
    <message>
        <source>The server keeps no stored playlists</source>
        <translation>Le serveur n’enregistre pas de listes</translation>
    </message>
    <message>
        <source>The server refused to list the stored playlists: %1</source>
        <translation>Le serveur a refusé d’énumérer les listes enregistrées&#xa0;: %1</translation>
    </message>
    <message>
        <source>Added the playlist %1 to the queue</source>
        <translation>Liste %1 ajoutée à la liste de lecture</translation>
    </message>
    <message>
        <source>The server refused to load the playlist %1: %2</source>
        <translation>Le serveur a refusé de charger la liste %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The queue now holds the playlist %1</source>
        <translation>La liste de lecture contient maintenant la liste %1</translation>
    </message>
    <message>
        <source>Deleted the playlist %1</source>
        <translation>Liste %1 supprimée</translation>
    </message>
    <message>
        <source>The server refused to delete the playlist %1: %2</source>
        <translation>Le serveur a refusé de supprimer la liste %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Saved the queue as %1</source>
        <translation>Liste de lecture enregistrée sous %1</translation>
    </message>
    <message>
        <source>The server refused to save the playlist %1: %2</source>
        <translation>Le serveur a refusé d’enregistrer la liste %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Reading the stored playlists…</source>
        <translation>Lecture des listes enregistrées…</translation>
    </message>
    <message>
        <source>No connection to the server</source>
        <translation>Pas de connexion au serveur</translation>
    </message>
    <message>
        <source>The playlist %1 was added, but the server refused to remove the earlier songs: %2</source>
        <translation>La liste %1 a été ajoutée, mais le serveur a refusé de retirer les morceaux précédents&#xa0;: %2</translation>
    </message>
    <message>
        <source>A stored playlist&apos;s name is too long to read; it is left out</source>
        <translation>Le nom d’une liste enregistrée est trop long pour être lu&#xa0;; elle est omise</translation>
    </message>
    <message>
        <source>The server refused to list the playlist %1: %2</source>
        <translation>Le serveur a refusé de lister la liste %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>A playlist named %1 exists already: choose another name</source>
        <translation>Une liste nommée %1 existe déjà&#xa0;: choisissez un autre nom</translation>
    </message>
    <message>
        <source>Renamed the playlist %1 to %2</source>
        <translation>Liste %1 renommée en %2</translation>
    </message>
    <message>
        <source>The server refused to rename the playlist %1: %2</source>
        <translation>Le serveur a refusé de renommer la liste %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>QueueEdits</name>
    <message>
        <source>That song has not been read from the server yet; nothing was changed</source>
        <translation>Ce morceau n’a pas encore été lu depuis le serveur&#xa0;; rien n’a été modifié</translation>
    </message>
    <message>
        <source>That song is no longer in the playlist; nothing was changed</source>
        <translation>Ce morceau n’est plus dans la liste de lecture&#xa0;; rien n’a été modifié</translation>
    </message>
    <message>
        <source>The server does not know songs by id, so edits go by position</source>
        <translation>Le serveur ne connaît pas les morceaux par identifiant&#xa0;: les modifications se font par position</translation>
    </message>
    <message>
        <source>The server refused the change: %1</source>
        <translation>Le serveur a refusé la modification&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>QueueFind</name>
    <message>
        <source>The server refused to search the queue: %1</source>
        <translation>Le serveur a refusé de chercher dans la liste de lecture&#xa0;: %1</translation>
    </message>
    <message>
        <source>No connection to the server</source>
        <translation>Pas de connexion au serveur</translation>
    </message>
</context>
<context>
    <name>QueueFindDialog</name>
    <message>
        <source>Find in queue</source>
        <translation>Chercher dans la liste de lecture</translation>
    </message>
    <message>
        <source>Title, artist or album</source>
        <translation>Titre, artiste ou album</translation>
    </message>
    <message>
        <source>Songs in the queue</source>
        <translation>Morceaux de la liste de lecture</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Recherche en cours…</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>No song in the queue holds these words</source>
        <translation>Aucun morceau de la liste de lecture ne contient ces mots</translation>
    </message>
    <message>
        <source>1 song in the queue</source>
        <translation>1 morceau dans la liste de lecture</translation>
    </message>
    <message>
        <source>%1 songs in the queue</source>
        <translation>%1 morceaux dans la liste de lecture</translation>
    </message>
</context>
<context>
    <name>QueueInsert</name>
    <message>
        <source>The server refused to play %1: %2</source>
        <translation>Le serveur a refusé de lire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The server refused to move %1: %2</source>
        <translation>Le serveur a refusé de déplacer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The server refused to add %1 to the playlist %2: %3</source>
        <translation>Le serveur a refusé d’ajouter %1 à la liste %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>Added %1 to the playlist %2</source>
        <translation>%1 ajouté à la liste %2</translation>
    </message>
    <message>
        <source>Playing %1</source>
        <translation>Lecture de %1</translation>
    </message>
    <message>
        <source>%1 plays next</source>
        <translation>%1 sera lu ensuite</translation>
    </message>
    <message>
        <source>Added %1</source>
        <translation>%1 ajouté</translation>
    </message>
    <message>
        <source>The server refused to add %1: %2</source>
        <translation>Le serveur a refusé d’ajouter %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>QueueLoader</name>
    <message>
        <source>The server refused part of the playlist: %1</source>
        <translation>Le serveur a refusé une partie de la liste de lecture&#xa0;: %1</translation>
    </message>
    <message>
        <source>The server refused the playlist&apos;s changes: %1</source>
        <translation>Le serveur a refusé les changements de la liste de lecture&#xa0;: %1</translation>
    </message>
    <message>
        <source>The server cannot send the playlist in parts (%1): it is read whole</source>
        <translation>Le serveur ne peut pas envoyer la liste de lecture par parties (%1)&#xa0;: elle est lue en entier</translation>
    </message>
</context>
<context>
    <name>QueueSummary</name>
    <message>
        <source>1 song, %1</source>
        <translation>1 morceau, %1</translation>
    </message>
    <message>
        <source>%1 songs, %2</source>
        <translation>%1 morceaux, %2</translation>
    </message>
</context>
<context>
    <name>SearchDialog</name>
    <message>
        <source>Search</source>
        <translation>Recherche</translation>
    </message>
    <message>
        <source>Title, artist or album</source>
        <translation>Titre, artiste ou album</translation>
    </message>
    <message>
        <source>Search for</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Songs found</source>
        <translation>Morceaux trouvés</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Play now</source>
        <translation>Lire maintenant</translation>
    </message>
    <message>
        <source>Play next</source>
        <translation>Lire ensuite</translation>
    </message>
    <message>
        <source>Add all</source>
        <translation>Tout ajouter</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>No songs found</source>
        <translation>Aucun morceau trouvé</translation>
    </message>
    <message>
        <source>The first %1 of %2 songs found</source>
        <translation>Les %1 premiers des %2 morceaux trouvés</translation>
    </message>
    <message>
        <source>1 song found</source>
        <translation>1 morceau trouvé</translation>
    </message>
    <message>
        <source>%1 songs found</source>
        <translation>%1 morceaux trouvés</translation>
    </message>
    <message>
        <source>Added &quot;%1&quot;</source>
        <translation>«&#xa0;%1&#xa0;» ajouté</translation>
    </message>
    <message>
        <source>Added every song found</source>
        <translation>Tous les morceaux trouvés ajoutés</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Recherche en cours…</translation>
    </message>
    <message>
        <source>Found song</source>
        <translation>Morceau trouvé</translation>
    </message>
    <message>
        <source>A search cannot hold a line break or another control character.</source>
        <translation>Une recherche ne peut contenir ni saut de ligne ni autre caractère de contrôle.</translation>
    </message>
    <message>
        <source>Playing &quot;%1&quot;</source>
        <translation>Lecture de «&#xa0;%1&#xa0;»</translation>
    </message>
</context>
<context>
    <name>SearchFlow</name>
    <message>
        <source>The server cannot search</source>
        <translation>Le serveur ne sait pas rechercher</translation>
    </message>
    <message>
        <source>The server refused the search: %1</source>
        <translation>Le serveur a refusé la recherche&#xa0;: %1</translation>
    </message>
    <message>
        <source>The server refused to add %1: %2</source>
        <translation>Le serveur a refusé d’ajouter %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The server refused to move &quot;%1&quot;: %2</source>
        <translation>Le serveur a refusé de déplacer «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>The server refused to play &quot;%1&quot;: %2</source>
        <translation>Le serveur a refusé de lire «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>No connection to the server</source>
        <translation>Pas de connexion au serveur</translation>
    </message>
</context>
<context>
    <name>ServerDialog</name>
    <message>
        <source>The server needs a name.</source>
        <translation>Le serveur doit avoir un nom.</translation>
    </message>
    <message>
        <source>The server needs a host.</source>
        <translation>Le serveur doit avoir un hôte.</translation>
    </message>
    <message>
        <source>The host must be a name of at most 253 characters, without control characters.</source>
        <translation>L’hôte doit être un nom d’au plus 253 caractères, sans caractère de contrôle.</translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation>Le port doit être un nombre de 1 à 65535.</translation>
    </message>
    <message>
        <source>The cover web port must be a number from 0 to 65535.</source>
        <translation>Le port web des pochettes doit être un nombre de 0 à 65535.</translation>
    </message>
    <message>
        <source>Another server is already called %1.</source>
        <translation>Un autre serveur s’appelle déjà %1.</translation>
    </message>
    <message>
        <source>Add server</source>
        <translation>Ajouter un serveur</translation>
    </message>
    <message>
        <source>Edit server</source>
        <translation>Modifier le serveur</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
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
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Cover web port</source>
        <translation>Port web des pochettes</translation>
    </message>
    <message>
        <source>0 is off</source>
        <translation>0 désactive</translation>
    </message>
    <message>
        <source>Stream address</source>
        <translation>Adresse du flux</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucune</translation>
    </message>
</context>
<context>
    <name>ServerListDialog</name>
    <message>
        <source>Servers</source>
        <translation>Serveurs</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Modifier…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>%1, current server</source>
        <translation>%1, serveur actuel</translation>
    </message>
    <message>
        <source>On the network</source>
        <translation>Sur le réseau</translation>
    </message>
    <message>
        <source>No servers found on the network</source>
        <translation>Aucun serveur trouvé sur le réseau</translation>
    </message>
    <message>
        <source>Add server…</source>
        <translation>Ajouter un serveur…</translation>
    </message>
</context>
<context>
    <name>ServerSwitcher</name>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Server: %1</source>
        <translation>Serveur : %1</translation>
    </message>
</context>
<context>
    <name>SleepInhibitor</name>
    <message>
        <source>Playing the server&apos;s stream</source>
        <translation>Lecture du flux du serveur</translation>
    </message>
</context>
<context>
    <name>SleepTimer</name>
    <message>
        <source>Sleep timer: pausing after this song</source>
        <translation>Minuterie de sommeil&#xa0;: pause après ce morceau</translation>
    </message>
    <message>
        <source>Sleep timer: pausing in %1 min</source>
        <translation>Minuterie de sommeil&#xa0;: pause dans %1&#xa0;min</translation>
    </message>
</context>
<context>
    <name>SoftKeyBar</name>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
</context>
<context>
    <name>StreamPlayer</name>
    <message>
        <source>There is no stream address: set it in Options</source>
        <translation>Aucune adresse de flux&#xa0;: indiquez-la dans les Options</translation>
    </message>
    <message>
        <source>The stream address &quot;%1&quot; is not a web address such as http://host:8000/</source>
        <translation>L’adresse de flux «&#xa0;%1&#xa0;» n’est pas une adresse web comme http://hôte:8000/</translation>
    </message>
    <message>
        <source>it is not an audio stream</source>
        <translation>ce n’est pas un flux audio</translation>
    </message>
    <message>
        <source>it cannot be played</source>
        <translation>il ne peut pas être lu</translation>
    </message>
    <message>
        <source>The stream from %1 was lost. Retrying in %2 s</source>
        <translation>Le flux de %1 a été perdu. Nouvel essai dans %2&#xa0;s</translation>
    </message>
    <message>
        <source>The stream from %1 cannot be played: %2. Retrying in %3 s</source>
        <translation>Le flux de %1 ne peut pas être lu&#xa0;: %2. Nouvel essai dans %3&#xa0;s</translation>
    </message>
</context>
</TS>
