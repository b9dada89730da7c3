#!/bin/sh
# Calzoria: restore of the data saved in BACKUP.ARJ into the program folder.
#
#   sh ARJREST.BAT source
#
# Run by Calzoria in its program folder, which holds the database files reserved meanwhile.
# The archive is unpacked into a folder of its own first; only when that has worked do the
# files take the place of the current ones, each in one step. A file saved under another
# letter case takes the place of the file of the same name here. The journal of an old
# database file goes before the restored file arrives, so that it is never applied to it.

set -u

sorgente=${1-}
archivio="$sorgente/BACKUP.ARJ"
appoggio="$(pwd)/.ripristino"

rm -rf "$appoggio"
mkdir "$appoggio" || exit 1
if ! arj e -y -v "$archivio" "$appoggio/"; then
    rm -rf "$appoggio"
    exit 1
fi
sync

minuscolo() {
    printf '%s' "$1" | tr 'A-Z' 'a-z'
}

for estratto in "$appoggio"/*; do
    [ -f "$estratto" ] || continue
    nome=${estratto##*/}
    bersaglio=$nome
    for esistente in *; do
        if [ -f "$esistente" ] && [ "$(minuscolo "$esistente")" = "$(minuscolo "$nome")" ]; then
            bersaglio=$esistente
            break
        fi
    done
    rm -f "./$bersaglio-journal"
    mv -f "$estratto" "./$bersaglio" || exit 1
done
sync
rm -rf "$appoggio"
echo "Ripristino completato da $archivio"
