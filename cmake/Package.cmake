# The Debian package: `cpack -G DEB` in a build folder makes tarnc_VERSION_ARCH.deb with the
# program, its console and test helpers, the desktop entry, the icon and the C source MIME type. The
# shared libraries' packages are found by dpkg-shlibdeps; what the program starts or loads
# by name (the compiler, Qt's window system plugin, Chinese fonts) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarn C")
set(CPACK_PACKAGE_CONTACT "Tarn C developers <tarnc@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "C programming environment for students (Chinese interface)")
set(CPACK_PACKAGE_DESCRIPTION "Tarn C is a small desktop environment for writing, compiling and running
single-file C programs: a multiple-document editor with C syntax colouring, Compile (the
Tiny C Compiler) with its messages explained in Chinese, and Run in a console of its own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "tcc, qt6-qpa-plugins, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# gdb: the debug menu (without it, starting says how to install it). clangd completes names
# and finds definitions, clang-format formats code; without them the editor works and says
# so once.
set(TARN_PACKAGE_RECOMMENDS "qt6-translations-l10n, gdb, clangd, clang-format")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${TARN_PACKAGE_RECOMMENDS}")
include(CPack)
