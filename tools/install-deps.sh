# Installs the Debian packages a task needs, only when some are missing.
# Sourced by run.sh, test.sh and tools: install_deps build [test] [bench] [package] [python] [slurm]
install_deps() {
    local wanted=(cmake g++ make pkg-config ccache dpkg-dev libpari-dev libfplll-dev libgmp-dev gettext)
    for need in "$@"; do
        case $need in
            # jupyter-nbconvert and python3-ipykernel: a notebook with a
            # picture of lcgperiod is executed and exported to HTML, and
            # IPython's display of its records is checked.
            test) wanted+=(libgtest-dev libvterm-dev clang libclang-rt-dev valgrind locales man-db groff-base librsvg2-bin libxml2-utils zlib1g-dev jupyter-nbconvert python3-ipykernel) ;;
            # python3-fpylll and python3-cypari2: the import of lcgperiod is
            # measured against theirs.
            bench) wanted+=(valgrind strace pari-gp libflint-dev dpkg-dev python3-fpylll python3-cypari2) ;;
            package) wanted+=(dpkg-dev lintian man-db gzip) ;;
            # The Python module lcgperiod: its build, numpy for window(), its tests.
            python) wanted+=(python3-dev pybind11-dev python3-numpy python3-pytest) ;;
            # A one-node Slurm for the end-to-end test of tools/slurm-search.sh.
            slurm) wanted+=(slurmctld slurmd slurm-client munge) ;;
        esac
    done
    local missing=()
    for pkg in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
}
