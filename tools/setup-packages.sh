#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need.
# Idempotent: a second run finds everything present and returns quickly.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PKGS=(wine wine32:i386 wine64 mingw-w64 g++-mingw-w64-i686 mingw-w64-tools
      xvfb ninja-build cmake googletest xauth x11-utils imagemagick
      python3-olefile ccache fonts-wine fonts-liberation x11-apps socat
      clang libclang-rt-14-dev
      # The Corvel peer: a Firebird server and the i386 pieces of our test
      # ODBC driver (Wine's odbc32 hands calls to the host's unixODBC).
      firebird3.0-server firebird3.0-utils firebird-dev libfbclient2:i386
      libodbc2:i386 libodbccr2:i386 unixodbc-dev:i386 gcc-i686-linux-gnu libc6-dev:i386
      python3)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
