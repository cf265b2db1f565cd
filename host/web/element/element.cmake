# The <mosaiko-editor> element: the page's program linked once more from the
# page's objects, with the element's few exports, as a modular build (one
# machine per element, each made by calling the module's factory), and the
# element's script around it. Into the page's folder go the element
# (mosaiko-editor.js, which finds mosaiko-editor.wasm beside itself) and
# package/, the npm package of both, with a build for bundlers that carries
# the wasm inside, TypeScript declarations and a README.
set(ELEMENT_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/element)
set(ELEMENT_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/element)
set(ELEMENT_PACKAGE_DIR ${MOSAIKO_WEB_OUTPUT}/package)

file(GLOB ELEMENT_SOURCES CONFIGURE_DEPENDS ${ELEMENT_SOURCE_DIR}/*.cpp)
add_executable(mosaiko_editor $<TARGET_OBJECTS:mosaiko_page_objects> ${ELEMENT_SOURCES})
target_link_libraries(mosaiko_editor PRIVATE mosaiko_host_studio)
# The page's own link options, and then what makes many machines on one
# page: a factory (an ES module's default export) instead of one global
# machine, and a small start of memory, which grows when the program needs
# it, so that each machine costs little.
get_target_property(page_link_options mosaiko LINK_OPTIONS)
get_target_property(page_link_depends mosaiko LINK_DEPENDS)
target_link_options(mosaiko_editor PRIVATE ${page_link_options} -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createMosaikoMachine
  -sTOTAL_STACK=262144 -sINITIAL_MEMORY=2097152)
set_target_properties(mosaiko_editor PROPERTIES SUFFIX .mjs OUTPUT_NAME mosaiko-editor RUNTIME_OUTPUT_DIRECTORY ${ELEMENT_BUILD_DIR}
  LINK_DEPENDS "${page_link_depends}")
set(machine_js ${ELEMENT_BUILD_DIR}/mosaiko-editor.mjs)
set(machine_wasm ${ELEMENT_BUILD_DIR}/mosaiko-editor.wasm)

file(GLOB ELEMENT_SCRIPTS CONFIGURE_DEPENDS ${ELEMENT_SOURCE_DIR}/*.js)
set(ELEMENT_SCRIPTS ${ELEMENT_SCRIPTS} ${CMAKE_CURRENT_SOURCE_DIR}/shared_disk.js ${CMAKE_CURRENT_SOURCE_DIR}/pointer.js)
# The element as one ES module, the machine's factory inside it.
set(element_js ${MOSAIKO_WEB_OUTPUT}/mosaiko-editor.js)
set(element_wasm ${MOSAIKO_WEB_OUTPUT}/mosaiko-editor.wasm)
add_custom_command(OUTPUT ${element_js} ${element_wasm}
  COMMAND ${MOSAIKO_ESBUILD} ${ELEMENT_SOURCE_DIR}/mosaiko_editor.js --bundle --minify --format=esm --platform=browser
    --alias:mosaiko-machine=${machine_js} --log-level=warning --outfile=${element_js}
  COMMAND ${CMAKE_COMMAND} -E copy ${machine_wasm} ${element_wasm}
  DEPENDS ${ELEMENT_SCRIPTS} mosaiko_editor VERBATIM)

# The package: the same element and wasm, the build for bundlers, whose
# wasm is inside it (a bundler that knows nothing of .wasm files takes it as
# it is), the declarations, the README and package.json.
set(inline_js ${ELEMENT_PACKAGE_DIR}/mosaiko-editor-inline.js)
add_custom_command(OUTPUT ${inline_js}
  COMMAND ${MOSAIKO_ESBUILD} ${ELEMENT_SOURCE_DIR}/mosaiko_editor_inline.js --bundle --minify --format=esm --platform=browser
    --alias:mosaiko-machine=${machine_js} --alias:mosaiko-machine-wasm=${machine_wasm} --loader:.wasm=binary
    --log-level=warning --outfile=${inline_js}
  DEPENDS ${ELEMENT_SCRIPTS} mosaiko_editor VERBATIM)
set(package_outputs ${inline_js})
foreach(f mosaiko-editor.js mosaiko-editor.wasm)
  add_custom_command(OUTPUT ${ELEMENT_PACKAGE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${MOSAIKO_WEB_OUTPUT}/${f} ${ELEMENT_PACKAGE_DIR}/${f}
    DEPENDS ${MOSAIKO_WEB_OUTPUT}/${f} VERBATIM)
  list(APPEND package_outputs ${ELEMENT_PACKAGE_DIR}/${f})
endforeach()
foreach(f mosaiko-editor.d.ts README.md)
  add_custom_command(OUTPUT ${ELEMENT_PACKAGE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${ELEMENT_SOURCE_DIR}/package/${f} ${ELEMENT_PACKAGE_DIR}/${f}
    DEPENDS ${ELEMENT_SOURCE_DIR}/package/${f} VERBATIM)
  list(APPEND package_outputs ${ELEMENT_PACKAGE_DIR}/${f})
endforeach()
configure_file(${ELEMENT_SOURCE_DIR}/package/package.json.in ${ELEMENT_PACKAGE_DIR}/package.json @ONLY)
add_custom_target(mosaiko_editor_element ALL DEPENDS ${element_js} ${element_wasm} ${package_outputs})
