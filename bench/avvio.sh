#!/usr/bin/env bash
# Start-up time of Calzoria to its shown main window against a bare QMainWindow program.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release --target bench_avvio_calzoria bench_avvio_nudo >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CALZORIA_DIR="$work/programma" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
build/release/bench/bench_avvio_calzoria   # first start: creates the program folder

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
time_runs() {
  for _ in $(seq "$runs"); do
    local s e
    s=$(date +%s%N); "$1" >/dev/null 2>&1; e=$(date +%s%N)
    echo $(( (e - s) / 1000 ))
  done
}
c=$(time_runs build/release/bench/bench_avvio_calzoria | median)
n=$(time_runs build/release/bench/bench_avvio_nudo | median)
echo "calzoria: ${c} us (median of $runs)"
echo "bare QMainWindow: ${n} us (median of $runs)"
awk -v c="$c" -v n="$n" 'BEGIN { printf "ratio: %.2f (goal <= 1.5)\n", c / n }'
