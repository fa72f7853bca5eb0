#!/bin/bash
# Replaces an installed program folder with the one in a package once the running program has ended.
#   install_update.sh PID WAIT_SECONDS PACKAGE INSTALL_DIR EXECUTABLE VERSION
# The package (tar.gz) holds "ostreva/" with EXECUTABLE and package.txt. Once the program has ended, the program in
# INSTALL_DIR is started again: the new one, or the untouched old one when a step here fails. Whether the new one
# runs is not checked, and nothing is rolled back after the swap. Logs beside this script.
set -u

pid=$1
wait_seconds=$2
package=$3
install_dir=${4%/}
executable=$5
version=$6

[[ $pid =~ ^[0-9]+$ && $wait_seconds =~ ^[0-9]+$ ]] || exit 2
here=$(cd -- "$(dirname -- "$0")" && pwd)
exec >>"$here/install_update.log" 2>&1
log() { printf '%s %s\n' "$(date '+%F %T')" "$*"; }

parent=$(dirname -- "$install_dir")
base=$(basename -- "$install_dir")
stage=""

start_program() {
  if [ -n "$stage" ]; then rm -rf -- "$stage"; fi
  log "starting $install_dir/$executable"
  (cd -- "$install_dir" && setsid -- "./$executable" </dev/null >/dev/null 2>&1 &)
}

give_up() {
  log "not installed: $*"
  start_program
  exit 1
}

# Wait for that very process, never for a name.
for ((i = 0; i < wait_seconds * 10; i++)); do
  [ -d "/proc/$pid" ] || break
  sleep 0.1
done
if [ -d "/proc/$pid" ]; then
  log "process $pid still runs after ${wait_seconds}s; nothing changed"
  exit 1
fi
log "installing $version from $package into $install_dir"

# Plain files and folders under ostreva/ only: no links, devices, absolute names or "..".
listing=$(LC_ALL=C tar -tvzf "$package") || give_up "cannot list the package"
names=$(LC_ALL=C tar -tzf "$package") || give_up "cannot list the package"
while IFS= read -r line; do
  case ${line:0:1} in
  - | d) ;;
  *) give_up "entry of another type: $line" ;;
  esac
done <<<"$listing"
while IFS= read -r name; do
  case $name in
  ostreva/ | ostreva/*) ;;
  *) give_up "entry outside ostreva/: $name" ;;
  esac
  case /$name/ in
  */../* | */./*) give_up "entry with a relative step: $name" ;;
  esac
done <<<"$names"

stage=$(mktemp -d -- "$parent/.$base.new.XXXXXX") || give_up "cannot make a folder beside $install_dir"
tar -xzf "$package" -C "$stage" --no-same-owner || give_up "cannot unpack the package"
new="$stage/ostreva"
[ -f "$new/$executable" ] && [ ! -L "$new/$executable" ] && [ -x "$new/$executable" ] ||
  give_up "no executable $executable"
grep -qxF -- "version=$version" "$new/package.txt" 2>/dev/null || give_up "package.txt does not name $version"

# The old log stays with the program.
moved_log=0
if [ -d "$install_dir/log" ] && [ ! -e "$new/log" ]; then
  mv -- "$install_dir/log" "$new/log" && moved_log=1
fi

# Two renames in the parent; undo the first if the second fails.
old="$parent/.$base.old.$$"
if ! mv -T -- "$install_dir" "$old"; then
  [ $moved_log = 1 ] && mv -- "$new/log" "$install_dir/log"
  give_up "cannot move the old folder aside"
fi
if ! mv -T -- "$new" "$install_dir"; then
  mv -T -- "$old" "$install_dir"
  [ $moved_log = 1 ] && mv -- "$new/log" "$install_dir/log"
  give_up "cannot move the new folder in"
fi

# Only now, with the new copy complete, does the old one go.
rm -rf -- "$old"
log "installed $version"
start_program
