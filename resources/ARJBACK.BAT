#!/bin/sh
# Calzoria: backup of the program folder's data into a new archive beside BACKUP.ARJ.
#
#   ARJBACK.BAT destination mask...
#
# Run by Calzoria in its program folder, from the copy built into the program (never from a
# file: a file here could have come with a restore). The masks are of the old kind and match
# without regard to letter case: "*." is a name without an extension, "?" one character. The
# list file LISTA.DAT, whose first line (the date) Calzoria has written, gets the number and
# the names of the saved files, and is saved too. The archive is written as BACKUP.NUOVO.ARJ
# and tested; Calzoria lists it, checks it and only then puts it in the place of BACKUP.ARJ,
# so a backup that fails leaves the last good one. The exit status is the archiver's (128 and
# the signal's number when it was killed); 65 when there is nothing to save.

set -u

destinazione=${1-}
[ $# -gt 0 ] && shift
case $destinazione in
    /*) ;;
    *) destinazione="./$destinazione" ;;
esac
nuovo="$destinazione/BACKUP.NUOVO.ARJ"

# A mask of the old kind as a shell pattern that ignores letter case.
modello() {
    resto=$1
    uscita=
    while [ -n "$resto" ]; do
        c=${resto%"${resto#?}"}
        resto=${resto#?}
        case $c in
            [a-zA-Z])
                uscita="$uscita[$(printf '%s' "$c" | tr 'A-Z' 'a-z')$(printf '%s' "$c" | tr 'a-z' 'A-Z')]" ;;
            *) uscita="$uscita$c" ;;
        esac
    done
    printf '%s' "$uscita"
}

corrisponde() {
    case $2 in
        *.)
            case $1 in *.*) return 1 ;; esac
            # shellcheck disable=SC2254
            case $1 in ${2%.}) return 0 ;; esac
            return 1 ;;
    esac
    # shellcheck disable=SC2254
    case $1 in $2) return 0 ;; esac
    return 1
}

modelli=
for maschera in "$@"; do
    modelli="$modelli $(modello "$maschera")"
done

set --
for nome in *; do
    [ -f "$nome" ] || continue
    set -f
    for m in $modelli; do
        if corrisponde "$nome" "$m"; then
            set +f
            set -- "$@" "./$nome"
            break
        fi
    done
    set +f
done

if [ $# -eq 0 ]; then
    echo "Nessun file da salvare." >&2
    exit 65
fi

lista=
for nome in LISTA.DAT lista.dat Lista.dat; do
    [ -f "$nome" ] && lista=$nome && break
done
if [ -n "$lista" ]; then
    {
        printf '%s\r\n' "$#"
        n=0
        for f in "$@"; do
            [ $n -lt 20 ] || break
            f=${f#./}
            [ "$f" = "$lista" ] && continue
            printf '%s\r\n' "$f" | tr ',' ' '
            n=$((n + 1))
        done
    } >>"$lista"
fi

rm -f "$nuovo"
arj a -y -e -i "$nuovo" "$@" || {
    stato=$?
    rm -f "$nuovo"
    exit $stato
}
arj t -y -i "$nuovo" || {
    stato=$?
    rm -f "$nuovo"
    exit $stato
}
echo "Archivio scritto in $nuovo"
