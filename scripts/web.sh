#!/usr/bin/env bash
# Builds the game for the web into build/web/site, a folder any static web server can serve
# (index.html, kerbside.js, kerbside.wasm, kerbside.data).
#   scripts/web.sh                 build
#   scripts/web.sh --serve [PORT]  build, then serve the folder on 127.0.0.1 (port 8080)
#   scripts/web.sh --test          build, then play it in headless Chromium (tests/web)
# Installs what it needs when missing, through sudo when not root: emscripten and the tools that
# build the libraries, a deb-src entry for the machine's own Debian mirror and the source packages
# of SDL2, Bullet and SQLite (built for the web once, into build/web-libs), and for --test
# chromium and playwright-core (npm, into build/web-test).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mode=build
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      mode=serve
      if [[ "${2:-}" =~ ^[0-9]+$ ]]; then port="$2"; shift; fi
      shift ;;
    --test) mode=test; shift ;;
    *) echo "usage: scripts/web.sh [--serve [PORT] | --test]" >&2; exit 2 ;;
  esac
done

jobs="${KB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
libs="$root/build/web-libs"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# Debian packages, installed when any is missing.
need_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# A deb-src line for every deb line of the machine's own sources, so apt-get source reaches the
# same mirror and suites as the installed packages.
ensure_deb_src() {
  if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  echo "Adding deb-src entries for the Debian mirror in use"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q '^Types: deb$' "$f" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" |
      "${sudo_cmd[@]}" tee "/etc/apt/sources.list.d/kerbside-src-$(basename "$f")" >/dev/null
  done
  if grep -qs '^deb ' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kerbside-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -q
}

export EM_CACHE="$libs/emcache" EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs

# Debian freezes emscripten's cache in /usr/share; the build uses a writable copy of it (without
# the LTO and PIC variants the game does not use).
ensure_em_cache() {
  local version
  version="$(dpkg-query -W -f='${Version}' emscripten)"
  [ "$(cat "$EM_CACHE/.kerbside-version" 2>/dev/null)" = "$version" ] && return 0
  rm -rf "$EM_CACHE"
  mkdir -p "$EM_CACHE"
  (cd /usr/share/emscripten/cache &&
    tar cf - --exclude=./sysroot/lib/wasm32-emscripten/lto \
      --exclude=./sysroot/lib/wasm32-emscripten/lto-pic \
      --exclude=./sysroot/lib/wasm32-emscripten/pic .) | (cd "$EM_CACHE" && tar xf -)
  echo "$version" >"$EM_CACHE/.kerbside-version"
}

# Compiles each C file (relative to $src) into $obj, $jobs at a time.
compile_c() {
  local src="$1" obj="$2"
  shift 2
  printf '%s\n' "${c_files[@]}" | xargs -P "$jobs" -I{} sh -c \
    's="$1" o="$2" f="$3"; shift 3; mkdir -p "$(dirname "$o/$f")" && exec emcc "$@" -c "$s/$f" -o "$o/$f.o"' \
    sh "$src" "$obj" {} "$@"
}

# SDL's own list for the emscripten platform: the core, the emscripten drivers and the dummy
# ones, with SDL_config_emscripten.h (no threads). SDL's CMake would take minutes probing the
# compiler, one link at a time.
build_sdl() {
  local src obj="$libs/obj/sdl"
  src="$(ls -d "$libs"/src/libsdl2-*/ | head -n1)"
  rm -rf "$obj"
  mkdir -p "$obj"
  local dirs=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten
    joystick/virtual libm loadso/dlopen locale locale/emscripten misc misc/emscripten power
    power/emscripten render render/opengles2 render/software sensor sensor/dummy stdlib thread
    thread/generic timer timer/unix video video/dummy video/emscripten video/yuv2rgb)
  c_files=()
  local d f
  for d in "${dirs[@]}"; do
    for f in "$src/src/$d"/*.c; do c_files+=("${f#"$src/"}"); done
  done
  compile_c "$src" "$obj" -O2 -w -I"$src/include"
  rm -f "$libs/install/lib/libSDL2.a"
  find "$obj" -name '*.o' -print0 | sort -z | xargs -0 emar rcs "$libs/install/lib/libSDL2.a"
  mkdir -p "$libs/install/include/SDL2"
  cp "$src"/include/*.h "$libs/install/include/SDL2/"
}

build_bullet() {
  local src build="$libs/obj/bullet"
  src="$(ls -d "$libs"/src/bullet-*/ | head -n1)"
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >/dev/null
  cmake --build "$build" -j"$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
  local lib
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$build/src/$lib/lib$lib.a" "$libs/install/lib/"
  done
  local inc="$libs/install/include/bullet"
  mkdir -p "$inc"
  (cd "$src/src" && find BulletCollision BulletDynamics LinearMath -name '*.h' \
    -exec cp --parents {} "$inc" \; && cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$inc")
}

