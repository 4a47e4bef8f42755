# Debian packages of the whole install: `cpack` in a build directory.
# tavelmirdon holds the programs, their modules, data and documentation;
# python3-lcgperiod (where the Python module is built, src/python) the
# Python module, as Debian's policy for Python extensions asks: a package
# of its own, for the system's python3, on top of tavelmirdon, whose
# modules and catalogues it loads.
#
# The package always installs under /usr, whatever prefix the build was
# configured for: the programs find their data relative to their own bin/,
# so the same build serves a staging install, /usr/local and the package.
# tools/package.sh builds it with Debian's hardening flags and checks it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelmirdon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tavelmirdon developers <noreply@tavelmirdon.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "study the linear congruential random number generator")
set(CPACK_PACKAGE_DESCRIPTION
  "tavelmirdon asks for the multiplier, increment, modulus and start value of
the generator R(n+1) = (b*R(n) + c) mod m, says whether they meet the
full-period conditions, lists every step up to the first repeated value and
reports the aperiodic and period lengths. Its texts and help are Hungarian.
.
lcg-period answers the same questions exactly for moduli up to 2^128: the
factorisation of the modulus, the full-period verdict with its witnesses,
the tail and period from a start value, and the cycle structure over all
start values.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

get_cmake_property(install_components COMPONENTS)
if("python" IN_LIST install_components)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified python)
  set(CPACK_COMPONENTS_GROUPING IGNORE)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME tavelmirdon)
  set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME DEB-DEFAULT)
  # Each package's synopsis is the first line of its own description: the
  # summary CPack would put before every component's is left unset.
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-lcgperiod)
  set(CPACK_DEBIAN_PYTHON_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "tavelmirdon (= ${CPACK_PACKAGE_VERSION}), ${LCGPERIOD_PYTHON_DEPENDS}")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS python3-numpy)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "exact analysis of linear congruential generators for Python 3
lcgperiod is lcg-period's analysis as a Python module: the full-period
verdict, tail, period and cycles, the spectral test and serial
correlation, the pairs of a window as numpy arrays, SVG pictures shown
inline in Jupyter, and the search for multipliers, for moduli up to 2^128,
with Python ints in and out.")
  # Byte-compiled on installation and cleaned on removal, as dh_python3 does.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/python3-lcgperiod/postinst ${PROJECT_SOURCE_DIR}/cmake/python3-lcgperiod/prerm)
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
