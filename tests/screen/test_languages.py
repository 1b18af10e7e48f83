"""korvo in the user's language, read as a screen reader reads it: German and French from the
built translations, English for a language korvo has not been translated into."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import free_port, session_per_module, standard_answers  # noqa: E402

session_per_module(sys.modules[__name__], 480, 800)


PLAYING_LABEL = 'Song A\nArtist - "Album"'

# The locale's variables, then the texts korvo shows in it: the label before it connects,
# the notice of the refused attempt and its Retry, the name a screen reader gives the first
# transport button, the soft key, and the menu's Connect and Exit entries.
CASES = [
    ("German", {"LC_ALL": "de_DE.UTF-8"},
     "Nicht verbunden", "127.0.0.1:%d ist nicht erreichbar: Verbindung abgelehnt",
     "Erneut versuchen", "Vorheriger Titel", "Menü", "Verbinden", "Beenden"),
    ("French", {"LC_ALL": "fr_FR.UTF-8"},
     "Non connecté", "Impossible de joindre 127.0.0.1:%d\u00a0: connexion refusée",
     "Réessayer", "Titre précédent", "Menu", "Se connecter", "Quitter"),
    # The language list comes first, as a desktop's language setting sets it.
    ("French before German", {"LC_ALL": "de_DE.UTF-8", "LANGUAGE": "fr:de"},
     "Non connecté", "Impossible de joindre 127.0.0.1:%d\u00a0: connexion refusée",
     "Réessayer", "Titre précédent", "Menu", "Se connecter", "Quitter"),
    ("Spanish, untranslated", {"LC_ALL": "es_ES.UTF-8"},
     "Not connected", "Cannot reach 127.0.0.1:%d: connection refused",
     "Retry", "Previous", "Menu", "Connect", "Exit"),
]


class Languages(unittest.TestCase):
    def test_the_window_speaks_the_language_of_the_locale(self):
        for name, env, label, refused, retry, previous, menu, connect, exit_entry in CASES:
            with self.subTest(name):
                # Nothing answers at first, so the label stays at its text before connecting.
                server = session.fake_server(standard_answers(), free_port())
                self.addCleanup(server.stop)
                korvo = session.korvo(server.port, env=env)
                try:
                    korvo.wait_for_label(label)
                    korvo.find("label", refused % server.port)
                    korvo.find("push button", retry)
                    korvo.find("push button", previous)

                    # The translated menu entry still connects.
                    server.start()
                    korvo.click(korvo.find("push button", menu))
                    korvo.find("menu item", exit_entry)
                    korvo.click(korvo.find("menu item", connect))
                    korvo.wait_for_label(PLAYING_LABEL)
                finally:
                    korvo.stop()
                    server.stop()


if __name__ == "__main__":
    unittest.main()
