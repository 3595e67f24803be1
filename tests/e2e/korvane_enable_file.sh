#!/usr/bin/env bash
# korvane-xscreensaver-enable on a table of ~/.xscreensaver files: afterwards the daemon would run Korvane
# ("mode: one", "selected:" pointing at "korvane --root" in the programs list, read the way the daemon
# reads it), every other line is still there, and a second run changes nothing.
# Usage: korvane_enable_file.sh ENABLE_SCRIPT
set -uo pipefail
ENABLE=$1
here=$(dirname "$0")
source "$here/lib.sh"
need_tools python3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The daemon's defaults in small: a disabled hack, one with a visual, one with a name.
cat >"$WORK/defaults" <<'EOF'
*mode:			random
*timeout:		0:10:00
*programs:								      \
				maze --root				    \n\
- GL: 				superquadrics --root			    \n\
  "Bouncing Cow"		bouncingcow --root			    \n

*hacks.bouncingcow.name:    Bouncing Cow
EOF

# The hacks of FILE's programs list, one a line, as the daemon reads them: a backslash at the end of a
# line joins the next, "\n" ends a hack, blank hacks do not count. An independent reading, on purpose.
hacks_of() {
  sed -e ':a' -e '/\\$/{N;s/\\\n//;ta}' "$1" | sed -n 's/^programs:[[:space:]]*//p' |
    awk '{ gsub(/\\n/, "\n"); printf "%s", $0 }' | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' |
    grep -v '^$' | sed -E 's/[[:space:]]+/ /g'
}
value_of() { sed -n "s/^$2:[[:space:]]*//p" "$1"; }

# check NAME FILE EXPECTED-HACKS...: Korvane is selected, enabled and runs in the daemon's window, and
# the list is EXPECTED-HACKS (the daemon's spelling: one space between words).
check() {
  local name=$1 file=$2
  shift 2
  local expected actual selected
  expected=$(printf '%s\n' "$@")
  actual=$(hacks_of "$file")
  [ "$actual" = "$expected" ] || fail "$name: the list is
$actual
not
$expected"
  [ "$(value_of "$file" mode)" = one ] || fail "$name: mode is '$(value_of "$file" mode)'"
  [ "$(grep -c '^mode:' "$file")" = 1 ] || fail "$name: more than one mode line"
  selected=$(value_of "$file" selected)
  [ "$(grep -c '^selected:' "$file")" = 1 ] || fail "$name: more than one selected line"
  sed -n "$((selected + 1))p" <<<"$actual" | grep -q -E '^korvane --root( |$)' ||
    fail "$name: selected $selected is '$(sed -n "$((selected + 1))p" <<<"$actual")'"
}

# kept NAME OLD NEW: every line of OLD other than mode and selected is in NEW, in the same order (a
# line may have gained a "\n\" at its end where the list went on).
kept() {
  local name=$1 old=$2 new=$3
  local missing
  missing=$(diff <(grep -v -E '^(mode|selected):' "$old") <(grep -v -E '^(mode|selected):' "$new" |
    sed -E 's/[[:space:]]*\\n\\$//') | grep '^<' | grep -v -E '^< .*\\$' || true)
  [ -z "$missing" ] || fail "$name: lines lost:
$missing"
}

run_enable() {
  python3 "$ENABLE" --defaults "$WORK/defaults" --file "$@" >"$WORK/out" 2>"$WORK/err" ||
    fail "the command failed: $(cat "$WORK/out" "$WORK/err")"
}

twice() {
  local name=$1 file=$2
  cp "$file" "$WORK/first"
  run_enable "$file"
  cmp -s "$WORK/first" "$file" || fail "$name: a second run changed the file: $(diff "$WORK/first" "$file")"
  grep -q 'nothing to change' "$WORK/out" || fail "$name: a second run said: $(cat "$WORK/out")"
}

