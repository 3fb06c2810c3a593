#!/usr/bin/env bash
# Extracts only the system .idl files from Debian's libwine-dev package into
# <dest>; the package is downloaded, never installed.
set -euo pipefail
dest=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
if ! apt-get download libwine-dev >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  apt-get download libwine-dev >/dev/null
fi
dpkg-deb -x libwine-dev_*.deb x
mkdir -p "$dest"
find x -name '*.idl' -exec cp {} "$dest"/ \;
test -f "$dest/oaidl.idl"
