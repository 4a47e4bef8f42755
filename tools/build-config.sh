# How the project's builds are configured. Sourced by test.sh, run.sh,
# tools/package.sh and the fuzz stage, so that a build configured by one of
# them is the very build another expects, and reconfiguring it changes
# nothing.
#
#   configure DIR ARGS...     cmake -S . -B DIR with warnings as errors and,
#                             where ccache is installed, every compile
#                             through it (its cache outlives the build
#                             folders, so a stage or a later run compiles
#                             only what changed)
#   package_arguments         sets the array package_args to the package's
#                             build: Release with Debian's hardening flags
#                             (dpkg-dev's dpkg-buildflags), for /usr

if command -v ccache >/dev/null; then
    # Paths under the checkout are hashed relative to it, so that another
    # clone of the same sources finds the same objects; precompiled headers
    # are cached too (their defines and time macros are the sloppiness that
    # allows it).
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi

configure() {  # DIR ARGS...
    local dir=$1; shift
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$dir" -DTAVELMIRDON_WERROR=ON "${launcher[@]}" "$@" >/dev/null
}

package_arguments() {
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    package_args=(
        -DCMAKE_BUILD_TYPE=Release
        # Configured for /usr, the package's prefix: lcg-period's modules
        # then go to Debian's directory for private libraries of this
        # architecture, /usr/lib/<multiarch>/tavelmirdon, where no ldconfig
        # call is wanted.
        -DCMAKE_INSTALL_PREFIX=/usr
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
        -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    )
}
