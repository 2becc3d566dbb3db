# The chart page in a real browser: Debian's chromium driven by playwright-core
# (from the npm registry, no browser download), after eslint and the
# script's own tests. Screenshots go to
# build/browser-artifacts/.
set -euo pipefail
if ! command -v chromium >/dev/null; then
  echo "!!! 40-browser: chromium is not on PATH, so the chart page can't be tested in a browser." >&2
  echo "!!! Install Debian's chromium (script/bootstrap browser does it as root)." >&2
  exit 1
fi
root=$PWD
cmake --build build --target r15loop fake_r15
(cd tests/browser && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
# The page's script, the JS tests and benchmarks: eslint, then the script's
# pure functions under node's test runner.
tests/browser/node_modules/.bin/eslint -c tests/browser/eslint.config.mjs src/page/browser tests/page tests/browser bench tools
node --test tests/page/
cd tests/browser
R15LOOP="$root/build/src/r15loop" FAKE_R15="$root/build/tools/fake_r15/fake_r15" R15_ARTIFACTS="$root/build/browser-artifacts" node --test
echo "40-browser: screenshots in build/browser-artifacts/"
