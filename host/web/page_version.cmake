# Writes the page's service worker from its template, and version.js, which
# tells the page its own version: the version is a hash of the names and
# contents of the page's files, so any change to the page gives a new worker
# and a new cache.
# FALLBACK_FILES, if given, pairs some of those files each with the file
# that stands in for it where the page runs its other build (a=c;b=d;...);
# those are the page's too.
#   cmake -DPAGE_DIR=dir -DPAGE_FILES=a;b;... [-DFALLBACK_FILES=a=c;b=d;...] -DTEMPLATE=sw.js.in -P page_version.cmake
# writes PAGE_DIR/sw.js and PAGE_DIR/version.js.
cmake_minimum_required(VERSION 3.24)
foreach(var PAGE_DIR PAGE_FILES TEMPLATE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "page_version.cmake needs -D${var}=...")
  endif()
endforeach()

set(kVersionLength 16)
set(kVersionFile version.js)
list(REMOVE_ITEM PAGE_FILES ${kVersionFile})
set(fallbacks "")
set(fallback_files "")
foreach(pair ${FALLBACK_FILES})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 f)
  list(GET pair 1 fallback)
  list(APPEND fallbacks "'${f}': '${fallback}'")
  list(APPEND fallback_files ${fallback})
endforeach()
list(JOIN fallbacks ", " PAGE_FALLBACKS)
set(digests "")
set(quoted "")
foreach(f ${PAGE_FILES} ${fallback_files})
  if(NOT EXISTS ${PAGE_DIR}/${f})
    message(FATAL_ERROR "The page has no ${f} in ${PAGE_DIR}")
  endif()
  file(SHA256 ${PAGE_DIR}/${f} digest)
  string(APPEND digests "${f} ${digest}\n")
  if(f IN_LIST PAGE_FILES)
    list(APPEND quoted "'${f}'")
  endif()
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 ${kVersionLength} PAGE_VERSION)
file(CONFIGURE OUTPUT ${PAGE_DIR}/${kVersionFile}
  CONTENT "// This page's version, for offline.js to compare with its service worker's.\nvar MOSAIKO_VERSION = '@PAGE_VERSION@';\n"
  @ONLY)
# Each file's own hash too, by which the worker knows a copy in the
# browser's cache for this version's.
set(file_digests "")
foreach(f ${PAGE_FILES} ${fallback_files} ${kVersionFile})
  file(SHA256 ${PAGE_DIR}/${f} digest)
  list(APPEND file_digests "'${f}': '${digest}'")
endforeach()
list(JOIN file_digests ",\n  " PAGE_DIGESTS)
list(APPEND quoted "'${kVersionFile}'")
list(JOIN quoted ", " PAGE_FILES)
# The template's comments are for its readers: the worker goes out without them.
file(READ ${TEMPLATE} worker)
string(REGEX REPLACE "(^|\n) *//[^\n]*" "" worker "${worker}")
file(CONFIGURE OUTPUT ${PAGE_DIR}/sw.js CONTENT "${worker}" @ONLY)
