#!/bin/sh
# Builds the log hook's thread test with the writer and the hook alone under ThreadSanitizer, in build/tsan,
# and runs it. Only these sources are instrumented: qt_locks_for_tsan.cpp tells the sanitizer about Qt's
# locks, tsan.supp names what stays hidden inside Qt, GLib and libc.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out="$root/build/tsan"
mkdir -p "$out"
moc=$(ls /usr/lib/qt5/bin/moc /usr/lib/x86_64-linux-gnu/qt5/bin/moc 2>/dev/null | head -n 1)
"$moc" -I"$root/src" "$root/src/services/WriteLog.h" -o "$out/moc_WriteLog.cpp"
# shellcheck disable=SC2046
g++ -std=c++17 -O1 -g -fsanitize=thread -fPIC -I"$root/src" $(pkg-config --cflags Qt5Core) -o "$out/tsan_log_hook" \
    "$here/tsan_main.cpp" "$here/qt_locks_for_tsan.cpp" "$out/moc_WriteLog.cpp" "$root/src/services/WriteLog.cpp" \
    "$root/src/services/LogHook.cpp" "$root/src/platform/files/linux/LockedFile.cpp" \
    "$root/tests/services/log_hook_threads_test.cpp" \
    $(pkg-config --libs Qt5Core) -lgtest -lpthread -ldl
TSAN_OPTIONS="halt_on_error=1 suppressions=$here/tsan.supp" "$out/tsan_log_hook" "$@"
