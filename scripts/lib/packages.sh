# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a script needs: with apt-get when run as root,
# otherwise prints the one line to run and fails.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
            echo "apt-get could not install: ${missing[*]}" >&2
            return 1
        }
    else
        echo "Some packages are missing. Run this once, then try again:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}

# What building and testing the panel needs.
KELDAR_BUILD_PACKAGES=(cmake ninja-build g++ clang pkg-config libgtest-dev libgmock-dev
    libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fontconfig fonts-liberation libspeechd-dev)
# The icon's PNGs are drawn from its SVG at build time.
KELDAR_BUILD_PACKAGES+=(librsvg2-bin)
# What the recordings, the simulated radio's peers, the window tests and the package test need.
KELDAR_TOOL_PACKAGES=(espeak-ng sox socat libhamlib-utils xvfb xdotool x11-utils imagemagick
    dpkg-dev file binutils lintian tmux speech-dispatcher speech-dispatcher-audio-plugins)
# The validators of the desktop entry, the metainfo and the copyright.
KELDAR_TOOL_PACKAGES+=(desktop-file-utils appstream python3-debian)
# Counts the system calls of a running keldar (a test of its waits, the benchmark).
KELDAR_TOOL_PACKAGES+=(strace)
# What the fuzz targets need: clang with libFuzzer and the sanitizer runtimes.
KELDAR_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
