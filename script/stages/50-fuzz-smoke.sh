# Each fuzz target for a short fixed number of runs from its seed corpus:
# the targets build, the seeds pass, and nothing turns up right away.
set -euo pipefail
script/fuzz-build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in log_reader count_reader score_reader; do
  mkdir -p "$work/$t"
  echo "fuzz smoke: $t"
  build-fuzz/fuzz/fuzz_"$t" -dict="fuzz/$t.dict" -runs=20000 -seed=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$t-" "$work/$t" "fuzz/corpus/$t" 2>&1 | tail -n 3
done
