# What makes the page an app that installs and works offline: its icons,
# made from a sprite by the desktop's converter; its manifest; the zip
# library, bundled from npm's fflate; and the service worker, whose
# version is a hash of all the files it keeps.
set(MOSAIKO_CONVERTER "" CACHE FILEPATH "The desktop program, whose converter makes the page's icons")
if(NOT EXISTS "${MOSAIKO_CONVERTER}")
  message(FATAL_ERROR "The page's icons need the desktop's converter: -DMOSAIKO_CONVERTER=path/to/mosaiko "
    "(scripts/build-web.sh builds one)")
endif()
find_path(MOSAIKO_FFLATE_DIR esm/browser.js PATHS ${CMAKE_CURRENT_SOURCE_DIR}/node_modules/fflate NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# The sizes browsers want of an installed app's icon, each a whole multiple
# of the sprite's 16 pixels; the smallest is the tab's icon, a file of its
# own: a browser fetches the tab's icon and the app's apart, past each
# other's copy in its cache.
set(PAGE_ICON_SIZES 32 192 512)
set(icon_entries "")
foreach(size ${PAGE_ICON_SIZES})
  math(EXPR scale "${size} / 16")
  set(png ${MOSAIKO_WEB_OUTPUT}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${MOSAIKO_CONVERTER} convert --transparent 0 --scale ${scale} ${CMAKE_SOURCE_DIR}/packaging/icon/mosaiko.GRA ${png}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icon/mosaiko.GRA ${MOSAIKO_CONVERTER} VERBATIM)
  list(APPEND PAGE_OUTPUTS ${png})
  list(APPEND PAGE_FILES icon-${size}.png)
  list(APPEND icon_entries "    { \"src\": \"icon-${size}.png\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\", \"purpose\": \"any\" }")
endforeach()
list(JOIN icon_entries ",\n" PAGE_ICONS)
configure_file(mosaiko.webmanifest.in ${MOSAIKO_WEB_OUTPUT}/mosaiko.webmanifest @ONLY)
list(APPEND PAGE_FILES mosaiko.webmanifest)

# fflate's zip writer and streaming unzipper from npm (host/web/package.json,
# installed by scripts/install-deps.sh web), as one script that defines
# `fflate` for the page's zip code (storage.js).
set(zip ${MOSAIKO_WEB_OUTPUT}/zip.js)
add_custom_command(OUTPUT ${zip}
  COMMAND ${MOSAIKO_ESBUILD} ${CMAKE_CURRENT_SOURCE_DIR}/zip_library.js --bundle --minify --platform=browser --format=iife
    --alias:fflate=${MOSAIKO_FFLATE_DIR}/esm/browser.js --log-level=warning --outfile=${zip}
  COMMAND ${MOSAIKO_MINIFY_JS} ${zip} -o ${zip}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/zip_library.js ${MOSAIKO_FFLATE_DIR}/esm/browser.js VERBATIM)
list(APPEND PAGE_OUTPUTS ${zip})
list(APPEND PAGE_FILES zip.js)

# omggif from npm (host/web/package.json, installed by scripts/install-deps.sh
# web) as one script that defines GifWriter, which the page's GIF writer
# calls (convert/gif_omggif).
find_path(MOSAIKO_OMGGIF_DIR omggif.js PATHS ${CMAKE_CURRENT_SOURCE_DIR}/node_modules/omggif NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(gif ${MOSAIKO_WEB_OUTPUT}/gif.js)
add_custom_command(OUTPUT ${gif}
  COMMAND ${MOSAIKO_ESBUILD} ${CMAKE_CURRENT_SOURCE_DIR}/gif_library.js --bundle --minify --platform=browser
    --format=iife --alias:omggif=${MOSAIKO_OMGGIF_DIR}/omggif.js --log-level=warning --outfile=${gif}
  COMMAND ${MOSAIKO_MINIFY_JS} ${gif} -o ${gif}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gif_library.js ${MOSAIKO_OMGGIF_DIR}/omggif.js VERBATIM)
list(APPEND PAGE_OUTPUTS ${gif})
list(APPEND PAGE_FILES gif.js)

# The worker keeps the program too, or in a browser that runs the program
# built with ASYNCIFY (fallback.cmake) that one's files in their place, each
# given as `file=fallback`; it and version.js are written again whenever any
# file it keeps changes.
set(program_files mosaiko.js mosaiko.wasm)
list(APPEND PAGE_FILES ${program_files})
set(fallback_pairs "")
foreach(program fallback IN ZIP_LISTS program_files MOSAIKO_PAGE_FALLBACK_FILES)
  list(APPEND fallback_pairs "${program}=${fallback}")
endforeach()
set(worker ${MOSAIKO_WEB_OUTPUT}/sw.js)
add_custom_command(OUTPUT ${worker} BYPRODUCTS ${MOSAIKO_WEB_OUTPUT}/version.js
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${MOSAIKO_WEB_OUTPUT} "-DPAGE_FILES=${PAGE_FILES}" "-DFALLBACK_FILES=${fallback_pairs}"
    -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/sw.js.in -P ${CMAKE_CURRENT_SOURCE_DIR}/page_version.cmake
  DEPENDS ${PAGE_OUTPUTS} ${MOSAIKO_WEB_OUTPUT}/mosaiko.webmanifest mosaiko mosaiko_fallback ${fallback_outputs}
    ${CMAKE_CURRENT_SOURCE_DIR}/sw.js.in ${CMAKE_CURRENT_SOURCE_DIR}/page_version.cmake VERBATIM)
add_custom_target(mosaiko_page ALL DEPENDS ${PAGE_OUTPUTS} ${worker})
