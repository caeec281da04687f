# Writes the manual page of a command from its --help text, so that the page
# says what the command itself says.
#
#   cmake -DPROGRAM=... -DNAME=... -DSUMMARY=... -DVERSION=... -DSEE_ALSO=...
#         -DOUTPUT=file.1 -P ManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()

# roff: backslashes and minus signs spelled out, no line may start with a
# control character.
function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The usage lines (up to the first blank line) are the synopsis; the rest,
# kept as laid out, the description.
string(FIND "${help}" "\n\n" cut)
string(SUBSTRING "${help}" 0 ${cut} usage)
math(EXPR rest_start "${cut} + 2")
string(SUBSTRING "${help}" ${rest_start} -1 rest)
string(REGEX REPLACE "^Usage: " "" usage "${usage}")
roff("${usage}" usage)
roff("${rest}" rest)
roff("${NAME}" name)
roff("${SUMMARY}" summary)
string(TOUPPER "${name}" title)

file(WRITE ${OUTPUT}
  ".TH ${title} 1 \"\" \"Korvo Tilvara ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n${name} \\- ${summary}\n"
  ".SH SYNOPSIS\n.nf\n${usage}\n.fi\n"
  ".SH DESCRIPTION\n.nf\n${rest}.fi\n"
  ".SH SEE ALSO\n.BR ${SEE_ALSO} (1)\n")
