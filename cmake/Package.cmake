# Installation into /usr and the Debian package:
#   cmake --build build --target package
# The programs live in /usr/lib/korvo-tilvara (the main program keeps its
# name tilvara.exe, by which it chooses its run mode, and finds its manual
# beside it; the menu entry's "Manual" opens the same manual as a web page
# in /usr/share/help/C/korvo-tilvara); /usr/bin holds links named tilvara and tilvara-split. The
# desktop gets a menu entry, the icon in the hicolor theme (drawn from the
# program's own artwork by tools/make_icons.cpp), the file types of the
# cutting files and the AppStream description; man gets a page for each
# command, and bash and zsh the completion of tilvara-split. The package's
# dependencies come from dpkg-shlibdeps, and for the libraries the programs
# open when first needed, which it does not see, from the shlibs of the
# packages that hold them (kt_shlibs_depends).

set(KT_PKG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/package)
set(KT_PKG_OUT ${CMAKE_BINARY_DIR}/package)
set(KT_LIBEXEC lib/korvo-tilvara)
file(MAKE_DIRECTORY ${KT_PKG_OUT}/icons)

# The icon, in every size the theme is asked for most.
set(KT_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(make_icons tools/make_icons.cpp)
target_link_libraries(make_icons PRIVATE kt_widgets)
set(KT_ICON_FILES ${KT_PKG_OUT}/icons/korvo-tilvara.svg)
foreach(size IN LISTS KT_ICON_SIZES)
  list(APPEND KT_ICON_FILES ${KT_PKG_OUT}/icons/korvo-tilvara-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${KT_ICON_FILES}
  COMMAND make_icons ${KT_PKG_OUT}/icons ${KT_ICON_SIZES}
  DEPENDS make_icons
  COMMENT "Drawing the program's icons")

# Manual pages, compressed as Debian keeps them (no name or time inside).
add_custom_command(
  OUTPUT ${KT_PKG_OUT}/tilvara-split.1
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tilvara-split> -DNAME=tilvara-split
          "-DSUMMARY=cut a picture into pieces for a web page, from the command line"
          -DVERSION=${PROJECT_VERSION} -DSEE_ALSO=tilvara -DOUTPUT=${KT_PKG_OUT}/tilvara-split.1
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ManPage.cmake
  DEPENDS tilvara-split ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMENT "Writing the manual page of tilvara-split")
set(KT_GZIPPED)
foreach(pair "tilvara.1|${KT_PKG_DIR}/tilvara.1" "tilvara-split.1|${KT_PKG_OUT}/tilvara-split.1"
             "changelog|${KT_PKG_DIR}/changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  add_custom_command(
    OUTPUT ${KT_PKG_OUT}/${name}.gz
    COMMAND gzip -9nc ${source} > ${KT_PKG_OUT}/${name}.gz
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  list(APPEND KT_GZIPPED ${KT_PKG_OUT}/${name}.gz)
endforeach()

# The shell completions, which tilvara-split writes from its option table.
set(KT_COMPLETIONS)
foreach(shell bash zsh)
  add_custom_command(
    OUTPUT ${KT_PKG_OUT}/completion.${shell}
    COMMAND tilvara-split --completion ${shell} > ${KT_PKG_OUT}/completion.${shell}
    DEPENDS tilvara-split
    COMMENT "Writing the ${shell} completion of tilvara-split")
  list(APPEND KT_COMPLETIONS ${KT_PKG_OUT}/completion.${shell})
endforeach()
add_custom_target(package_files ALL DEPENDS ${KT_ICON_FILES} ${KT_GZIPPED} ${KT_COMPLETIONS})

# The links on the PATH, relative so that they hold in the package's tree.
file(CREATE_LINK ../${KT_LIBEXEC}/tilvara.exe ${KT_PKG_OUT}/tilvara SYMBOLIC)
file(CREATE_LINK ../${KT_LIBEXEC}/tilvara-split ${KT_PKG_OUT}/tilvara-split SYMBOLIC)

install(TARGETS tilvara tilvara-split RUNTIME DESTINATION ${KT_LIBEXEC})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/setup/dist/tilvara.hlp DESTINATION ${KT_LIBEXEC})
# The same manual as a web page, which the menu entry's "Manual" action opens.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/setup/dist/tilvara.hlp DESTINATION share/help/C/korvo-tilvara
        RENAME tilvara.html)
