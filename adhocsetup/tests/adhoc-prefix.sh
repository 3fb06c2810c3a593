#!/usr/bin/env bash
# Runs a test program of the ad-hoc setup program in a Wine prefix of these
# tests' own: a copy of the build's prefix (the one the slots copy) whose
# system folder holds the recording netsh and the IP helper stand-in in place
# of the system's, so that nothing the program runs changes a network
# setting. The prefix is removed afterwards.
# Usage: adhoc-prefix.sh <build> <netsh recorder> <ip helper stand-in> <test program> [args]
set -euo pipefail
build=$1 recorder=$2 iphelper=$3
shift 3
slot=""
case "${CTEST_RESOURCE_GROUP_0_SLOTS:-}" in
  id:*) slot=${CTEST_RESOURCE_GROUP_0_SLOTS#id:}; slot=${slot%%,*} ;;
esac
# The copy is made from the build's prefix, which no server writes while the
# tests run (a slot's own prefix is written by its running server, so a copy
# of it could be torn); the slot gives its display.
source_prefix=$build/wineprefix
if [ -n "$slot" ] && [ -d "$build/slots/$slot/wineprefix" ]; then
  DISPLAY=$(cat "$build/slots/$slot/display"); export DISPLAY
  export KV_SLOT="$slot"
fi
own=$build/adhocsetup/tests/prefix-${slot:-default}
system=drive_c/windows/system32
cleanup() {
  WINEPREFIX="$own" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$own"
}
trap cleanup EXIT
rm -rf "$own"
mkdir -p "$own"
(cd "$source_prefix" && tar --exclude="./$system" -cf - .) | (cd "$own" && tar -xf -)
# The system folder is hard-linked; the two replaced files get links of their own.
cp -al "$source_prefix/$system" "$own/$system"
rm -f "$own/$system/netsh.exe" "$own/$system/iphlpapi.dll"
cp "$recorder" "$own/$system/netsh.exe"
cp "$iphelper" "$own/$system/iphlpapi.dll"
export WINEPREFIX="$own" WINEARCH=win32 WINEDEBUG="${WINEDEBUG:--all}" LC_ALL=C.UTF-8
# Only the program under test takes the stand-ins over Wine's own.
export WINEDLLOVERRIDES="mscoree=;mshtml="
wine reg add 'HKCU\Software\Wine\AppDefaults\FVCIAdHocSetup.exe\DllOverrides' \
  /v iphlpapi /t REG_SZ /d native /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\AppDefaults\FVCIAdHocSetup.exe\DllOverrides' \
  /v netsh.exe /t REG_SZ /d native /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\DllOverrides' /v netsh.exe /t REG_SZ /d native /f >/dev/null 2>&1
set +e
wine "$@"
rc=$?
set -e
exit $rc
