# cpack -G DEB: a Debian package of what cmake --install puts under /usr. The libraries it needs
# come from dpkg-shlibdeps; EGL and the GL drivers are opened at run time, so they are named here.
set(CPACK_PACKAGE_NAME tindlewick)
set(CPACK_PACKAGE_VENDOR "Tindlewick")
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "story game for young children with a kitten tooth fairy")
set(CPACK_PACKAGE_DESCRIPTION "Ten narrated story levels and a timed mini game for children of 3 to 7:\
 every step is voiced and a hand shows the way, so no reading is needed.")
set(CPACK_PACKAGE_CONTACT "Tindlewick developers <games@tindlewick.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1-mesa-dri, libegl-mesa0")
set(CPACK_STRIP_FILES ON)
include(CPack)
