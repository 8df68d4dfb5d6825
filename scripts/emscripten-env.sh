# Sourced by the scripts that build with Debian's emscripten. NodeSource's node does not look in
# Debian's shared node modules, where emscripten's acorn is. Debian ships emscripten's system
# libraries prebuilt in a frozen cache under /usr/share; a user who may not write there (its lock
# file) gets a private cache of links to the same files.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE=$PWD/build-emcache
  if [ ! -d "$EM_CACHE/sysroot" ]; then
    mkdir -p "$EM_CACHE"
    cp -rs /usr/share/emscripten/cache/. "$EM_CACHE/"
    rm -f "$EM_CACHE/cache.lock"
  fi
fi
