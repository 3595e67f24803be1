#!/usr/bin/env bash
# The Windows programs need no DLL that Windows does not ship: every DLL they import is one of the
# system's own. A runtime left dynamic (libstdc++, libgcc, winpthread) fails here.
# Usage: win_dlls.sh OBJDUMP PROGRAM...
set -uo pipefail
OBJDUMP=$1
shift
# Windows' own libraries, as the import tables name them (any letter case).
system_dlls='kernel32 user32 gdi32 comctl32 comdlg32 shell32 shlwapi advapi32 ole32 oleaut32 winmm msvcrt
  ucrtbase bcrypt ws2_32 version uxtheme dwmapi shcore'
status=0
for program in "$@"; do
  [ -f "$program" ] || { echo "FAIL: no $program"; exit 1; }
  dlls=$("$OBJDUMP" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
  [ -n "$dlls" ] || { echo "FAIL: $program imports no DLL at all (not a program objdump can read?)"; exit 1; }
  while read -r dll; do
    base=$(tr 'A-Z' 'a-z' <<<"${dll%.*}")
    case " $(echo $system_dlls) " in
      *" $base "*) ;;
      *)
        # The C runtime's API sets (api-ms-win-crt-*) belong to Windows 10 and later.
        if [[ "$base" == api-ms-win-* ]]; then continue; fi
        echo "FAIL: $(basename "$program") needs $dll, which Windows does not ship"
        status=1
        ;;
    esac
  done <<<"$dlls"
  echo "$(basename "$program"): $(echo $dlls)"
done
[ "$status" = 0 ] && echo "ok: only Windows' own DLLs"
exit "$status"
