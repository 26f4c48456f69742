#!/usr/bin/env bash
# What scripts/install-deps decides, with stand-ins for dpkg, apt-get, sudo and id on a PATH that
# holds nothing else but a few tools: the machine's own packages are never touched.
set -u
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tool_path() {
  # the tools the script and the stand-ins use
  mkdir -p "$work/bin"
  for t in bash env grep mktemp rm tail cat true; do ln -sf "$(type -P "$t")" "$work/bin/$t"; done
  cat >"$work/bin/dpkg" <<'STAND_IN'
#!/usr/bin/env bash
# dpkg -s PKG: known packages are lines "PKG STATUS" of $STATE/packages
[ "$1" = -s ] || exit 2
while read -r name status; do
  if [ "$name" = "$2" ]; then printf 'Package: %s\nStatus: %s\n' "$name" "$status"; exit 0; fi
done <"$STATE/packages"
echo "dpkg-query: package '$2' is not installed and no information is available" >&2
exit 1
STAND_IN
  cat >"$work/bin/apt-get" <<'STAND_IN'
#!/usr/bin/env bash
echo "apt-get $* (uid $FAKE_UID)" >>"$STATE/calls"
if [ "$1" = update ]; then : >"$STATE/updated"; exit 0; fi
if [ -n "${APT_FAILS:-}" ] && [ ! -e "$STATE/updated" ]; then echo "${APT_FAILS//_/ }"; exit 100; fi
if [ -n "${APT_ALWAYS_FAILS:-}" ]; then echo "${APT_ALWAYS_FAILS//_/ }"; exit 100; fi
exit 0
STAND_IN
  cat >"$work/bin/sudo" <<'STAND_IN'
#!/usr/bin/env bash
[ "$1" = -n ] && shift
[ -n "${SUDO_OK:-}" ] || { echo "sudo: a password is required" >&2; exit 1; }
FAKE_UID=0 exec "$@"
STAND_IN
  cat >"$work/bin/id" <<'STAND_IN'
#!/usr/bin/env bash
echo "$FAKE_UID"
STAND_IN
  chmod +x "$work/bin/"*
}
tool_path

# A case: name | list | installed packages (name:status; ok = installed,
#   | environment (an underscore in an apt-get message stands for a space)
#   | expected exit | expected calls (";" between them, "-" none) | text the output must hold
cases=(
  "all present|run|cmake:ok g++:ok make:ok libcadical-dev:ok|FAKE_UID=0|0|-|"
  "one missing is installed alone|run|cmake:ok g++:ok make:ok|FAKE_UID=0|0|apt-get install -y -q libcadical-dev (uid 0)|installing libcadical-dev"
  "a removed package with its configuration left counts as missing|run|cmake:ok g++:ok make:ok libcadical-dev:rc|FAKE_UID=0|0|apt-get install -y -q libcadical-dev (uid 0)|installing libcadical-dev"
  "the test list adds the test framework|test|cmake:ok g++:ok make:ok libcadical-dev:ok|FAKE_UID=0|0|apt-get install -y -q libgtest-dev libgmock-dev (uid 0)|installing libgtest-dev libgmock-dev"
  "the run list needs no test framework|run|cmake:ok g++:ok make:ok libcadical-dev:ok libgtest-dev:rc|FAKE_UID=0|0|-|"
  "not root, sudo without a password|run|cmake:ok g++:ok make:ok|FAKE_UID=1000 SUDO_OK=1|0|apt-get install -y -q libcadical-dev (uid 0)|installing libcadical-dev"
  "not root, sudo refused: the line to run, and failure|run|cmake:ok make:ok|FAKE_UID=1000|1|-|  apt-get install -y g++ libcadical-dev"
  "no package list: update, then install again|run|cmake:ok g++:ok make:ok|FAKE_UID=0 APT_FAILS=E:_Unable_to_locate_package_libcadical-dev|0|apt-get install -y -q libcadical-dev (uid 0);apt-get update -q (uid 0);apt-get install -y -q libcadical-dev (uid 0)|fetching the package lists"
  "another install failure is reported without an update|run|cmake:ok g++:ok make:ok|FAKE_UID=0 APT_ALWAYS_FAILS=E:_Could_not_get_lock|1|apt-get install -y -q libcadical-dev (uid 0)|E: Could not get lock"
  "no dpkg: names what is needed and leaves it to CMake|test|NO-DPKG|FAKE_UID=0|0|-|GoogleTest and GoogleMock"
)

for c in "${cases[@]}"; do
  IFS='|' read -r name list installed environment want_rc want_calls want_text <<<"$c"
  export STATE="$work/state"; rm -rf "$STATE"; mkdir -p "$STATE"; : >"$STATE/calls"
  : >"$STATE/packages"
  if [ "$installed" = NO-DPKG ]; then
    mv "$work/bin/dpkg" "$work/dpkg.away"
  else
    for p in $installed; do
      status="install ok installed"; [ "${p#*:}" = rc ] && status="deinstall ok config-files"
      echo "${p%%:*} $status" >>"$STATE/packages"
    done
  fi
  out=$(env -i PATH="$work/bin" STATE="$STATE" $environment bash "$script" "$list" 2>&1)
  rc=$?
  [ -e "$work/dpkg.away" ] && mv "$work/dpkg.away" "$work/bin/dpkg"
  calls=$(paste -sd';' "$STATE/calls"); [ -n "$calls" ] || calls=-
  problem=""
  [ "$rc" = "$want_rc" ] || problem+=" exit $rc, expected $want_rc;"
  [ "$calls" = "$want_calls" ] || problem+=" calls '$calls', expected '$want_calls';"
  if [ -z "$want_text" ]; then
    [ -z "$out" ] || problem+=" printed '$out', expected nothing;"
  else
    case "$out" in *"$want_text"*) ;; *) problem+=" output '$out' lacks '$want_text';" ;; esac
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $name:$problem"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done
exit $((failures > 0))
