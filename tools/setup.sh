# Shared by ./run and ./check: installs the Debian packages that are missing.
# shellcheck shell=bash
hz_install_packages() {
    local root list missing=() package
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    list=$(grep -v '^#' "$root/tools/debian-packages.txt")
    for package in $list; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        echo "All required Debian packages are installed."
        return 0
    fi
    echo "Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
    echo "Installed: ${missing[*]}"
}

hz_configure_and_build() {
    local preset=$1; shift
    export CCACHE_DIR="${CCACHE_DIR:-$HZ_ROOT/build/.ccache}"
    export MESA_SHADER_CACHE_DIR="${MESA_SHADER_CACHE_DIR:-$HZ_ROOT/build/.mesa-cache}"
    cmake --preset "$preset" >/dev/null || return 1
    cmake --build --preset "$preset" "$@"
}
