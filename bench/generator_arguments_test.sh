#!/bin/sh
# The large-shop generator answers --help and -h with its usage and refuses a
# path that starts with "-", writing no file in either case.
#   sh bench/generator_arguments_test.sh build/bench/bench/tolvane-generate-large-shop
set -u
generator=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
nothing_written() {
  [ -z "$(ls -A)" ] || fail "$1 wrote: $(ls -A | tr '\n' ' ')"
  rm -rf -- ./* ./.[!.]* 2>/dev/null
}

# Sizes given, so that a generator that takes the option for a path writes a small shop quickly.
for option in -h --help; do
  "$generator" "$option" 3 3 3 >out.txt 2>&1
  status=$?
  grep -q '^usage:' out.txt || fail "$option 3 3 3 printed no usage"
  [ "$status" -eq 0 ] || fail "$option 3 3 3 exited $status"
  rm -f out.txt
  nothing_written "$option 3 3 3"
done
for option in -h --help; do
  "$generator" "$option" >out.txt 2>&1
  status=$?
  grep -q '^usage:' out.txt || fail "$option printed no usage"
  [ "$status" -eq 0 ] || fail "$option exited $status"
  rm -f out.txt
  nothing_written "$option"
done
for path in -shop.sqlite3 --output; do
  "$generator" "$path" 3 3 3 >/dev/null 2>err.txt
  status=$?
  grep -q '^usage:' err.txt || fail "$path printed no usage on the error stream"
  [ "$status" -eq 2 ] || fail "$path exited $status, not 2"
  rm -f err.txt
  nothing_written "$path"
done
[ "$failures" -eq 0 ] && echo "generator arguments: all passed"
[ "$failures" -eq 0 ]
