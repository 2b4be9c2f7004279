#!/usr/bin/env bash
# .ci/run against stub cmake, ctest, dpkg, apt-get, mmdebstrap, git and unshare (which stands for the
# whole run in the Debian 13 system): a run where every step passes ends with 0, a run where any one
# step fails ends non-zero with nothing after that step run. No real build, no system made.
# The checkout's path has a blank, and a sanitized program started with the sanitizer options
# that .ci/run gives ctest must run: a stub fails when it does not.
set -euo pipefail
source_dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The README's test command stays, as is, a line of .ci/run.
readme_command=$(sed -n '/^## Build and run every test/,/^## /{/^(dpkg -s /p}' "$source_dir/README.md")
[[ -n $readme_command ]] || { echo "no test command in README.md"; exit 1; }
grep -qxF -- "$readme_command" "$source_dir/.ci/run" || { echo "README command not in .ci/run"; exit 1; }

tree="$tmp/a tree"
mkdir -p "$tree/.ci" "$tmp/bin"
cp "$source_dir/.ci/run" "$tree/.ci/run"
cp "$source_dir/.ci/lsan.supp" "$tree/.ci/"
cp "$source_dir/README.md" "$tree/"
echo 'int main() {}' | g++ -fsanitize=address,undefined -x c++ - -o "$tmp/sanitized"
: > "$tmp/sanitized.log"
# Each call is logged; the call numbered FAIL_AT fails.
cat > "$tmp/bin/stub" <<'STUB'
#!/usr/bin/env bash
args="$*"
echo "$(basename "$0") ${args//$'\n'/\\n}" >> "$STUB_LOG"
if [[ -n ${LSAN_OPTIONS:-}${ASAN_OPTIONS:-}${UBSAN_OPTIONS:-} ]] && ! "$SANITIZED" 2>> "$SANITIZED_LOG"; then exit 1; fi
# The system mmdebstrap makes: an empty one.
[[ $(basename "$0") != mmdebstrap ]] || tar -cf "${@: -1}" -T /dev/null
[[ $(wc -l < "$STUB_LOG") -ne ${FAIL_AT:-0} ]]
STUB
chmod +x "$tmp/bin/stub"
for tool in cmake ctest dpkg apt-get mmdebstrap git unshare; do ln -s stub "$tmp/bin/$tool"; done

run() { # FAIL_AT; prints the exit code and the number of calls
  : > "$tmp/log"
  rm -rf "$tmp/cache"
  local rc=0
  env -u LSAN_OPTIONS -u ASAN_OPTIONS -u UBSAN_OPTIONS STUB_LOG="$tmp/log" FAIL_AT="$1" SANITIZED="$tmp/sanitized" \
    VERBANTO_CI_CACHE="$tmp/cache" \
    SANITIZED_LOG="$tmp/sanitized.log" PATH="$tmp/bin:$PATH" bash "$tree/.ci/run" > /dev/null 2>&1 || rc=$?
  echo "$rc $(wc -l < "$tmp/log")"
}

read -r rc steps <<< "$(run 0)"
[[ $rc -eq 0 ]] || { echo "all steps pass, yet exit $rc"; cat "$tmp/log" "$tmp/sanitized.log"; exit 1; }
grep -q "^unshare .* debian13 $tmp/cache/root\.[^ ]* $(sed 's/[][\.*^$]/\\&/g' <<< "$readme_command")\$" "$tmp/log" || { echo "no run of the README command in Debian 13"; cat "$tmp/log"; exit 1; }
[[ -z $(ls "$tmp/cache" | grep -v '^trixie\.tar$') ]] || { echo "a system left behind"; ls "$tmp/cache"; exit 1; }
# Call 1 is dpkg -s: its failure is answered by installing, so every later call is a step.
for ((fail = 2; fail <= steps; fail++)); do
  read -r rc calls <<< "$(run "$fail")"
  if [[ $rc -eq 0 || $calls -ne $fail ]]; then
    echo "call $fail fails: exit $rc after $calls calls"; cat "$tmp/log"; exit 1
  fi
done
[[ -z $(ls "$tmp/cache" | grep -v '^trixie\.tar$') ]] || { echo "a system left behind"; ls "$tmp/cache"; exit 1; }
echo "$steps steps, each failure ends the run"
