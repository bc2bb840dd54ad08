#!/usr/bin/env bash
# Times CREATE DB (DATA, embedded driver, whole vandrel process, release build) into a folder that
# holds 100,000 other files beside the same run into an empty folder. The two alternate over an
# even number of rounds (the side timed first alternating); prints the median of the rounds'
# ratios and the worst round beside the goal: within 1.1x (the median), the cost of a run does
# not depend on what else is in its folder.
# Usage: bench/vandrel_create_db_full_folder.sh [rounds] [files]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-6}
runs=$(( runs < 2 ? 2 : runs + runs % 2 ))
files=${2:-100000}
scripts/build release vandrel >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/full" "$work/log"
# The other files: empty ones, named as a folder of exports would be.
(cd "$work/full" && seq -f 'export_%06g.csv' 1 "$files" | xargs touch)
now() { echo "$EPOCHREALTIME"; }
elapsed() { local end=$EPOCHREALTIME; awk -v a="$1" -v b="$end" 'BEGIN { printf "%.4f", b - a }'; }
# Median of the ratios (of an even count, the geometric mean of the middle two) and the worst.
summary() { tr ' ' '\n' | grep . | sort -g | awk '{ r[NR] = $1 } END {
  m = NR % 2 ? r[(NR + 1) / 2] : sqrt(r[NR / 2] * r[NR / 2 + 1]); printf "%.4f %.4f", m, r[NR] }'; }
create() {
  local db=$1
  TMPDIR="$work/log" build/release/app/vandrel -BUTTON=B_CREATE_DB -TYPE=DATA \
    "-CONN=DriverID=MSAcc;Database=$db" >/dev/null 2>&1 || { echo "vandrel failed ($?) on $db" >&2; exit 1; }
}
timed() {
  local start
  start=$(now)
  create "$work/$1/data_$2.mdb"
  elapsed "$start"
}
ratios="" all_full="" all_empty=""
for i in $(seq "$runs"); do
  if [ $((i % 2)) -eq 1 ]; then t_empty=$(timed empty "$i"); t_full=$(timed full "$i")
  else t_full=$(timed full "$i"); t_empty=$(timed empty "$i"); fi
  awk -v a="$t_full" -v b="$t_empty" 'BEGIN { exit !(a > 0 && b > 0) }' || { echo "a side took no measurable time"; exit 1; }
  ratios+="$(awk -v a="$t_full" -v b="$t_empty" 'BEGIN { printf "%.4f", a / b }') "
  all_full+="$t_full " all_empty+="$t_empty "
done
goal=1.1
read -r ratio worst <<<"$(summary <<<"$ratios")"
read -r med_full _ <<<"$(summary <<<"$all_full")"
read -r med_empty _ <<<"$(summary <<<"$all_empty")"
met=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "met" : "missed" }')
printf '%-22s %10s %10s %7s %7s %6s\n' folder "full s" "empty s" median worst goal
printf '%-22s %10.4f %10.4f %7.2f %7.2f %6s %s\n' "$files files" "$med_full" "$med_empty" "$ratio" "$worst" "<=$goal" "$met"
