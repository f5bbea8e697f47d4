# Shared by run.sh, test.sh and .ci/run: installs the Debian 12 packages the build needs (only
# those missing) and configures and builds a tree. Source it; it defines functions only.

VANTIX_PACKAGES=(build-essential cmake qt6-base-dev qt6-charts-dev libqt6opengl6-dev
                 libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation
                 libqt6svg6 qt6-svg-dev libcli11-dev libsqlite3-dev)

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

# vantix_build DIR [CMAKE_ARGS...]: configure (Release unless told otherwise) and build DIR.
vantix_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