# 1. No file: made from the daemon's defaults, Korvane last.
f=$WORK/none
run_enable "$f"
check "no file" "$f" "maze --root" "- GL: superquadrics --root" '"Bouncing Cow" bouncingcow --root' "korvane --root"
grep -q '^timeout:' "$f" && fail "no file: settings copied that the daemon takes from its defaults anyway"
twice "no file" "$f"
echo "ok: no file: made from the defaults, Korvane selected as number 3"

# 2. No programs list: the settings stay, the daemon's list comes in with Korvane last.
f=$WORK/no-list
cat >"$f" <<'EOF'
# my settings
timeout:	0:05:00
lock:		True
mode:		random
imageDirectory:	/home/me/Pictures
EOF
cp "$f" "$WORK/old"
run_enable "$f"
check "no list" "$f" "maze --root" "- GL: superquadrics --root" '"Bouncing Cow" bouncingcow --root' "korvane --root"
kept "no list" "$WORK/old" "$f"
twice "no list" "$f"
echo "ok: no programs list: settings kept, the daemon's list with Korvane added"

# 3. Korvane listed already (not last): the list stays as it is, Korvane is selected.
f=$WORK/listed
cat >"$f" <<'EOF'
# XScreenSaver Preferences File
timeout:	0:10:00
mode:		random
selected:	-1

programs:								      \
				maze --root				    \n\
				korvane --root --ships 9		    \n\
				cwaves --root				    \n\


pointerHysteresis:	10
EOF
cp "$f" "$WORK/old"
run_enable "$f"
check "listed" "$f" "maze --root" "korvane --root --ships 9" "cwaves --root"
[ "$(grep -v -E '^(mode|selected):' "$f")" = "$(grep -v -E '^(mode|selected):' "$WORK/old")" ] ||
  fail "listed: more than mode and selected changed: $(diff "$WORK/old" "$f")"
twice "listed" "$f"
echo "ok: Korvane listed already: only mode and selected changed (selected 1)"

# 4. Korvane listed but disabled: enabled again, nothing else touched.
f=$WORK/disabled
cat >"$f" <<'EOF'
mode:		one
selected:	0
programs:								      \
				maze --root				    \n\
-				korvane --root				    \n\
				cwaves --root				    \n\

EOF
run_enable "$f"
check "disabled" "$f" "maze --root" "korvane --root" "cwaves --root"
twice "disabled" "$f"
echo "ok: Korvane listed but disabled: enabled and selected"

# 5. A file as the daemon writes it, with every kind of setting: all kept, Korvane added last.
f=$WORK/daemon
cat >"$f" <<'EOF'
# XScreenSaver Preferences File
# Written by xscreensaver-settings 6.06 for me on Mon Jan  1 10:00:00 2024.
# https://www.jwz.org/xscreensaver/

timeout:	0:10:00
cycle:		0:10:00
lock:		False
lockTimeout:	0:00:00
passwdTimeout:	0:00:30
visualID:	default
dpmsEnabled:	False
dpmsStandby:	2:00:00
fade:		True
textMode:	url
textURL:	https://en.wikipedia.org/w/index.php?title=Special:NewPages&feed=rss

mode:		random
selected:	-1

programs:								      \
				maze --root				    \n\
- GL: 				superquadrics --root			    \n\
  "Some Long Name"		attraction --root --mode balls --points 3     \
				  --segments 200			    \n\
-				"Old Korvane" /usr/bin/Skyrift/Korvane --root \n\


pointerHysteresis:	10
authWarningSlack:	20
EOF
chmod 600 "$f"
cp "$f" "$WORK/old"
run_enable "$f"
check "daemon" "$f" "maze --root" "- GL: superquadrics --root" \
  '"Some Long Name" attraction --root --mode balls --points 3 --segments 200' \
  '- "Old Korvane" /usr/bin/Skyrift/Korvane --root' "korvane --root"
