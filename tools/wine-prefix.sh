#!/usr/bin/env bash
# Creates the build's private 32-bit Wine prefix once and configures it for
# unattended runs: no crash dialogs, no window manager needed, fixed fonts.
# Usage: wine-prefix.sh <prefix-dir>
set -euo pipefail
prefix=$1
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export LC_ALL=C.UTF-8
# Wine's own TrueType fonts (Marlett for caption buttons, Tahoma, MS Sans
# Serif) are found only inside the prefix's Fonts folder; without them caption
# buttons draw as letters.
install_fonts() {
  local fonts="$prefix/drive_c/windows/Fonts"
  [ -d "$fonts" ] || return 0
  for f in /usr/share/wine/fonts/*.ttf; do
    [ -f "$f" ] && cp -u "$f" "$fonts/"
  done
  return 0
}
# Wine links the prefix's Desktop, Documents and other user folders to the
# home folder. The program and its tests create and clear files there, so
# each becomes a folder of the prefix's own, and Wine is kept from linking
# them again on a later prefix update.
isolate_user_folders() {
  local users="$prefix/drive_c/users" link
  [ -d "$users" ] || return 0
  for link in "$users"/*/*; do
    if [ -L "$link" ]; then
      case "$(readlink "$link")" in
        "$prefix"/*) ;;
        *) rm -f "$link" && mkdir -p "$link" ;;
      esac
    fi
  done
  echo disable > "$prefix/.update-timestamp"
}
reg() { wine reg add "$@" /f >/dev/null 2>&1; }
# No X input method: nothing here types through one, and libX11 opening one
# for many threads at once (each thread's first window) corrupts its heap.
no_input_method() {
  reg 'HKCU\Software\Wine\X11 Driver' /v UseXIM /t REG_SZ /d N
  echo xim-off >> "$prefix/.kv-ready"
}
if [ -f "$prefix/.kv-ready" ]; then
  install_fonts; isolate_user_folders
  grep -q xim-off "$prefix/.kv-ready" || { no_input_method; wineserver -w; }
  exit 0
fi
mkdir -p "$prefix"
DISPLAY= wineboot -i >/dev/null 2>&1 || true
# A crashed test must end, not wait for someone to close a dialog.
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 1
reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d 'winedbg --auto %ld %ld'
# Xvfb has no window manager: Wine draws captions and frames itself.
reg 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N
reg 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d Y
# Stable metrics: the Windows font names map to fixed Debian fonts.
for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" \
            "Courier New=Liberation Mono" "Verdana=Liberation Sans" \
            "Microsoft Sans Serif=Liberation Sans" "Segoe UI=Liberation Sans"; do
  reg 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}"
done
# Pinned user locale (English, United States) so dates and numbers format alike everywhere.
reg 'HKCU\Control Panel\International' /v Locale /t REG_SZ /d 00000409
reg 'HKCU\Control Panel\International' /v sShortDate /t REG_SZ /d 'M/d/yyyy'
wineserver -w
install_fonts
isolate_user_folders
touch "$prefix/.kv-ready"
no_input_method
wineserver -w
