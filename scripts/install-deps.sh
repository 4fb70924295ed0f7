#!/usr/bin/env bash
# Brings every dependency of the client onto a Debian 12 machine.
#
# Debian 12's own packages give the compilers, test libraries, X11/GL/ALSA headers, Xvfb and
# PulseAudio (the sound tests run a private server of their own with a null sink).
# raylib 6.0 and GLFW 3.4 are not packaged for Debian 12, so they are built from the source
# packages of newer Debian suites into the project's .deps/ folder. Every step is skipped when
# its result is already there, so a second run takes about a second.
#
# Environment:
#   KORVANE_DEPS_DIR   install prefix of raylib and GLFW (default: <project>/.deps)
#   KORVANE_JOBS       parallel build jobs (default: number of processors)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PREFIX="${KORVANE_DEPS_DIR:-$ROOT/.deps}"
SRC_DIR="$ROOT/.deps-src"
JOBS="${KORVANE_JOBS:-$(nproc)}"

# Source packages: name, exact Debian version, suite that serves it.
GLFW_PACKAGE=glfw3
GLFW_VERSION=3.4-3
GLFW_SUITE=trixie
RAYLIB_PACKAGE=raylib
RAYLIB_VERSION=6.0+ds-2
RAYLIB_SUITE=sid

APT_PACKAGES=(
  cmake g++ pkg-config ninja-build dpkg-dev debian-archive-keyring
  libpcre2-dev
  libgtest-dev googletest libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libx11-dev libxcursor-dev libxi-dev libxinerama-dev libxrandr-dev libgl-dev
  libasound2-dev
  xvfb xauth xdotool fonts-dejavu-core
  pulseaudio pulseaudio-utils
  clang libclang-rt-14-dev
)

KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

log() { printf '[install-deps] %s\n' "$*"; }
die() { printf '[install-deps] error: %s\n' "$*" >&2; exit 1; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# ---------------------------------------------------------------------------------------------
# Debian 12 binary packages

missing_apt_packages() {
  local pkg status
  for pkg in "${APT_PACKAGES[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [ "$status" = installed ] || printf '%s\n' "$pkg"
  done
}

install_apt_packages() {
  local missing
  mapfile -t missing < <(missing_apt_packages)
  if [ "${#missing[@]}" -eq 0 ]; then
    log "Debian packages: all present"
    return
  fi
  log "Debian packages: installing ${missing[*]}"
  # Other builds on the same machine may hold the dpkg lock for a while: wait instead of failing.
  local apt_opts=(-o DPkg::Lock::Timeout=600 -q)
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" install -y \
    --no-install-recommends "${missing[@]}"
}

# ---------------------------------------------------------------------------------------------
# Source packages of newer suites, fetched through a private apt configuration so that the
# machine's own sources and package lists stay untouched.

# The main archive's address, as this machine's apt configuration names it.
archive_uri() {
  local uri=""
  if [ -r /etc/apt/sources.list.d/debian.sources ]; then
    uri="$(awk 'tolower($1) == "uris:" { print $2; exit }' /etc/apt/sources.list.d/debian.sources)"
  fi
  if [ -z "$uri" ] && [ -r /etc/apt/sources.list ]; then
    # Older machines list the archive in one-line form: "deb [options] URI suite components".
    uri="$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
      /etc/apt/sources.list)"
  fi
  [ -n "$uri" ] || die "no Debian archive address found in /etc/apt/sources.list.d/debian.sources"
  printf '%s\n' "${uri%/}"
}

# apt-get with the private configuration of one suite; its state lives in $SRC_DIR/apt/<suite>.
suite_apt() {
  local suite="$1"; shift
  local state="$SRC_DIR/apt/$suite"
  apt-get -q \
    -o Dir::Etc::sourcelist="$state/sources.list" \
    -o Dir::Etc::sourceparts=/dev/null \
    -o Dir::State::Lists="$state/lists" \
    -o Dir::Cache="$state/cache" \
    "$@"
}

