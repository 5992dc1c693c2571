#!/bin/sh
# Gives one process no time for a while, as a loaded machine or a paused
# virtual machine does: SIGSTOP, then SIGCONT after SECONDS. The process is
# the host process of the Wine program whose own path (the first word of its
# command line, as Wine and the i686 route show it) is a hourvane.exe in a
# folder named with MARK, the journey's own: only the copy it started. A
# MARK of WINEPREFIX=DIR is a hourvane.exe of that prefix, the one there.
#   hold-process.sh MARK SECONDS [DONE]
# DONE, a file that gets "held" once the process goes on, or why not: a Wine
# program cannot wait for a host process it started.
mark=$1 seconds=$2 done_file=${3:-}
[ -n "$mark" ] && [ -n "$seconds" ] || { echo "usage: $0 MARK SECONDS [DONE]" >&2; exit 2; }
fail() {
  echo "$*" >&2
  [ -z "$done_file" ] || echo "$*" >"$done_file"
  exit 1
}
path="$mark\\hourvane.exe"
found=
for dir in /proc/[0-9]*; do
  pid=${dir#/proc/}
  [ "$pid" = "$$" ] && continue
  # Under user-mode emulation started by hand (no binfmt handler), the host
  # sees the emulator and Wine's loader before the program's path.
  first=$( { tr '\0' '\n' <"$dir/cmdline" | grep -v -e 'qemu-i386$' -e '/wine$' | head -n 1; } 2>/dev/null) || continue
  case $mark in
    WINEPREFIX=*)
      case $first in *hourvane.exe | *hourvane.exe\") ;; *) continue ;; esac
      { tr '\0' '\n' <"$dir/environ" | grep -qxF "$mark"; } 2>/dev/null || continue
      first=$path ;;
  esac
  case $first in
    *"$path" | *"$path\"" | *"$mark/hourvane.exe")
      [ -z "$found" ] || fail "more than one process of $mark: $found $pid"
      found=$pid ;;
  esac
done
[ -n "$found" ] || fail "no process of $mark"
# The state the kernel gives the process (T or t: stopped), after its name.
stopped() {
  state=$(sed 's/.*) //' "/proc/$found/stat" 2>/dev/null | cut -d' ' -f1)
  [ "$state" = T ] || [ "$state" = t ]
}
kill -STOP "$found" || fail "cannot stop $found"
tries=0
until stopped; do
  tries=$((tries + 1))
  [ "$tries" -le 10 ] || fail "$found did not stop (state ${state:-gone})"
  sleep 0.1
done
sleep "$seconds"
# A hold that something ended early would make the journey's figures mean
# nothing: it must still be stopped now.
stopped || { kill -CONT "$found"; fail "$found ran during the hold (state ${state:-gone})"; }
kill -CONT "$found" || fail "cannot let $found go on"
[ -z "$done_file" ] || echo held >"$done_file"
