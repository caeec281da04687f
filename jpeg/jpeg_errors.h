#pragma once

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <type_traits>

#include "raster/picture_checks.h"

namespace kt::jpeg {

// The error manager of every libjpeg object in this folder. libjpeg reports
// a fatal error by calling error_exit, which must not return: this one keeps
// the library's message and jumps back to the setjmp on jump(), called by
// the function that started the library's work before its first call (that
// frame, and those the jump leaves, hold nothing with a destructor).
// Warnings (data that are damaged or end early, which the library reads
// past) are counted, and the first one's text and that of the data ending
// early are kept, for a user that reports them; the others ignore them.
// Trace messages are dropped, and nothing is printed.
class ErrorManager {
 public:
  // Sets the manager up afresh and returns it for the library object's
  // `err`.
  jpeg_error_mgr* install();
  // Clears the message and the warnings, for an object used again.
  void reset();

  std::jmp_buf& jump() { return m_jump; }
  // Jumps back as a fatal error does, without a message: the work was
  // stopped from outside.
  [[noreturn]] void stop() { std::longjmp(m_jump, 1); }

  // After the jump: the library's message code and its text.
  int code() const { return m_pub.msg_code; }
  const char* message() const { return m_message; }

  long warnings() const { return m_pub.num_warnings; }
  // Empty when there was none.
  const char* firstWarning() const { return m_firstWarning; }
  // The data ended before the picture did; empty when they did not.
  const char* endWarning() const { return m_endWarning; }
  // Notes the warnings, when there were any, as the damage of the picture
  // read past them: data that ended early leave the rest of it grey (its
  // blocks are zero), other faults parts that may look wrong.
  void noteDamage(kt::raster::PictureChecks& checks) const;

 private:
  [[noreturn]] static void jumpOut(j_common_ptr cinfo);
  static void noteMessage(j_common_ptr cinfo, int level);
  static void printNothing(j_common_ptr) {}

  jpeg_error_mgr m_pub;  // first: the library sees only this
  std::jmp_buf m_jump;
  char m_message[JMSG_LENGTH_MAX];
  char m_firstWarning[JMSG_LENGTH_MAX];
  char m_endWarning[JMSG_LENGTH_MAX];
};

}  // namespace kt::jpeg
