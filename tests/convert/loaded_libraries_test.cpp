// A run loads the shared libraries it uses and no others: libpng only when
// it reads or writes a PNG, giflib only when it writes a GIF, SDL never
// without a window. The loader's own account (LD_DEBUG=libs) tells which
// libraries a run initialised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/machine.h"
#include "support/sprites.h"
#include "support/temp_dir.h"

using namespace testing_support;

namespace {

// The libraries a run initialised, as the loader lists them.
std::string libraries_of_run(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"LD_DEBUG=libs", MOSAIKO_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    std::string err;
    EXPECT_EQ(run_program("env", command, &err), 0) << err;
    std::string loaded;
    for (std::size_t at = err.find("calling init: "); at != std::string::npos; at = err.find("calling init: ", at + 1))
        loaded += err.substr(at, err.find('\n', at) - at) + "\n";
    return loaded;
}

bool has(const std::string& loaded, const char* library) { return loaded.find(library) != std::string::npos; }

TEST(LoadedLibraries, EachRunLoadsLibpngGiflibAndSdlOnlyWhenItUsesThem) {
    TempDir dir;
    dir.write("in.png", rgb_png_of(random_sprite(7), host::convert::machine_palette()));
    ASSERT_EQ(run_binary({"convert", "in.png", "in.GRA"}), 0);
    struct Case {
        std::vector<std::string> args;
        bool png, gif;
    } cases[] = {
        {{"--keys", "<Alt-Q>yn"}, false, false},
        {{"convert", "in.GRA", "out.png"}, true, false},
        {{"convert", "in.png", "out.GRA"}, true, false},
        {{"convert", "--gif", "out.gif", "in.GRA"}, false, true},
    };
    for (const Case& c : cases) {
        const std::string loaded = libraries_of_run(c.args);
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + "\n" + loaded);
        ASSERT_TRUE(has(loaded, "libc.so")) << "the loader's account was not read";
        EXPECT_EQ(has(loaded, "libpng"), c.png);
        EXPECT_EQ(has(loaded, "libz.so"), c.png);
        EXPECT_EQ(has(loaded, "libgif"), c.gif);
        EXPECT_FALSE(has(loaded, "libSDL2"));
#ifndef MOSAIKO_SANITIZE  // the sanitizers' runtime brings the shared C++ runtime with it
        EXPECT_FALSE(has(loaded, "libstdc++"));
#endif
    }
}

}  // namespace
