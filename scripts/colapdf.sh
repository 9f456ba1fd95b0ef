#!/usr/bin/env bash
# The CUPS queue PDF of the CUPS-PDF driver, which a station without a
# fiscal printer prints its vouchers to (each print a PDF in the printing
# user's ~/PDF): installs CUPS and the driver when missing, starts the print
# service (cupsd) when it is not running, and creates or renews the queue.
# Run as root, or as a user who may use sudo; it can run again at any time
# (on a machine without a service manager, after each start, to start the
# print service again).
set -euo pipefail
cd "$(dirname "$0")"
source ./deps.sh cups printer-driver-cups-pdf
if [ -n "$SUDO" ] && ! command -v sudo >/dev/null; then
  echo "Setting up the print service takes root: run scripts/colapdf.sh as root." >&2
  exit 1
fi

corre() { LC_ALL=C lpstat -r 2>/dev/null | grep -q "scheduler is running"; }
# An install that may not start services (a container, a chroot) leaves
# the print service stopped, and the driver's own queue uncreated.
if ! corre; then
  echo "Starting the print service (cupsd)"
  if [ -d /run/systemd/system ]; then
    $SUDO systemctl enable --now cups
  else
    $SUDO service cups start || $SUDO /usr/sbin/cupsd
  fi
  for _ in $(seq 50); do
    corre && break
    sleep 0.2
  done
  if ! corre; then
    echo "The print service does not start: see /var/log/cups/error_log." >&2
    exit 1
  fi
fi
$SUDO lpadmin -p PDF -v cups-pdf:/ -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
lpstat -p PDF
