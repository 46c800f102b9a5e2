# cmake_build <build-dir> <build-type> [cmake options...]: configures once, then builds.
cmake_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$SORLEN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -- -j"$(nproc)"
}
