# Installing the kit and making its Debian package.
#
# `cmake --install BUILD --prefix PREFIX` puts the programs in PREFIX/bin, the information book
# in PREFIX/share/tomewise (the kit looks there when the book is not beside it) and the manual
# pages in PREFIX/share/man. `make package` (cpack in the build directory) makes
# tomewise_VERSION_ARCH.deb of the same files under /usr.
include(GNUInstallDirs)

# The assembled kit carries the reader and its self-check trailer: it is installed byte for
# byte, never stripped or relinked. So is the information book, a book like any other.
install(PROGRAMS ${TW_BIN_DIR}/tomewise DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS medley viewsnap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${TW_BIN_DIR}/tmwinfo.exe DESTINATION ${CMAKE_INSTALL_DATADIR}/tomewise)
install(FILES docs/man/tomewise.1 docs/man/medley.1 docs/man/viewsnap.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/man/tomewise-book.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

# The Debian package of a run-time library the programs open with dlopen (dpkg-shlibdeps sees
# only linked ones): the package that holds this machine's copy of the library, else the
# given name.
function(tw_debian_package_of out library fallback)
  set(package ${fallback})
  find_library(tw_found_${out} NAMES ${library})
  find_program(TW_DPKG_QUERY dpkg-query)
  if(tw_found_${out} AND TW_DPKG_QUERY)
    file(REAL_PATH ${tw_found_${out}} real)
    # Debian's merged /usr: the package may list the file under /lib or /usr/lib.
    string(REGEX REPLACE "^/usr/" "/" short ${real})
    foreach(path ${real} ${short})
      execute_process(COMMAND ${TW_DPKG_QUERY} -S ${path} OUTPUT_VARIABLE owner
                      ERROR_QUIET RESULT_VARIABLE failed)
      if(NOT failed AND owner MATCHES "^([^:, ]+)")
        set(package ${CMAKE_MATCH_1})
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${package} PARENT_SCOPE)
endfunction()

# The printer's CUPS client is opened at run time: a book prints to a file or a device without
# it. (SDL, which the kit and the books open at run time for sound, is linked by medley, so
# dpkg-shlibdeps names it among the dependencies.)
tw_debian_package_of(TW_CUPS_PACKAGE libcups.so.2 libcups2)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tomewise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tomewise maintainers <tomewise@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "authoring kit for text-mode electronic books")
set(CPACK_PACKAGE_DESCRIPTION "Tomewise compiles plain-text chapters, a chapter menu, \
hypertext definitions and a screen font into one self-contained executable e-book with an \
80 x 25 terminal reader. The kit has a chapter editor, a hypertext utility, a text formatter, \
a music editor, a WAV to MDV voice converter and a font viewer, and builds books from the \
shell too (tomewise build). medley shows a PCX picture with a voice and a tune, and viewsnap \
puts a saved text screen back on the terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${TW_CUPS_PACKAGE})
# The kit and every book check their own bytes at start-up: nothing may strip them.
set(CPACK_STRIP_FILES OFF)
include(CPack)
