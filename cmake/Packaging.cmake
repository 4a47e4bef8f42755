# A Debian package of the whole install: `cpack` in a build directory.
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
set(CPACK_STRIP_FILES ON)
include(CPack)
