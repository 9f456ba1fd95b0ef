#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
PKGS=(build-essential cmake ninja-build ccache pkg-config
      qt6-base-dev qt6-webengine-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc qt6-serialport-dev
      libcurl4-openssl-dev libsqlite3-dev sqlite3 libpq-dev
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      postgresql-15 tdsodbc unixodbc-dev fonts-dejavu-core poppler-utils
      libxlsxwriter-dev unzip)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
