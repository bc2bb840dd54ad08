#!/usr/bin/env bash
# Times CREATE DB of DATA and of CONFIG on the embedded driver, whole vandrel process, release
# build. Usage: bench/vandrel_create_db.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
scripts/build release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for kind in DATA CONFIG; do

  for i in $(seq "$runs"); do
    db="$work/${kind}_$i.mdb"
    start=$(date +%s.%N)
    TMPDIR="$work" build/release/app/vandrel -BUTTON=B_CREATE_DB "-TYPE=$kind" "-CONN=DriverID=MSAcc;Database=$db" 2>/dev/null
    t=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')

    printf '%-7s run %d: %.3f s\n' "$kind" "$i" "$t"
  done
done