prepare_suite() {
  local suite="$1"
  local state="$SRC_DIR/apt/$suite"
  [ -f "$KEYRING" ] || die "missing $KEYRING (package debian-archive-keyring)"
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
  printf 'deb-src [signed-by=%s] %s %s main\n' "$KEYRING" "$(archive_uri)" "$suite" \
    >"$state/sources.list"
  log "$suite: reading the source package index"
  suite_apt "$suite" update >/dev/null
}

# Downloads and unpacks one source package; prints the folder it was unpacked into.
fetch_source() {
  local package="$1" version="$2" suite="$3"
  local work="$SRC_DIR/$package-$version"
  local unpacked="$work/source"
  if [ -f "$unpacked/.unpacked" ]; then
    printf '%s\n' "$unpacked"
    return
  fi
  prepare_suite "$suite" >&2
  rm -rf "$work"
  mkdir -p "$work/download"
  log "$package $version: downloading the source package" >&2
  # apt checks every downloaded file against the suite's signed index before keeping it.
  (cd "$work/download" && suite_apt "$suite" source --download-only "$package=$version") >&2 \
    || die "$package $version is not served by suite $suite"
  local dsc
  dsc="$(ls "$work/download"/*.dsc)"
  dpkg-source -x "$dsc" "$unpacked" >&2
  touch "$unpacked/.unpacked"
  printf '%s\n' "$unpacked"
}

stamp_ok() {
  local name="$1" expected="$2" file="$3"
  [ -f "$PREFIX/.stamp-$name" ] && [ "$(cat "$PREFIX/.stamp-$name")" = "$expected" ] \
    && [ -e "$PREFIX/$file" ]
}

generator_args() {
  if command -v ninja >/dev/null 2>&1; then printf '%s\n' -G Ninja; fi
}

# Builds one library from its Debian source package into PREFIX, unless its stamp says the same
# version and options are there already: build_library NAME PACKAGE VERSION SUITE STAMP LIBRARY
# CMAKE-OPTION... Sets LAST_BUILT to 1 when it built, 0 when the library was present.
build_library() {
  local name="$1" package="$2" version="$3" suite="$4" stamp="$5" library="$6"
  shift 6
  if stamp_ok "$name" "$stamp" "$library"; then
    log "$name $version: present"
    LAST_BUILT=0
    return
  fi
  local source
  source="$(fetch_source "$package" "$version" "$suite")"
  log "$name $version: building"
  local build="$SRC_DIR/build-$name"
  rm -rf "$build"
  mapfile -t gen < <(generator_args)
  cmake -S "$source" -B "$build" "${gen[@]}" -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >/dev/null
  cmake --build "$build" -j "$JOBS" >/dev/null
  cmake --install "$build" >/dev/null
  rm -rf "$build"
  printf '%s' "$stamp" >"$PREFIX/.stamp-$name"
  LAST_BUILT=1
}

build_glfw() {
  build_library glfw "$GLFW_PACKAGE" "$GLFW_VERSION" "$GLFW_SUITE" \
    "$GLFW_PACKAGE $GLFW_VERSION x11-static-pic" lib/libglfw3.a \
    -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON \
    -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  # raylib links against this GLFW: a new GLFW means a new raylib.
  if [ "$LAST_BUILT" = 1 ]; then rm -f "$PREFIX/.stamp-raylib"; fi
}

build_raylib() {
  build_library raylib "$RAYLIB_PACKAGE" "$RAYLIB_VERSION" "$RAYLIB_SUITE" \
    "$RAYLIB_PACKAGE $RAYLIB_VERSION external-glfw" lib/libraylib.a \
    -DUSE_EXTERNAL_GLFW=ON -DBUILD_EXAMPLES=OFF -DCMAKE_PREFIX_PATH="$PREFIX"
}

main() {
  install_apt_packages
  mkdir -p "$PREFIX" "$SRC_DIR"
  build_glfw
  build_raylib
  log "done: raylib and GLFW in $PREFIX"
}

main "$@"
