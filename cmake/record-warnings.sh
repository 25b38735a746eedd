#!/bin/sh
# Compiler launcher of VP_WARNING_LOG: runs one compile, shows its diagnostics as usual and keeps
# them beside the object as OBJECT.warnings (removed when the compile is clean), so a later check
# (scripts/test.sh) sees the warnings of every object in the tree, also those built by another
# command (scripts/play.sh) with the same flags.
obj=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && obj="$arg"
  prev="$arg"
done
if [ -z "$obj" ]; then
  exec "$@"
fi
log="$obj.warnings"
"$@" 2>"$log"
status=$?
if [ -s "$log" ]; then
  cat "$log" >&2
else
  rm -f "$log"
fi
exit $status