# The zoom page's viewer, beside the programs that copy it beside each page.
if(EXISTS ${KT_VIEWER_DIR}/openseadragon.min.js)
  install(DIRECTORY ${KT_VIEWER_DIR} DESTINATION ${KT_LIBEXEC})
endif()
install(FILES ${KT_PKG_OUT}/tilvara ${KT_PKG_OUT}/tilvara-split DESTINATION bin)
install(FILES ${KT_PKG_DIR}/korvo-tilvara.desktop DESTINATION share/applications)
install(FILES ${KT_PKG_DIR}/org.korvo.tilvara.metainfo.xml DESTINATION share/metainfo)
install(FILES ${KT_PKG_DIR}/korvo-tilvara-mime.xml DESTINATION share/mime/packages
        RENAME korvo-tilvara.xml)
install(FILES ${KT_PKG_OUT}/icons/korvo-tilvara.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size IN LISTS KT_ICON_SIZES)
  install(FILES ${KT_PKG_OUT}/icons/korvo-tilvara-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME korvo-tilvara.png)
endforeach()
install(FILES ${KT_PKG_OUT}/tilvara.1.gz ${KT_PKG_OUT}/tilvara-split.1.gz
        DESTINATION share/man/man1)
install(FILES ${KT_PKG_OUT}/completion.bash DESTINATION share/bash-completion/completions
        RENAME tilvara-split)
install(FILES ${KT_PKG_OUT}/completion.zsh DESTINATION share/zsh/vendor-completions
        RENAME _tilvara-split)
install(FILES ${KT_PKG_DIR}/copyright ${KT_PKG_OUT}/changelog.gz
        DESTINATION share/doc/korvo-tilvara)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvo-tilvara)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvo Tilvara developers")
set(CPACK_PACKAGE_CONTACT "Korvo Tilvara developers <tilvara@korvo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut a picture into pieces for a web page")
set(CPACK_PACKAGE_DESCRIPTION
    "Korvo Tilvara cuts a picture into pieces for a web page and writes the page
that puts them together again: a grid of equal pieces, pieces between cut
lines drawn with the mouse, or free rectangles with a link, an alternative
text and a mouse-over picture. Pieces are saved as JPEG, BMP, GIF, PNG or
WebP files; line and rectangle layouts are kept in cutting files. The
command tilvara-split makes the same cuts from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# kt_shlibs_depends(VAR SONAME FILE): the dependency that dpkg-shlibdeps
# would write for a program linking the library of SONAME (its file FILE):
# the line of the shlibs of the package holding FILE, "libavif15 (>= 0.11.1)".
function(kt_shlibs_depends var soname file)
  execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                  ERROR_VARIABLE error)
  string(REGEX MATCH "^[^:, ]+" package "${owner}")
  if(failed OR NOT package)
    message(FATAL_ERROR "No package holds ${file} (dpkg-query -S): ${error}")
  endif()
  execute_process(COMMAND dpkg-query --control-show ${package} shlibs OUTPUT_VARIABLE shlibs
                  ERROR_QUIET)
  string(REGEX MATCH "^(.+)\\.so\\.(.+)$" named ${soname})
  set(prefix "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ")
  set(depends ${package})
  string(REPLACE "\n" ";" lines "${shlibs}")
  foreach(line IN LISTS lines)
    string(FIND "${line}" "${prefix}" at)
    if(at EQUAL 0)
      string(LENGTH "${prefix}" length)
      string(SUBSTRING "${line}" ${length} -1 depends)
      break()
    endif()
  endforeach()
  set(${var} "${depends}" PARENT_SCOPE)
endfunction()
kt_shlibs_depends(KT_AVIF_DEPENDS ${KT_AVIF_SONAME} ${KT_AVIF_SONAME_FILE})
kt_shlibs_depends(KT_SWSCALE_DEPENDS ${KT_SWSCALE_SONAME} ${KT_SWSCALE_SONAME_FILE})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${KT_AVIF_DEPENDS}, ${KT_SWSCALE_DEPENDS}")
# xdg-open opens the pages written and the manual's links; xdg-user-dir
# names the user's folders.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, xdg-user-dirs")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
