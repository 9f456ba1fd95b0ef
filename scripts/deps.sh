#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing;
# with package names as arguments, those instead. As root it installs
# itself; a user installs through sudo ($SUDO, which a script that sources
# this one uses too).
set -euo pipefail
PKGS=(build-essential cmake ninja-build ccache pkg-config
      qt6-base-dev qt6-webengine-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc qt6-serialport-dev
      libcurl4-openssl-dev libsqlite3-dev sqlite3 libpq-dev
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      postgresql-15 tdsodbc unixodbc-dev fonts-dejavu-core poppler-utils
      libxlsxwriter-dev libtcmalloc-minimal4 unzip)
if (($#)); then
  PKGS=("$@")
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null; then
    echo "Missing: ${missing[*]}. Run this as root, or install them as root (apt-get install ${missing[*]})." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
