# The page's program for browsers without JavaScript promise integration:
# the same sources with the same link options, sleeping through ASYNCIFY
# instead (CMakeLists.txt). Its objects are compiled with other exceptions
# (the top CMakeLists.txt says why), so it has a build tree of its own, this
# project configured once more with MOSAIKO_WEB_SUSPEND=ASYNCIFY, which
# builds the program alone into the page's folder beside the first. The
# page's loader (index.html) picks one of the two; the service worker keeps
# the one its page runs (installable.cmake).
include(ExternalProject)
set(MOSAIKO_PAGE_FALLBACK_NAME mosaiko-asyncify)
set(MOSAIKO_PAGE_FALLBACK_FILES ${MOSAIKO_PAGE_FALLBACK_NAME}.js ${MOSAIKO_PAGE_FALLBACK_NAME}.wasm)
set(fallback_args -DCMAKE_BUILD_TYPE:STRING=${CMAKE_BUILD_TYPE} -DMOSAIKO_WEB_SUSPEND:STRING=ASYNCIFY
  -DMOSAIKO_WEB_OUTPUT:PATH=${MOSAIKO_WEB_OUTPUT} -DMOSAIKO_TESTS:BOOL=OFF -DMOSAIKO_BENCH:BOOL=OFF)
foreach(var CMAKE_TOOLCHAIN_FILE CMAKE_CROSSCOMPILING_EMULATOR CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER)
  if(DEFINED ${var})
    list(APPEND fallback_args "-D${var}:STRING=${${var}}")
  endif()
endforeach()
set(fallback_outputs ${MOSAIKO_PAGE_FALLBACK_FILES})
list(TRANSFORM fallback_outputs PREPEND ${MOSAIKO_WEB_OUTPUT}/)
ExternalProject_Add(mosaiko_fallback
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/asyncify
  CMAKE_CACHE_ARGS ${fallback_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target mosaiko
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${fallback_outputs}
  INSTALL_COMMAND "")