kept "daemon" "$WORK/old" "$f"
[ "$(stat -c %a "$f")" = 600 ] || fail "daemon: the file's mode became $(stat -c %a "$f")"
[ "$(sed -n '/^mode:/,/^selected:/p' "$f" | wc -l)" = 2 ] || fail "daemon: mode and selected apart"
twice "daemon" "$f"
echo "ok: a file written by the daemon: every setting kept, Korvane added as number 4, mode 600 kept"

# 6. The list on one line, and the file without its last line end.
f=$WORK/one-line
printf 'programs: cwaves --root\nlock: False' >"$f"
run_enable "$f"
check "one line" "$f" "cwaves --root" "korvane --root"
grep -q '^lock: False$' "$f" || fail "one line: the last line was lost"
twice "one line" "$f"
echo "ok: a list on one line: Korvane added after it"

# 7. A list whose last hack goes on into a blank line (no "\n" after it).
f=$WORK/open-end
printf 'programs:\t\\\n\t\tmaze --root \\n\\\n\t\tcwaves --root \\\n\nlock: False\n' >"$f"
run_enable "$f"
check "open end" "$f" "maze --root" "cwaves --root" "korvane --root"
twice "open end" "$f"
echo "ok: a list whose last hack went on into a blank line: closed, Korvane added after it"

# 8. ~/.xscreensaver as a link: the file it points to changes, the link stays.
mkdir -p "$WORK/dotfiles"
printf 'mode: random\nprograms: maze --root \\n\n' >"$WORK/dotfiles/xscreensaver"
ln -s dotfiles/xscreensaver "$WORK/link"
run_enable "$WORK/link"
[ -L "$WORK/link" ] || fail "link: the link was replaced by a file"
check "link" "$WORK/dotfiles/xscreensaver" "maze --root" "korvane --root"
echo "ok: a link to the file: the file changed, the link stayed"

# 9. No file and no readable defaults: a list of Korvane alone (the daemon adds its own after it).
f=$WORK/bare
python3 "$ENABLE" --defaults "$WORK/no-such-defaults" --file "$f" >"$WORK/out" 2>&1 || fail "bare: $(cat "$WORK/out")"
check "bare" "$f" "korvane --root"
echo "ok: no file and no defaults: Korvane alone, selected 0"

# 10. The daemon's real defaults, when installed: every hack of its list is kept, Korvane last.
real=/etc/X11/app-defaults/XScreenSaver
if [ -r "$real" ]; then
  f=$WORK/real
  python3 "$ENABLE" --file "$f" >"$WORK/out" 2>&1 || fail "real defaults: $(cat "$WORK/out")"
  sed -e 's/^\*programs:/programs:/' "$real" >"$WORK/real-defaults"
  mapfile -t listed < <(hacks_of "$WORK/real-defaults")
  [ "${#listed[@]}" -gt 10 ] || fail "real defaults: only ${#listed[@]} hacks read from $real"
  check "real defaults" "$f" "${listed[@]}" "korvane --root"
  echo "ok: from $real: its ${#listed[@]} hacks, then Korvane"
fi

# 11. Values already as wanted stay byte for byte, whatever whitespace the daemon wrote them with.
f=$WORK/tabs
printf 'mode:\tone\nselected:\t1\nprograms:\t\\\n\t\tmaze --root \\n\\\n\t\tkorvane --root \\n\\\n\n' >"$f"
cp "$f" "$WORK/old"
run_enable "$f"
cmp -s "$WORK/old" "$f" || fail "tabs: a selected Korvane was rewritten: $(diff "$WORK/old" "$f")"
grep -q 'nothing to change' "$WORK/out" || fail "tabs: $(cat "$WORK/out")"
echo "ok: mode and selected as wanted, written with one tab: left byte for byte"