# Debian's SQLite source has no amalgamation: its own configure and make write one (with tclsh).
build_sqlite() {
  local src build="$libs/obj/sqlite"
  src="$(ls -d "$libs"/src/sqlite3-*/ | head -n1)"
  rm -rf "$build"
  mkdir -p "$build"
  (cd "$build" && "$src/configure" --disable-tcl --disable-readline >/dev/null &&
    make -j"$jobs" sqlite3.c >/dev/null)
  # One thread and no extensions to load in the page.
  emcc -O2 -w -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$build/sqlite3.c" \
    -o "$build/sqlite3.o"
  rm -f "$libs/install/lib/libsqlite3.a"
  emar rcs "$libs/install/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$libs/install/include/"
}

# What the libraries are built from; a change rebuilds them.
libs_recipe() {
  {
    declare -f build_sdl build_bullet build_sqlite compile_c
    dpkg-query -W -f='${Version}\n' emscripten
  } | sha256sum | cut -d' ' -f1
}

ensure_libs() {
  local recipe
  recipe="$(libs_recipe)"
  [ "$(cat "$libs/install/.recipe" 2>/dev/null)" = "$recipe" ] && return 0
  echo "Building SDL2, Bullet and SQLite for the web into $libs (once)"
  ensure_deb_src
  rm -rf "$libs/src" "$libs/install" "$libs/obj"
  mkdir -p "$libs/src" "$libs/install/lib" "$libs/install/include"
  (cd "$libs/src" && apt-get source -q libsdl2 bullet sqlite3 >/dev/null 2>&1) ||
    (cd "$libs/src" && "${sudo_cmd[@]}" apt-get update -q && apt-get source -q libsdl2 bullet sqlite3 >/dev/null)
  local t0=$SECONDS
  build_sqlite &
  local sqlite_pid=$!
  build_sdl
  build_bullet
  wait "$sqlite_pid"
  # Header-only libraries of the Debian packages, without the rest of the host's headers.
  local h
  for h in nlohmann spdlog fmt tweeny; do
    [ -e "/usr/include/$h" ] && ln -sfn "/usr/include/$h" "$libs/install/include/$h"
  done
  echo "$recipe" >"$libs/install/.recipe"
  echo "Web libraries built in $((SECONDS - t0)) s"
}

need_packages emscripten cmake ninja-build python3 tcl dpkg-dev build-essential xz-utils \
  nlohmann-json3-dev libspdlog-dev libfmt-dev libstb-dev libtweeny-dev fonts-dejavu-core
ensure_em_cache
ensure_libs

cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
site="$root/build/web/site"
echo "Web build: $site"

case "$mode" in
  serve)
    echo "Serving Kerbside at http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 - "$site" "$port" <<'PY'
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
handler.func.extensions_map[".wasm"] = "application/wasm"
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), handler).serve_forever()
PY
    ;;
  test)
    need_packages chromium
    # A node that ships its own npm (not Debian's) conflicts with the npm package.
    command -v npm >/dev/null || need_packages npm
    "$root/tests/web/run.sh" "$site"
    ;;
esac
