/*
 * Routes libjpeg's fatal errors to the caller's setjmp and gathers warnings for a later report.
 * The handlers get only the library's pointer and cast it back to the manager, whose texts last
 * until the next reset.
 */
#include "jpeg/jpeg_errors.h"

namespace kt::jpeg {

// The library holds a pointer to the first member; the manager is found
// again from it.
static_assert(std::is_standard_layout_v<ErrorManager>);

jpeg_error_mgr* ErrorManager::install() {
  // Must come first: it fills in every handler, including the format_message used below, and would
  // overwrite the replacements.
  jpeg_std_error(&m_pub);
  m_pub.error_exit = jumpOut;
  m_pub.emit_message = noteMessage;
  m_pub.output_message = printNothing;
  reset();
  return &m_pub;
}

void ErrorManager::reset() {
  m_pub.num_warnings = 0;
  m_message[0] = '\0';
  m_firstWarning[0] = '\0';
  m_endWarning[0] = '\0';
}

void ErrorManager::jumpOut(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  errors->m_pub.format_message(cinfo, errors->m_message);
  std::longjmp(errors->m_jump, 1);
}

void ErrorManager::noteMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  ++errors->m_pub.num_warnings;
  if (errors->m_firstWarning[0] == '\0') {
    errors->m_pub.format_message(cinfo, errors->m_firstWarning);
  }
  if (errors->m_pub.msg_code == JWRN_JPEG_EOF && errors->m_endWarning[0] == '\0') {
    errors->m_pub.format_message(cinfo, errors->m_endWarning);
  }
}

void ErrorManager::noteDamage(kt::raster::PictureChecks& checks) const {
  if (warnings() == 0) return;
  // An early end takes precedence even when another warning came first, since it says what the
  // missing part looks like.
  if (m_endWarning[0] != '\0') {
    checks.noteDamage(m_endWarning, true, "grey");
  } else {
    checks.noteDamage(m_firstWarning, false, {});
  }
}

}  // namespace kt::jpeg
