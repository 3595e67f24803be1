#!/usr/bin/env bash
# What the Windows programs say of themselves: the version resource carries the licence's copyright line
# (LegalCopyright), and the manifest allows long paths (longPathAware in the 2016 settings namespace).
# Usage: win_resources.sh LICENSE PROGRAM...
set -uo pipefail
LICENSE=$1
shift
copyright=$(grep -m 1 '^Copyright ' "$LICENSE") || { echo "FAIL: no copyright line in $LICENSE"; exit 1; }
for program in "$@"; do
  [ -f "$program" ] || { echo "FAIL: no $program"; exit 1; }
  name=$(basename "$program")
  # The version strings are UTF-16: each key followed by its value.
  value=$(strings -el -n 3 "$program" | grep -A 1 -x LegalCopyright | sed -n 2p)
  [ "$value" = "$copyright" ] || { echo "FAIL: $name: LegalCopyright is \"$value\", not \"$copyright\""; exit 1; }
  manifest=$(strings -n 8 "$program" | tr -d '\r')
  grep -q '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
    <<<"$manifest" || { echo "FAIL: $name: no longPathAware in its manifest"; exit 1; }
  echo "ok: $name: LegalCopyright \"$value\", longPathAware"
done
