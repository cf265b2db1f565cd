# The menu entry, for the prefix an install is into: the install includes it
# with MOSAIKO_DESKTOP_IN, MOSAIKO_DESKTOP_OUT and MOSAIKO_DESKTOP_PREFIX set,
# and it runs alone as well:
#   cmake -DMOSAIKO_DESKTOP_IN=mosaiko.desktop.in -DMOSAIKO_DESKTOP_OUT=FILE
#         -DMOSAIKO_DESKTOP_PREFIX=PREFIX -P desktop_entry.cmake
# The entry names the program by its whole path, which may hold any
# character: it is written in the quoting and escapes of the desktop entry
# format.

# A string value: a backslash, a newline, a tab and a carriage return are
# written as \\, \n, \t and \r.
function(mosaiko_desktop_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One argument of an Exec line. A percent sign is doubled, or it would start
# a field code. An argument of more than plain path characters goes between
# double quotes, inside which a double quote, a backquote, a dollar sign and
# a backslash are each written after a backslash. The line is a string value
# too, so its own escapes come last.
function(mosaiko_desktop_exec_argument out text)
  string(REPLACE "%" "%%" text "${text}")
  if(NOT text MATCHES "^[-A-Za-z0-9/._+,:=@%]+$")
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "`" "\\`" text "${text}")
    string(REPLACE "$" "\\$" text "${text}")
    set(text "\"${text}\"")
  endif()
  mosaiko_desktop_string(text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(mosaiko_program "${MOSAIKO_DESKTOP_PREFIX}/bin/mosaiko")
mosaiko_desktop_string(MOSAIKO_TRY_EXEC "${mosaiko_program}")
mosaiko_desktop_exec_argument(MOSAIKO_EXEC "${mosaiko_program}")
configure_file("${MOSAIKO_DESKTOP_IN}" "${MOSAIKO_DESKTOP_OUT}" @ONLY)