# --disable: every Korvane hack of the list marked "-" (the line stays, so no other hack's number
# changes); where Korvane was the one selected, mode and selected go back to the daemon's defaults,
# otherwise they stay byte for byte; a second run changes nothing; nothing else changes.
run_disable() {
  python3 "$ENABLE" --disable --defaults "$WORK/defaults" --file "$1" >"$WORK/out" 2>"$WORK/err" ||
    fail "--disable failed: $(cat "$WORK/out" "$WORK/err")"
}
# disabled_case NAME FILE-TEXT MODE SELECTED: after --disable, mode and selected are MODE and SELECTED.
disabled_case() {
  local name=$1 text=$2 mode=$3 selected=$4 f=$WORK/disable-$1
  printf '%s' "$text" >"$f"
  cp "$f" "$WORK/old"
  run_disable "$f"
  hacks_of "$f" | grep -E '(^| )korvane( |$)' | grep -v -q '^- ' && fail "--disable $name: Korvane still enabled"
  [ "$(hacks_of "$f" | wc -l)" = "$(hacks_of "$WORK/old" | wc -l)" ] || fail "--disable $name: hacks lost"
  [ "$(value_of "$f" mode)" = "$mode" ] || fail "--disable $name: mode is '$(value_of "$f" mode)', not $mode"
  [ "$(value_of "$f" selected)" = "$selected" ] || fail "--disable $name: selected is '$(value_of "$f" selected)'"
  diff <(hacks_of "$WORK/old" | grep -v korvane) <(hacks_of "$f" | grep -v korvane) >/dev/null ||
    fail "--disable $name: other hacks changed"
  [ "$(grep -v -E '^(mode|selected):' "$WORK/old" | grep -v korvane)" = \
    "$(grep -v -E '^(mode|selected):' "$f" | grep -v korvane)" ] || fail "--disable $name: other lines changed"
  cp "$f" "$WORK/first"
  run_disable "$f"
  cmp -s "$WORK/first" "$f" || fail "--disable $name: a second run changed the file"
  echo "ok: --disable $name: Korvane disabled, mode $mode, selected $selected; a second run changes nothing"
}
list=$'programs:\t\\\n\t\tmaze --root \\n\\\n\t\tkorvane --root \\n\\\n\t\tcwaves --root \\n\\\n\n'
disabled_case selected $'mode:\t\tone\nselected:\t\t1\n'"$list" random -1
disabled_case another-selected $'mode:\tone\nselected:\t2\n'"$list" one 2
disabled_case random-mode $'mode:\t\trandom\nselected:\t\t1\n'"$list" random -1
disabled_case disabled-already $'mode:\tone\nselected:\t0\nprograms: maze --root \\n\\\n-\tkorvane --root \\n\n' one 0

# Enabled from no file, then disabled: the daemon's default mode; enabling again selects it again.
f=$WORK/round-trip
run_enable "$f"
run_disable "$f"
[ "$(value_of "$f" mode)" = random ] && [ "$(value_of "$f" selected)" = -1 ] ||
  fail "round trip: after --disable mode '$(value_of "$f" mode)', selected '$(value_of "$f" selected)'"
run_enable "$f"
check "round trip" "$f" "maze --root" "- GL: superquadrics --root" '"Bouncing Cow" bouncingcow --root' "korvane --root"
echo "ok: enabled, disabled, enabled again: Korvane selected again"

# No file: nothing to undo, nothing made.
run_disable "$WORK/no-such-file"
[ ! -e "$WORK/no-such-file" ] || fail "--disable made a file"
echo "ok: --disable without a file makes none"

# A file that cannot be written is reported, not half written.
if [ "$(id -u)" != 0 ]; then
  mkdir "$WORK/ro" && printf 'mode: random\n' >"$WORK/ro/x" && chmod 555 "$WORK/ro"
  python3 "$ENABLE" --defaults "$WORK/defaults" --file "$WORK/ro/x" >/dev/null 2>"$WORK/err" &&
    fail "a file in a read-only folder: reported success"
  grep -q 'cannot write' "$WORK/err" || fail "a file in a read-only folder: $(cat "$WORK/err")"
  [ "$(cat "$WORK/ro/x")" = "mode: random" ] || fail "a file in a read-only folder changed"
  chmod 755 "$WORK/ro"
  echo "ok: a file that cannot be replaced: reported, left as it was"
fi
