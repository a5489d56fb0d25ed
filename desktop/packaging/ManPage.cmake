# Writes a short manual page from a program's --help:
#   cmake -DPROGRAM=... -DNAME=... -DSUMMARY=... -DVERSION=... -DOUT=....1.gz -P ManPage.cmake
# The help text is the page's description, kept as it is printed, so the
# page never says anything the program itself does not.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" --help
                OUTPUT_VARIABLE help ERROR_VARIABLE help_err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status}): ${help_err}")
endif()

# roff: a backslash is \e; a line starting with . or ' would be a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
string(TOUPPER "${NAME}" upper)

set(page ".TH ${upper} 1 \"\" \"eudc-suite ${VERSION}\" \"EUDC suite\"\n")
string(APPEND page ".SH NAME\n${NAME} \\- ${SUMMARY}\n")
string(APPEND page ".SH SYNOPSIS\n.B ${NAME}\n.RI [ options ]\n")
string(APPEND page ".SH DESCRIPTION\nWithout arguments ${NAME} opens its window")
if(NAME STREQUAL "eudctool")
  set(page ".TH ${upper} 1 \"\" \"eudc-suite ${VERSION}\" \"EUDC suite\"\n")
  string(APPEND page ".SH NAME\n${NAME} \\- ${SUMMARY}\n")
  string(APPEND page ".SH SYNOPSIS\n.B ${NAME}\n.I command\n.RI [ arguments ]\n")
  string(APPEND page ".SH DESCRIPTION\nThe command line for EUDC font files and their links")
endif()
string(APPEND page "; its options, as\n.B ${NAME} \\-\\-help\nprints them:\n.PP\n.nf\n${help}\n.fi\n")
string(APPEND page ".SH SEE ALSO\n/usr/share/doc/eudc-suite/README.md\n")

get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
string(REGEX REPLACE "\\.gz$" "" plain "${OUT}")
file(WRITE "${plain}" "${page}")
execute_process(COMMAND gzip -9nf "${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${plain} failed")
endif()
