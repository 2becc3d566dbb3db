#!/usr/bin/env bash
# Lists every function whose code holds AVX instructions (VEX-encoded, or
# on ymm registers) in the given binaries, objects or archives, and fails
# unless they are the AVX2 scan kernel and its lanes' member functions (at
# -O0 those hold it all), the latter local to it: so no code that runs on a
# processor without AVX2, outside the dispatched kernel, holds an AVX
# instruction. Files where neither holds any fail too, so that the check
# can't pass on nothing.
# Usage: tools/check_avx2_confined.sh FILE...   (OBJDUMP and NM may name
# the target's binutils)
set -euo pipefail
objdump=${OBJDUMP:-objdump}
nm=${NM:-nm}
kernel='scan::kernels::scan_avx2('
lanes='scan::kernels::(anonymous namespace)::Avx2Lanes::'
status=0
kernel_found=0
for file in "$@"; do
  # "count function", for each function with such code.
  found=$("$objdump" -d -C --no-show-raw-insn "$file" | awk -F'\t' '
    /^[0-9a-f]+ <.*>:$/ { fn = substr($0, index($0, "<") + 1); sub(/>:$/, "", fn); next }
    NF >= 2 {
      split($2, word, " ")
      if ((word[1] ~ /^v/ && word[1] !~ /^ver[rw]$/) || $2 ~ /%ymm/) count[fn]++
    }
    END { for (fn in count) print count[fn] " " fn }' | sort -k2)
  echo "$file: functions with AVX code:"
  echo "${found:-(none)}" | sed 's/^/  /'
  if grep -qF -e " $kernel" -e " $lanes" <<<"$found"; then kernel_found=1; fi
  while IFS= read -r line; do
    fn=${line#* }
    [ -z "$fn" ] && continue
    case "$fn" in
      "$kernel"*) continue ;;
      "$lanes"*)
        # Local text symbols only: no other object can be linked to them.
        if "$nm" -C "$file" 2>/dev/null | grep -F " $fn" | grep -qv ' t '; then
          echo "check_avx2_confined: $file: $fn is not local" >&2
          status=1
        fi
        ;;
      *)
        echo "check_avx2_confined: $file: $fn holds AVX code outside the kernel" >&2
        status=1
        ;;
    esac
  done <<<"$found"
done
if [ "$kernel_found" = 0 ]; then
  echo "check_avx2_confined: neither the AVX2 kernel nor its lanes hold AVX code in $*" >&2
  status=1
fi
exit "$status"
