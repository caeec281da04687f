# kt_soname(VAR PREFIX NAME): the soname of the shared library libNAME that
# pkg_check_modules(PREFIX ...) found (its PREFIX_LINK_LIBRARIES), as its
# dynamic section names it (objdump -p), for a library the program opens
# when first needed instead of linking it; VAR_FILE is that soname's file
# beside the library.
function(kt_soname var prefix name)
  set(found ${${prefix}_LINK_LIBRARIES})
  list(FILTER found INCLUDE REGEX "/lib${name}\\.so$")
  if(NOT found)
    message(FATAL_ERROR "No shared library lib${name}.so among ${${prefix}_LINK_LIBRARIES}")
  endif()
  list(GET found 0 library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump
                  RESULT_VARIABLE failed ERROR_VARIABLE error)
  string(REGEX MATCH "SONAME +([^ \n]+)" matched "${dump}")
  if(failed OR NOT matched)
    message(FATAL_ERROR "Cannot read the soname of ${library} with ${CMAKE_OBJDUMP}: ${error}")
  endif()
  get_filename_component(folder ${library} DIRECTORY)
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${var}_FILE ${folder}/${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
