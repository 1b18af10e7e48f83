#!/usr/bin/env bash
# Collects every tr() text of the sources into translations/korvo_de.ts and korvo_fr.ts
# with lupdate, keeping the translations made so far, and lists the texts that still need
# one. Translate those in the .ts files (for instance with
# /usr/lib/qt6/bin/linguist translations/korvo_de.ts) and run it again: it exits with 1
# while any text is untranslated, and the test suite fails until none is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake -S . -B build >/dev/null
cmake --build build --target update_translations >/dev/null
status=0
for ts in translations/korvo_*.ts; do
  # Each message's source, printed when its translation is unfinished.
  untranslated=$(awk '
    /<source>/ { source = $0; sub(/.*<source>/, "", source); sub(/<\/source>.*/, "", source) }
    /<translation type="unfinished"/ { print "  " source }' "$ts")
  if [ -n "$untranslated" ]; then
    echo "$ts: untranslated:"
    echo "$untranslated"
    status=1
  fi
done
[ "$status" -eq 1 ] || echo "translations: every text is translated"
exit "$status"
