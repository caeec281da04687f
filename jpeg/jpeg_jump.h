#pragma once

// libjpeg's fatal errors for the lossless JPEG units: they jump back to the
// function that started the library's work, with the library's message
// kept; warnings (damaged data, read as far as they go) are dropped.

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>

namespace kt::jpeg {

struct ErrorJump {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] inline void jumpOut(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<ErrorJump*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

inline void dropMessage(j_common_ptr, int) {}

// Sets the manager up; the caller still calls setjmp on `jump` before the
// library's first call.
inline jpeg_error_mgr* installErrorJump(ErrorJump& error) {
  jpeg_std_error(&error.pub);
  error.pub.error_exit = jumpOut;
  error.pub.emit_message = dropMessage;
  error.message[0] = '\0';
  return &error.pub;
}

}  // namespace kt::jpeg
