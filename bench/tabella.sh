#!/usr/bin/env bash
# The goals' table of bench/README.md, measured again: each build's card, counter and movement
# log benchmarks, the builds taking turns within every round (first and last in turn), then the
# start-up.
#
#   bench/tabella.sh DATA ROUNDS BUILD...
#
# DATA is a folder for the generated data (made once: 100,000 products, 2,000,000 movements,
# and a second set with 20,000 of them on the newest day); each build sells on a copy of its
# own. Every benchmark's output goes to DATA/log/<round>-<build number>-<benchmark>.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
dati=$1
giri=$2
shift 2
builds=("$@")
genera=${builds[-1]}/bench/bench_genera
[ -f "$dati/base/Archivio.mdb" ] || "$genera" --cartella "$dati/base"
[ -f "$dati/giorno/Archivio.mdb" ] || "$genera" --cartella "$dati/giorno" --stesso-giorno 20000
mkdir -p "$dati/log"
export XDG_CONFIG_HOME=$dati/config QT_QPA_PLATFORM=offscreen
for i in "${!builds[@]}"; do
  rm -rf "$dati/vendite$i"
  cp -r "$dati/base" "$dati/vendite$i"
done
for giro in $(seq "$giri"); do
  ordine=("${!builds[@]}")
  if [ $((giro % 2)) -eq 0 ]; then  # every other round the other way round
    ordine=($(printf '%s\n' "${ordine[@]}" | sort -rn))
  fi
  for i in "${ordine[@]}"; do
    b=${builds[$i]}/bench
    "$b/bench_scheda" --cartella "$dati/base" --passi 1000 --ricerche 9 >"$dati/log/$giro-$i-scheda.txt" 2>&1
    "$b/bench_magazzino" --cartella "$dati/vendite$i" cassa --volte 1000 >"$dati/log/$giro-$i-cassa.txt" 2>&1
    "$b/bench_magazzino" --cartella "$dati/base" registro --volte 10 >"$dati/log/$giro-$i-registro.txt" 2>&1
    "$b/bench_magazzino" --cartella "$dati/giorno" registro --volte 10 >"$dati/log/$giro-$i-giorno.txt" 2>&1
  done
done
bench/avvio.sh 31 "${builds[@]}" | tee "$dati/log/avvio.txt"
grep -H -E "carico medio|con gli eventi|con il ridisegno|soglia|grezz|diretto|vicina|lontana|nessuna|apertura, prima|fino in fondo|a metà|memoria" \
  "$dati"/log/*-{scheda,cassa,registro,giorno}.txt
