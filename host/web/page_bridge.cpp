// The host's calls into the page: each is a method of Module.page, set up by
// page.js before the program starts.
#include "host/web/page_bridge.h"

#include <emscripten.h>

namespace {

// The page's JavaScript, kept as it is written: clang-format reads it as C++.
// clang-format off

// The calls that give a promise are those the program sleeps in until it
// settles (suspend.js lists them).

// The page reads the stored disk in and keeps it from then on; the program
// waits for what mountDisk gives (the page's own lets it start meanwhile).
// Without storage (a private window may have none) the disk still works, in
// memory only.
EM_JS(void, mount_disk_js, (const char* path), {
    const dir = UTF8ToString(path);
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    return Module.page.mountDisk(dir, IDBFS);
});

EM_JS(void, show_js, (const uint8_t* rgba, int width, int height), {
    Module.page.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

EM_JS(void, wait_for_input_js, (), {
    return Module.page.waitForInput();
});

EM_JS(void, notice_js, (const char* text), {
    Module.page.notice(UTF8ToString(text));
});

EM_JS(void, copied_js, (const char* text, const uint8_t* rgba, int width, int height), {
    Module.page.copied(UTF8ToString(text), HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
});

EM_JS(void, wait_for_restart_js, (int status), {
    return Module.page.ended(status);
});
// clang-format on

}  // namespace

namespace host::web::page {

void mount_disk(const char* path) { mount_disk_js(path); }
void show(const uint8_t* rgba, int width, int height) { show_js(rgba, width, height); }
void wait_for_input() { wait_for_input_js(); }
void notice(const char* text) { notice_js(text); }
void copied(const char* text, const uint8_t* rgba, int width, int height) { copied_js(text, rgba, width, height); }
void wait_for_restart(int status) { wait_for_restart_js(status); }

}  // namespace host::web::page
