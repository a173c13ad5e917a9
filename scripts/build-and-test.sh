#!/usr/bin/env bash
# Installs the dependencies, builds everything in Release with warnings on, and runs the test suite.
# Then builds the suites of the readers of outside input (JSON, XML, state blobs, presets, local
# stores, web answers) once more with AddressSanitizer and UndefinedBehaviorSanitizer, in a folder
# of their own, and runs them, and holds ThreadSanitizer's suppressions for libpulse to what they are
# for with a small client built with ThreadSanitizer in a third. At the end it prints the wall time of each phase and the slowest
# tests (scripts/build-report tells where the build time went).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
asan_dir=${ASAN_BUILD_DIR:-build-asan}
tsan_dir=${TSAN_BUILD_DIR:-build-tsan}
jobs=${JOBS:-$(nproc)}

phases=()
phase_start=0
begin() { phase_start=$(date +%s); echo "== $1"; }
end() { phases+=("$(printf '%-22s %6d s' "$1" $(( $(date +%s) - phase_start )))"); }
summary() {
  echo
  echo "== Phases (wall time)"
  printf '  %s\n' "${phases[@]}"
  # A build that stops for want of space says so in the compiler's words only; this says how much
  # was left, and where.
  echo "== Free space"
  df -h . "${TMPDIR:-/tmp}" | sed 's/^/  /'
  for junit in "$build_dir/test-results.xml" "$asan_dir/test-results.xml" "$tsan_dir/test-results.xml"; do
    if [ -f "$junit" ]; then
      echo "== $junit"
      python3 scripts/build-report --tests "$junit" --top 10 | sed 's/^/  /'
      skipped=$(python3 scripts/build-report --skipped "$junit")
      if [ -n "$skipped" ]; then
        echo "== skipped in $junit, and why"
        printf '%s\n' "$skipped" | sed 's/^/  /'
      fi
    fi
  done
  # Last, so that the end of the log says it: every test that failed a first time, and why.
  for junit in "${first_attempts[@]}"; do
    echo "== failed at the first attempt ($junit; see the rerun above for whether they failed again)"
    python3 scripts/build-report --failures "$junit" | sed 's/^/  /'
  done
}

# Runs a folder's tests under a virtual display (some open windows). The display never resets:
# Xvfb otherwise starts itself again whenever its last client leaves, and a test that connects in
# that moment has its connection closed under it (its first write ends it with SIGPIPE), which
# happens between tests that end together. A test that fails is run once
# more, on its own: the phase fails only when it fails again, and either way the summary prints
# what the first failure said.
first_attempts=()
run_tests() {
  local dir=$1
  shift
  if (cd "$dir" && xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" \
    ctest --output-on-failure --parallel "$jobs" "$@" --output-junit test-results.xml); then
    return 0
  fi
  cp "$dir/test-results.xml" "$dir/first-attempt-results.xml"
  first_attempts+=("$dir/first-attempt-results.xml")
  echo "== running the failed tests once more"
  (cd "$dir" && xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" \
    ctest --output-on-failure --rerun-failed --output-junit rerun-results.xml)
}
trap summary EXIT

begin installs
bash scripts/install-deps.sh
end installs

# Both builds together take about 11 GB; short of that, the build fails late with "No space left on
# device", so say it at the start.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt $((12 * 1024 * 1024)) ]; then
  echo "warning: $((free_kb / 1024)) MB free here; the two builds need about 11 GB" >&2
fi

begin configure
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
end configure

begin build
cmake --build "$build_dir" --parallel "$jobs"
end build

begin tests
run_tests "$build_dir"
end tests

reader_suites=(
  tessaly_common_tests           # the bounded parser, regular files, atomic writes, locale tables, pictures
  tessaly_media_tests            # FFmpeg's reader on cut, flipped and lying audio files and covers
  tessaly_processor_state_tests  # state blobs
  tessaly_preset_storage_tests   # the preset reader and writer
  tessaly_preset_format_tests    # the other preset formats
  tessaly_preset_load_tests      # presets applied to the processor
  tessaly_preset_browser_tests   # the preset browser's scan, graph layouts and loads
  tessaly_correction_tests       # correction files and curve blobs
  tessaly_net_core_tests         # the transport: deadlines, body caps, redirects
  tessaly_cloud_calls_tests      # answers read on the pool threads
  tessaly_profile_sync_tests     # local stores and sync answers
  tessaly_preset_sync_tests      # preset sync answers and deletion records
  tessaly_drive_derivation_tests # the drive store
  tessaly_inbox_tests            # the inbox answers and its cache
  tessaly_accounts_tests         # the session store and the token file (kills during writes)
  tessaly_player_tests           # player state, playlists, artwork tags, special files
  tessaly_hearing_setup_tests    # stimulus downloads and archives against their bounds; the profile fetch and the worker with their owners gone
  tessaly_hearing_results_tests  # hearing-profile CSV files
  tessaly_migration_tests        # the migration records and the shared lock
  tessaly_update_tests           # the installer download
  tessaly_ui_theme_tests         # the colour theme file
  tessaly_onyr_export_tests      # texts written into YAML presets
  tessaly_calibration_download_tests # the calibration download
  tessaly_system_media_tests     # D-Bus calls of other clients, other players' metadata, the sound server
  tessaly_secret_store_tests     # the keyring's answers
  tessaly_mobile_sound_tests     # profile CSVs chosen in the profile chooser (special files in their place)
  tessaly_player_home_tests      # saved tests read for the home pages' card
  tessaly_desktop_tests          # the journey flags and the post-DSP EQ's CSV check
  tessaly_mobile_devices_tests   # mood files read for a copy between slots
  tessaly_simple_view_tests      # the mood file a mood switch loads
  tessaly_player_panel_tests     # the music library's folder file and walks, the playlist card and its files
  tessaly_player_mobile_tests    # the phone-style playlist views and their edits
  tessaly_mobile_library_tests   # the tabbed Library sheet and drawer
  tessaly_late_answer_tests      # every web call a view or a processor starts, its owner gone before the answer
)
# The sanitizer build optimises lightly (-O1, as AddressSanitizer is meant to be used) and builds
# only the reader suites and what they link.
begin "sanitizer build"
cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DTESSALY_SANITIZE=ON -DTESSALY_BUILD_BENCHMARKS=OFF
cmake --build "$asan_dir" --parallel "$jobs" --target "${reader_suites[@]}"
end "sanitizer build"

# Each suite's tests carry its name as their label; the suites not built are left out.
begin "sanitizer tests"
labels=$(IFS='|'; echo "^(${reader_suites[*]})\$")
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
run_tests "$asan_dir" -L "$labels"
end "sanitizer tests"

# The ThreadSanitizer build's runs of the standalone take their suppressions from scripts/tsan.supp
# (libpulse's own reports). Only the small libpulse client that holds that file to what it is for is
# built here (a few seconds), and its two checks run against a private PulseAudio.
begin "tsan suppressions"
cmake -S . -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DTESSALY_TSAN=ON -DTESSALY_BUILD_BENCHMARKS=OFF
cmake --build "$tsan_dir" --parallel "$jobs" --target tessaly_pulse_race_probe
run_tests "$tsan_dir" -L '^tessaly_tsan_suppressions$'
end "tsan suppressions"
