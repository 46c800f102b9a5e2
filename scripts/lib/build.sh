# cmake_build <build-dir> <build-type> [cmake options...]: configures once, then builds, with as
# many jobs as CMAKE_BUILD_PARALLEL_LEVEL says (on a shared machine), else one per processor.
# A failed configuration fails the build even where the caller tests it (`if cmake_build ...`,
# which turns `set -e` off): an old build tree would otherwise still build and report success.
cmake_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$SORLEN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null &&
    cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}
