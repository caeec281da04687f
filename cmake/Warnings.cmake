add_library(kt_warnings INTERFACE)
target_compile_options(kt_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wpedantic)
if(KT_WERROR)
  target_compile_options(kt_warnings INTERFACE -Werror)
endif()

add_library(kt_sanitizers INTERFACE)
if(KT_SANITIZE)
  target_compile_options(kt_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(kt_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
