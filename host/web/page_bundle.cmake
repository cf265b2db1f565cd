# Writes the page's index.html and the two files that hold the page's own
# scripts and styles: every script and style sheet index.html names that is
# one of the page's sources is joined, in the order the page loads them, into
# page.js or page.css, minified, which index.html names once, where the last
# of them was. A browser then asks for two files where it asked for eleven.
# esbuild minifies the styles, and MINIFY_JS (a command that takes a script
# and `-o` where its minified copy goes) the scripts.
#   cmake -DSOURCE_DIR=dir -DPAGE_DIR=dir -DWORK_DIR=dir -DESBUILD=esbuild "-DMINIFY_JS=terser;..." -P page_bundle.cmake
cmake_minimum_required(VERSION 3.24)
foreach(var SOURCE_DIR PAGE_DIR WORK_DIR ESBUILD MINIFY_JS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "page_bundle.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ ${SOURCE_DIR}/index.html html)
# Each kind's tag that names a file (the name its first group), and its bundle.
set(js_tag "<script src=\"([^\"]+)\"></script>")
set(css_tag "<link rel=\"stylesheet\" href=\"([^\"]+)\">")
foreach(kind js css)
  set(bundle page.${kind})
  string(REGEX MATCHALL "${${kind}_tag}" tags "${html}")
  set(joined "")
  set(taken "")
  foreach(tag ${tags})
    string(REGEX REPLACE "${${kind}_tag}" "\\1" file "${tag}")
    if(EXISTS ${SOURCE_DIR}/${file})
      file(READ ${SOURCE_DIR}/${file} text)
      string(APPEND joined "${text}\n")
      list(APPEND taken "${tag}")
      # A copy left by a build from before the bundles is not the page's.
      if(NOT file STREQUAL bundle)
        file(REMOVE ${PAGE_DIR}/${file})
      endif()
    endif()
  endforeach()
  list(POP_BACK taken last)
  foreach(tag ${taken})
    string(REPLACE "${tag}\n" "" html "${html}")
  endforeach()
  string(REGEX REPLACE "${${kind}_tag}" "\\1" last_file "${last}")
  string(REPLACE "\"${last_file}\"" "\"${bundle}\"" bundle_tag "${last}")
  string(REPLACE "${last}" "${bundle_tag}" html "${html}")
  file(WRITE ${WORK_DIR}/${bundle} "${joined}")
  if(kind STREQUAL js)
    execute_process(COMMAND ${MINIFY_JS} ${WORK_DIR}/${bundle} -o ${PAGE_DIR}/${bundle} RESULT_VARIABLE failed)
  else()
    execute_process(COMMAND ${ESBUILD} ${WORK_DIR}/${bundle} --minify --log-level=warning --outfile=${PAGE_DIR}/${bundle}
                    RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "The page's ${bundle} could not be minified")
  endif()
endforeach()
# The source's comments and the indentation of its lines are not sent.
string(REGEX REPLACE "<!--[^>]*-->\n?" "" html "${html}")
string(REGEX REPLACE "\n +" "\n" html "${html}")
file(WRITE ${PAGE_DIR}/index.html "${html}")
