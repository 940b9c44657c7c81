# shellcheck shell=bash
# Sourced by the scripts that install packages: "${as_root[@]}" COMMAND runs COMMAND as root,
# through sudo unless the script already runs as root.
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
