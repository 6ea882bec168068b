#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# What the replay tool writes, and what it will not write over: a
# recording's last screen by its own name, pictures and a GIF that are there
# already (only with --force), a symbolic link in a picture's place (never),
# the frames of -a in the palette, and a standard output it cannot write
# (exit code 1). A file size limit stands in for a full disk.
#   replay-outputs.sh REPLAY WORK_DIR
set -eu
replay=$1 work=$2
rm -rf "$work"
mkdir -p "$work/here"
fail() {
  echo "$*" >&2
  exit 1
}
# run NAME [ARG...]: runs the tool in $work/here; its exit code in $code.
run() {
  name=$1
  shift
  set +e
  (cd "$work/here" && exec "$replay" "$@" >"$work/$name.out" 2>"$work/$name.err")
  code=$?
  set -e
}

printf 'mozaikon-recording 1\nkey 1 @400 13\nkey 2 @900 0 80\nend 3 @1000 0\n' >"$work/a game.rec"

# Alone, a recording writes its last screen as NAME.png in the current folder.
run alone "$work/a game.rec"
[ "$code" -eq 0 ] || fail "alone: exit code $code: $(cat "$work/alone.err")"
grep -qx 'last screen: ./a game.png (frame [0-9]* at [0-9]* ms)' "$work/alone.out" ||
  fail "alone: the output does not say where the last screen went: $(cat "$work/alone.out")"
[ "$(od -An -tu1 -j25 -N1 "$work/here/a game.png" | tr -d ' ')" = 2 ] || fail "alone: the last screen is no RGB PNG"
before=$(cksum <"$work/here/a game.png")

# Run again, it does not write over the picture, unless told to.
: >"$work/here/a game.png"
run again "$work/a game.rec"
[ "$code" -eq 1 ] || fail "again: exit code $code, not 1"
[ "$(cat "$work/again.err")" = "mozaikon-replay: cannot write ./a game.png: File exists (--force replaces it)" ] ||
  fail "again: $(cat "$work/again.err")"
[ ! -s "$work/here/a game.png" ] || fail "again: the existing picture was written over"
run force --force "$work/a game.rec"
[ "$code" -eq 0 ] && [ "$(cksum <"$work/here/a game.png")" = "$before" ] || fail "force: exit code $code, or another picture"

# A symbolic link in the place of a mark, a frame of -a or the GIF is never
# followed, --force or not; the file it leads to stays as it was.
echo "someone else's" >"$work/target"
for name in menu.png frame-00001.png film.gif; do
  ln -s "$work/target" "$work/here/$name"
done
run links -f -a -m menu@900 "$work/a game.rec"
[ "$code" -eq 1 ] || fail "links: exit code $code, not 1: $(cat "$work/links.err")"
run gif-link -f -g film.gif "$work/a game.rec"
[ "$code" -eq 1 ] || fail "gif link: exit code $code, not 1: $(cat "$work/gif-link.err")"
cat "$work/gif-link.err" >>"$work/links.err"
for name in menu.png frame-00001.png film.gif; do
  grep -qx "mozaikon-replay: cannot write .*$name: it is a symbolic link, which is not followed" "$work/links.err" ||
    fail "links: nothing said of $name: $(cat "$work/links.err")"
  [ -L "$work/here/$name" ] || fail "links: $name is no longer the link"
done
[ "$(cat "$work/target")" = "someone else's" ] || fail "links: the link's target was written"
rm "$work/here/menu.png" "$work/here/frame-00001.png" "$work/here/film.gif"

# Every frame of -a is a palette PNG (colour type 3), the marks RGB (2).
run frames -a -o frames -m menu@900 "$work/a game.rec"
[ "$code" -eq 0 ] || fail "frames: exit code $code: $(cat "$work/frames.err")"
for frame in "$work"/here/frames/frame-*.png; do
  [ "$(od -An -tu1 -j25 -N1 "$frame" | tr -d ' ')" = 3 ] || fail "frames: $frame is not a palette PNG"
done
[ "$(od -An -tu1 -j25 -N1 "$work/here/frames/menu.png" | tr -d ' ')" = 2 ] || fail "frames: the mark is no RGB PNG"

# A standard output that cannot be written (closed, or a file at the size
# limit) is exit code 1, with --help too.
cp "$work/a game.rec" "$work/game.rec"
for how in closed limit; do
  for args in "--help" "-f -q $work/game.rec"; do
    set +e
    if [ $how = closed ]; then
      (cd "$work/here" && exec "$replay" $args >&- 2>"$work/stdout.err")
    else
      # Standard error through a pipe, which the limit does not cut.
      (
        (cd "$work/here" && trap '' XFSZ && ulimit -f 0 && exec "$replay" $args 2>&1 >"$work/stdout.out")
        echo $? >"$work/stdout.code"
      ) | cat >"$work/stdout.err"
      (exit "$(cat "$work/stdout.code")")
    fi
    code=$?
    set -e
    [ "$code" -eq 1 ] || fail "standard output $how, $args: exit code $code, not 1"
    grep -q "^mozaikon-replay: the standard output cannot be written" "$work/stdout.err" ||
      fail "standard output $how, $args: $(cat "$work/stdout.err")"
  done
done

rm -rf "$work"
echo "mozaikon-replay: the last screen, no file written over without --force, no link followed, palette frames, exit code 1 on a standard output it cannot write"
