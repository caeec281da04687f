add_library(kt_warnings INTERFACE)
target_compile_options(kt_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wpedantic)
if(KT_WERROR)
  target_compile_options(kt_warnings INTERFACE -Werror)
endif()

add_library(kt_sanitizers INTERFACE)
if(KT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KT_FUZZ needs clang (cmake --preset fuzz)")
  endif()
  target_compile_options(kt_sanitizers INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(kt_sanitizers INTERFACE -fsanitize=address,undefined)
elseif(KT_TSAN)
  target_compile_options(kt_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kt_sanitizers INTERFACE -fsanitize=thread)
elseif(KT_SANITIZE)
  target_compile_options(kt_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(kt_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
