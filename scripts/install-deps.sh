#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need.
# Safe to run more than once.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config git clang-format-14
  juce-modules-source juce-tools
  libqrcodegencpp-dev libharfbuzz-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-gnutls-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
  libgl-dev libgtk-3-dev libwebkit2gtk-4.0-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libgif-dev ffmpeg
  xvfb xauth fonts-dejavu-core fonts-noto-cjk fonts-symbola
  libyaml-cpp-dev perl python3
  time  # GNU time: the peak memory of a start, in a deliverable test
  ardour  # its headless ardour7-lua loads the built plug-in in a session test
  # The desktop's services on Linux: the session bus (GIO), the keyring (libsecret) and the sound
  # server (libpulse); their tests start the real services privately and check them with real clients.
  libglib2.0-dev libsecret-1-dev libpulse-dev
  rtkit  # its rtkit-daemon answers the standalone's real-time request in a test, on a private bus
  dbus-daemon dbus-bin playerctl mpv mpv-mpris gnome-keyring libsecret-tools pulseaudio pulseaudio-utils
  mold  # the test executables link with it when it is installed
  # The walks that give the running window real X input (scripts/walk-device-changes.py, scripts/measure-gaps.py --changes,
  # scripts/measure-shared-list.py) and read
  # its pixels.
  xdotool imagemagick
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
