# Each fuzz target for a short fixed number of runs from its seed corpus:
# the targets build, the seeds pass, and nothing turns up right away.
set -euo pipefail
script/fuzz-build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Target and runs; the log reader's inputs stand for up to 96 KiB each.
for target_runs in log_reader:5000 count_reader:50000 score_reader:50000; do
  t=${target_runs%:*}
  mkdir -p "$work/$t"
  echo "fuzz smoke: $t"
  build-fuzz/fuzz/fuzz_"$t" -dict="fuzz/$t.dict" -runs="${target_runs#*:}" -seed=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$t-" "$work/$t" "fuzz/corpus/$t" 2>&1 | tail -n 3
done
