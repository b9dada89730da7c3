#!/usr/bin/env bash
# Start-up of the program to its painted main window against its floor (bench_avvio_nudo: a
# plain Qt program that shows a splash-sized dialog and then a window of the same size with the
# same menus, toolbar and status texts), alternated run by run. Both report the wall clock and the
# processor time of the whole process at the moment the window is painted; the goal is the
# ratio of the processor times' medians, at most 1.2.
#
#   bench/avvio.sh [runs] [build dir ...]
#
# Without a build dir it builds build/release and times it. With several (a "before" and an
# "after" build), every round starts the floor and then each build's program in turn, each
# build on a program folder of its own; the floor is the first build's.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-31}
shift || true
builds=("$@")
if [ ${#builds[@]} -eq 0 ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build build/release --target bench_avvio_calzoria bench_avvio_nudo >/dev/null
  builds=(build/release)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
chmod 700 "$work"
for i in "${!builds[@]}"; do  # first start: creates each program folder
  CALZORIA_DIR="$work/programma$i" "${builds[$i]}/bench/bench_avvio_calzoria" >/dev/null 2>&1
done

one_run() {  # appends "wall_us cpu_us" of one start to the file $1
  local out=$1
  shift
  AVVIO_T0=$EPOCHREALTIME "$@" 2>/dev/null | awk '$1 == "avvio" { print $2, $3 }' >>"$out"
}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$work/soglia"
for i in "${!builds[@]}"; do : >"$work/calzoria$i"; done
for _ in $(seq "$runs"); do
  one_run "$work/soglia" "${builds[0]}/bench/bench_avvio_nudo"
  for i in "${!builds[@]}"; do
    CALZORIA_DIR="$work/programma$i" one_run "$work/calzoria$i" \
      "${builds[$i]}/bench/bench_avvio_calzoria"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

stats() {  # median and 95th percentile in ms of column $2 of file $1
  awk -v c="$2" '{ print $c }' "$1" | sort -n | awk '{a[NR]=$1} END {
    m = (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2); p = a[int(0.95*(NR-1)+1.5)];
    printf "%.1f %.1f\n", m/1000, p/1000 }'
}
read -r sm sp < <(stats "$work/soglia" 1)
read -r sc sq < <(stats "$work/soglia" 2)
echo "floor: wall median ${sm} ms, p95 ${sp} ms | processor median ${sc} ms, p95 ${sq} ms" \
  "($(wc -l <"$work/soglia") runs)"
for i in "${!builds[@]}"; do
  read -r cm cp < <(stats "$work/calzoria$i" 1)
  read -r cc cq < <(stats "$work/calzoria$i" 2)
  awk -v b="${builds[$i]}" -v cm="$cm" -v cp="$cp" -v cc="$cc" -v cq="$cq" -v sm="$sm" \
    -v sc="$sc" 'BEGIN {
    printf "calzoria (%s): wall median %.1f ms, p95 %.1f ms | processor median %.1f ms, " \
           "p95 %.1f ms | ratio to the floor: processor %.2f (goal <= 1.2), wall %.2f\n",
           b, cm, cp, cc, cq, cc / sc, cm / sm }'
done
