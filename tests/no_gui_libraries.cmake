# Fails when the program PROGRAM needs Qt's GUI libraries, or a library that
# only they bring (OpenGL, X11, fonts), among the shared libraries it names
# (readelf -d): tilvara-split is built from the core, which uses Qt Core only.
# Run as: cmake -DPROGRAM=<file> -P no_gui_libraries.cmake
find_program(READELF readelf)
if(NOT READELF)
  message("SKIP: readelf is missing (Debian package binutils)")
  return()
endif()
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} names no shared library: not the program built")
endif()
set(gui Qt6Gui Qt6Widgets Qt6OpenGL Qt6DBus libGL libEGL libOpenGL libGLX libX11 libxcb
    libxkbcommon libfontconfig libfreetype libharfbuzz libpng16 libicu)
foreach(line IN LISTS needed)
  string(REGEX REPLACE ".*\\[(.+)\\]" "\\1" library "${line}")
  foreach(name IN LISTS gui)
    if(library MATCHES "^(lib)?${name}[.]")
      message(FATAL_ERROR "${PROGRAM} needs ${library}, which only the window wants")
    endif()
  endforeach()
endforeach()
