#!/bin/sh
# Calzoria: unpacks the data saved in BACKUP.ARJ for a restore.
#
#   ARJREST.BAT source
#
# Run by Calzoria in its program folder, from the copy built into the program. The archive is
# only unpacked, without its folders, into .ripristino, the folder Calzoria has prepared:
# Calzoria then checks every file and puts in place only those it knows, each one sound. The
# exit status is the archiver's (128 and the signal's number when it was killed).

set -u

sorgente=${1-}
case $sorgente in
    /*) ;;
    *) sorgente="./$sorgente" ;;
esac
archivio="$sorgente/BACKUP.ARJ"
appoggio="$(pwd)/.ripristino"

if [ ! -d "$appoggio" ] || [ -L "$appoggio" ]; then
    echo "Manca la cartella $appoggio." >&2
    exit 66
fi
arj e -y -v -i "$archivio" "$appoggio/" || exit $?
echo "Estratto $archivio in $appoggio"
