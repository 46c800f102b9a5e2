# cmake_build <build-dir> <build-type> [cmake options...]: configures once, then builds, with as
# many jobs as CMAKE_BUILD_PARALLEL_LEVEL says (on a shared machine), else one per processor.
# When the build has work to do, the command named in build_announce (when set) runs first, to say
# so. A failed configuration fails the build even where the caller tests it (`if cmake_build ...`,
# which turns `set -e` off): an old build tree would otherwise still build and report success.
# A build tree made for another folder (the checkout was moved or copied) is one CMake refuses
# to use: it is removed and made again. The compiler cache sees paths relative to the checkout
# (CCACHE_BASEDIR), so it still holds every object and that build is mostly linking.
cmake_build() {
  local dir=$1 type=$2
  shift 2
  if build_tree_made_elsewhere "$dir"; then
    echo "The build tree $dir was made for the checkout in $(build_tree_setting "$dir" CMAKE_HOME_DIRECTORY);" \
      "building it again for this folder (the compiler cache keeps that short)."
    rm -rf -- "$dir" || return 1
  fi
  cmake -S "$SORLEN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null || return 1
  if [ -n "${build_announce:-}" ] && build_has_work "$dir"; then "$build_announce"; fi
  CCACHE_BASEDIR=${CCACHE_BASEDIR:-$SORLEN_ROOT} cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

# build_has_work <build-dir>: whether the build would compile or link anything, from the build
# tool's dry run.
build_has_work() {
  local said
  said=$(cmake --build "$1" -- -n 2>&1)
  [[ $said != *"ninja: no work to do."* ]]
}

# build_tree_setting <build-dir> <name>: a value that CMake recorded in the tree's cache.
build_tree_setting() {
  sed -n "s/^$2:INTERNAL=//p" "$1/CMakeCache.txt"
}

# build_tree_made_elsewhere <build-dir>: whether the tree's cache names another source or build
# folder than this checkout's. -ef compares the folders themselves, however their paths are
# spelled; a folder that no longer exists is another one.
build_tree_made_elsewhere() {
  local dir=$1
  [ -f "$dir/CMakeCache.txt" ] || return 1
  ! { [ "$(build_tree_setting "$dir" CMAKE_HOME_DIRECTORY)" -ef "$SORLEN_ROOT" ] &&
      [ "$(build_tree_setting "$dir" CMAKE_CACHEFILE_DIR)" -ef "$dir" ]; }
}
