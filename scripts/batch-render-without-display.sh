#!/usr/bin/env bash
# A host rendering in batch with no X display named, beside an X server at :0 that goes away
# during the render: Ardour's headless ardour7-lua bounces through the plug-in (the suite's
# session script), as USER with no DISPLAY, while an Xvfb at :0 runs in private network and
# mount namespaces of its own (nobody else's :0 is touched) and is ended a second into the render.
# Prints the X connections the host tried (strace) and how the render ended. Run as root:
#   scripts/batch-render-without-display.sh USER BUNDLE
set -euo pipefail
user=$1 bundle=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
home=/home/$user
id "$user" > /dev/null 2>&1 || useradd -m -s /bin/bash "$user"
rm -rf "$home/.vst3" "$home/batch" && mkdir -p "$home/.vst3" "$home/.config/ardour7/scripts"
cp -a "$bundle" "$home/.vst3/"
find "$home/.vst3" -exec touch -h -d '1 minute ago' {} +
cp "$here/../tests/app/hosts/ardour/tessaly_probe_source.lua" "$home/.config/ardour7/scripts/"
cp "$here/../tests/app/hosts/ardour/TessalySession.lua" "$home/session.lua"
chown -R "$user:$user" "$home/.vst3" "$home/.config" "$home/session.lua"
as_user=(runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin TESSALY_API_BASE_URL=http://127.0.0.1:9/)
"${as_user[@]}" LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$home/.vst3/$(basename "$bundle")" > /dev/null
unshare --net --mount --fork bash -c '
  set -u
  mount -t tmpfs tmpfs /tmp/.X11-unix
  Xvfb :0 -nolisten tcp > /dev/null 2>&1 & xvfb=$!
  sleep 1
  ( sleep "${KILL_AFTER:-2}"; kill $xvfb ) &
  '"$(printf '%q ' "${as_user[@]}")"' strace -f -qq -e trace=connect -o /tmp/'"$user"'-batch-strace.txt \
    ardour7-lua '"$home"'/session.lua '"$home"'/batch tessaly > /tmp/'"$user"'-batch.log 2>&1
  echo "exit $?"
  wait
'
echo "X connections tried: $(grep -c 'X11-unix' /tmp/$user-batch-strace.txt)"
echo "render finished: $(grep -c '^DONE' /tmp/$user-batch.log)"
grep -i "X connection\|XIO\|broken" /tmp/$user-batch.log || true
