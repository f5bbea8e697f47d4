# Shared by run.sh, test.sh, .ci/run and the tools: installs the Debian 12 packages the build needs
# (only those missing) and configures and builds a tree. Source it; it defines functions only.

VANTIX_PACKAGES=(build-essential cmake ccache qt6-base-dev qt6-charts-dev libqt6opengl6-dev
                 libbenchmark-dev libcli11-dev libsqlite3-dev fonts-dejavu-core
                 fonts-dejavu-extra fonts-liberation libqt6svg6 qt6-svg-dev)

vantix_install_packages() {
  local missing=() package
  for package in "${VANTIX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing ${missing[*]}" >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# vantix_configure DIR [CMAKE_ARGS...]: configure DIR, in Release unless told otherwise. Compiles
# go through ccache when it is installed, so that a tree built again, or another tree of the same
# sources, reuses what was compiled before.
vantix_configure() {
  local dir=$1
  shift
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
}

# vantix_build DIR [CMAKE_ARGS...]: configure and build everything in DIR (tests and benchmarks
# included).
vantix_build() {
  vantix_configure "$@"
  cmake --build "$1" --parallel "$(nproc)"
}

# Sets VANTIX_PACKAGE_ARGS to the cmake arguments of a tree the Debian package is made from:
# Debian's hardening flags (stack protector, fortified functions, read-only relocations), as a
# package built by Debian's own tools gets them. Debug information is left out, as the package's
# programs are stripped anyway; the package's prefix, /usr, is CPack's own setting. Needs dpkg-dev.
vantix_package_args() {
  local debian=(env DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
                dpkg-buildflags --get)
  VANTIX_PACKAGE_ARGS=(
    "-DCMAKE_CXX_FLAGS=$("${debian[@]}" CPPFLAGS) $("${debian[@]}" CXXFLAGS)"
    "-DCMAKE_EXE_LINKER_FLAGS=$("${debian[@]}" LDFLAGS)")
}
