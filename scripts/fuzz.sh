#!/usr/bin/env bash
# Builds the libFuzzer targets (native, clang) and runs each over its seed
# corpus. Any crash, leak, undefined behaviour, time-out or memory blow-up is
# a finding: the run fails and names the input.
#   bash scripts/fuzz.sh [SECONDS | --runs=N] [target...]
# SECONDS (default 20): explore for that long a target with a random seed.
# --runs=N: exactly N inputs a target from a fixed seed, the same inputs on
# every machine; the test command uses this, so its verdict does not depend
# on luck or on the machine's speed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
limit=(-max_total_time="${1:-20}")
case "${1:-}" in
  --runs=*) limit=(-runs="${1#--runs=}" -seed=1) ;;
esac
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=(protocol_decoder_fuzz skin_markup_fuzz attr_layout_fuzz settings_fuzz analytics_json_fuzz
           skin_archive_fuzz image_decode_fuzz record_formats_fuzz)
fi

work="$root/build/fuzz/runs"
rc=0
for t in "${targets[@]}"; do
  seeds="$root/tests/fuzz/corpus/${t%_fuzz}"
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  # New inputs go to the working corpus; the seeds in the repo stay as they are.
  log="$work/$t/log.txt"
  if "$root/build/fuzz/tests/fuzz/$t" "$work/$t/corpus" "$seeds" \
       "${limit[@]}" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=128 \
       -artifact_prefix="$work/$t/findings/" -print_final_stats=1 >"$log" 2>&1; then
    echo "fuzz $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "fuzz $t: FINDING"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -n 10
    rc=1
  fi
done
exit $rc
