#!/usr/bin/env bash
# Runs a command on a virtual X display with the openbox window manager, so that the tests which
# place windows (tests/desktop) see a window manager as users do. Without xvfb-run or openbox the
# command runs as it is, and those tests skip.
set -u

if [ -z "${TESSORA_WM_DISPLAY:-}" ]; then
    if command -v xvfb-run >/dev/null && command -v openbox >/dev/null; then
        export TESSORA_WM_DISPLAY=1
        # TESSORA_SCREEN gives another screen size (a test of a small screen runs itself so).
        exec xvfb-run -a -s "-screen 0 ${TESSORA_SCREEN:-1280x1024x24}" "$0" "$@"
    fi
    echo "xvfb-run or openbox missing: the window-manager tests will skip" >&2
    exec "$@"
fi

openbox >/dev/null 2>&1 &
wm=$!
# The window manager is up once it has marked the root window as managed.
for _ in $(seq 1 50); do
    if command -v xprop >/dev/null; then
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    else
        sleep 1 && break
    fi
    sleep 0.1
done
"$@"
result=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $result
