#!/usr/bin/env bash
# Start-up time of Calzoria to its shown main window against a bare QMainWindow program built
# the same way, the programs alternated run by run. A second bare window as large as the screen,
# with menus and a status bar text, shows what any program with that window pays; a third, the
# same window after a dialog the size of the program's splash with two lines of bold text, what
# a program that opens with such a window pays before any work of its own.
#
#   bench/avvio.sh [runs] [build dir ...]
#
# Without a build dir it builds build/release and times it. With several (a "before" and an
# "after" build of the same tree), every round starts the three bare windows and then each
# build's program in turn, each build on a program folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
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

one_run() {  # microseconds from start to exit of one program
  local s e
  s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
  echo $(( (e - s) / 1000 ))
}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$work/nudo"
: >"$work/schermo"
: >"$work/avviso"
for i in "${!builds[@]}"; do : >"$work/calzoria$i"; done
for _ in $(seq "$runs"); do
  one_run "${builds[0]}/bench/bench_avvio_nudo" >>"$work/nudo"
  one_run "${builds[0]}/bench/bench_avvio_nudo" --a-schermo >>"$work/schermo"
  one_run "${builds[0]}/bench/bench_avvio_nudo" --con-avviso >>"$work/avviso"
  for i in "${!builds[@]}"; do
    CALZORIA_DIR="$work/programma$i" one_run "${builds[$i]}/bench/bench_avvio_calzoria" \
      >>"$work/calzoria$i"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

stats() {  # median and 95th percentile, in ms
  sort -n "$1" | awk '{a[NR]=$1} END {
    m = (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2); p = a[int(0.95*(NR-1)+1.5)];
    printf "%.1f %.1f\n", m/1000, p/1000 }'
}
read -r nm np < <(stats "$work/nudo")
read -r sm sp < <(stats "$work/schermo")
echo "bare QMainWindow: median ${nm} ms, p95 ${np} ms ($runs runs)"
read -r am ap < <(stats "$work/avviso")
echo "bare QMainWindow as large as the screen, menus, status text: median ${sm} ms, p95 ${sp} ms"
awk -v a="$am" -v p="$ap" -v n="$nm" 'BEGIN {
  printf "the same after a splash-sized dialog with two bold lines: median %.1f ms, p95 %.1f ms, " \
         "ratio of medians %.2f to the bare window\n", a, p, a / n }'
for i in "${!builds[@]}"; do
  read -r cm cp < <(stats "$work/calzoria$i")
  awk -v b="${builds[$i]}" -v c="$cm" -v p="$cp" -v n="$nm" -v s="$sm" 'BEGIN {
    printf "calzoria (%s): median %.1f ms, p95 %.1f ms, ratio of medians %.2f (goal <= 1.5), " \
           "%.2f to the screen-sized window\n", b, c, p, c / n, c / s }'
done
