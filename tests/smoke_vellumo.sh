#!/usr/bin/env bash
# Starts the built program in a virtual X server: the window appears at its
# fitted size, the first certificate shows, the start page and the forum
# link go to the (recording) browser, and a click on the close button ends it
# with code 0.
# Usage: smoke_vellumo.sh PATH_TO_VELLUMO
set -uo pipefail

program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ "${2:-}" != inner ]; then
  for tool in xvfb-run xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 800x700x24" "$0" "$program" inner
fi

fail() { echo "FAIL: $*"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

# A browser that only records what it was asked to open.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<REC
#!/bin/sh
echo "\$@" >>"$work/opened.log"
REC
chmod +x "$work/bin/xdg-open"

unset QT_QPA_PLATFORM
PATH="$work/bin:$PATH" all_proxy=http://127.0.0.1:9 ALL_PROXY=http://127.0.0.1:9 \
  https_proxy=http://127.0.0.1:9 HTTPS_PROXY=http://127.0.0.1:9 "$program" &
pid=$!

wid=""
for _ in $(seq 100); do
  wid="$(xdotool search --onlyvisible --name '^Vellumo$' 2>/dev/null | head -1)"
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window named Vellumo"
sleep 1

info="$(xwininfo -id "$wid")"
width="$(awk '/Width:/ {print $2}' <<<"$info")"
height="$(awk '/Height:/ {print $2}' <<<"$info")"
[ "$width" = 526 ] && [ "$height" = 566 ] || fail "window is ${width}x${height}, not 526x566"

if command -v import >/dev/null && command -v convert >/dev/null; then
  import -window "$wid" "$work/window.png" || fail "no screenshot"
  [ -n "${VELLUMO_SMOKE_SCREENSHOT:-}" ] && cp "$work/window.png" "$VELLUMO_SMOKE_SCREENSHOT"
  # The certificate's fields are written in 0x606060 on the visible canvas.
  text_pixels="$(convert "$work/window.png" -crop 500x330+16+125 +repage txt:- | grep -ci '#606060')"
  [ "$text_pixels" -gt 50 ] || fail "the canvas shows no certificate fields ($text_pixels pixels)"
else
  echo "no imagemagick: the canvas is not looked at"
fi

grep -qx 'https://vellumo.test/tc3.htm' "$work/opened.log" 2>/dev/null || fail "the start page was not handed to the browser"

# The forum link under the canvas opens the forum's home page.
xdotool mousemove --window "$wid" 420 510 click 1
for _ in $(seq 30); do
  grep -qx 'https://vellumo.test/' "$work/opened.log" 2>/dev/null && break
  sleep 0.1
done
grep -qx 'https://vellumo.test/' "$work/opened.log" || fail "the forum link did not open the forum's home page"

xdotool mousemove --window "$wid" 500 8 click 1
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 5 s after the close button"
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "exit code $code"
echo "smoke test passed"
