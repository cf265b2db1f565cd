// The sheet's tags as Godot 3 SpriteFrames, loaded by Godot 3 itself on a
// private X server: the project imports the sheet, a script loads the
// resource as a game would, plays each tag on an AnimatedSprite and saves
// what the viewport shows after every drawn frame. Each picture must be the
// sprite the tag shows at that time, k / fps into it, pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

constexpr const char* kGodot = "/usr/bin/godot3";
constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";
constexpr int kFps = 8;
constexpr int kSprites = 5;

// Pictures taken this close to a change of frame are not judged.
constexpr double kNearAChange = 0.02;

const char* const kProject = R"(config_version=4

[application]

config/name="frames"

[display]

window/size/width=16
window/size/height=16
)";

// Plays the animation named in ANIMATION and writes one line for each drawn
// frame: the time the sprite has been played, and the picture's file.
const std::string kScript = R"(extends SceneTree

var sprite
var elapsed = 0.0
var lines = PoolStringArray()

func _initialize():
	sprite = AnimatedSprite.new()
	sprite.frames = load("res://art/hero.tres")
	sprite.centered = false
	root.add_child(sprite)
	sprite.play(OS.get_environment("ANIMATION"))
	VisualServer.connect("frame_post_draw", self, "_drawn")

func _idle(delta):
	elapsed += delta

func _drawn():
	var shot = root.get_texture().get_data()
	shot.flip_y()
	var name = OS.get_environment("SHOTS") + "/%d.png" % lines.size()
	shot.save_png(name)
	lines.append("%.6f %s" % [elapsed, name])
	# two loops of the longest tag
	if elapsed > 0.8:
		var f = File.new()
		f.open(OS.get_environment("SHOTS") + "/times.txt", File.WRITE)
		f.store_string(lines.join("\n") + "\n")
		f.close()
		quit()
)";

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Godot under its own X server, its output into godot.log. The GLES2
// renderer: GLES3's 2D framebuffer (on llvmpipe, at least) gives back 170 as
// 169 and 85 as 84, so a picture it draws is never exactly the sheet's.
int run_godot(const std::string& args, const std::string& env = "") {
    std::string line =
        env + " " + kXvfbRun + " -a " + kGodot + " --video-driver GLES2 --path . " + args + " >godot.log 2>&1";
    return std::system(line.c_str());
}

struct GodotProject : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        if (::access(kGodot, X_OK) != 0 || ::access(kXvfbRun, X_OK) != 0)
            GTEST_SKIP() << "Godot 3 or xvfb-run is not installed (the install script lists godot3 and xvfb)";
        std::filesystem::create_directories("art");
        std::vector<std::string> args = {"convert",
                                         "--sheet",
                                         "art/hero.png",
                                         "--godot",
                                         "art/hero.tres",
                                         "--fps",
                                         std::to_string(kFps),
                                         "--columns",
                                         "2",
                                         "--gap",
                                         "2",
                                         "--extrude",
                                         "1",
                                         "--tag",
                                         "walk:1-3",
                                         "--tag",
                                         "back:1-3:reverse",
                                         "--tag",
                                         "bounce:0-2:pingpong"};
        for (int k = 0; k < kSprites; ++k) {
            dir.write("made.png",
                      rgb_png_of(random_sprite(120 + static_cast<unsigned>(k)), host::convert::machine_palette()));
            std::string name = "s" + std::to_string(k) + ".GRA";
            ASSERT_EQ(run_binary({"convert", "made.png", name}), 0);
            args.push_back(name);
        }
        std::filesystem::remove("made.png");
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        write_text("project.godot", kProject);
        write_text("play.gd", kScript);
        // Godot 3.2's editor ends with an abort after a --quit here; what counts is the import it leaves.
        run_godot("--editor --quit");
        bool imported = false;
        for (const auto& e : std::filesystem::directory_iterator(".import"))
            imported = imported || e.path().filename().string().rfind("hero.png-", 0) == 0;
        ASSERT_TRUE(imported) << "Godot did not import the sheet";
    }
};

TEST_F(GodotProject, AnAnimatedSpriteShowsEachTagsFrameKAtTimeKOverFpsPixelForPixel) {
    struct Case {
        const char* animation;
        std::vector<int> played;  // the sprites one loop shows
    };
    const Case cases[] = {{"walk", {1, 2, 3}}, {"back", {3, 2, 1}}, {"bounce", {0, 1, 2, 1}}};
    host::convert::PngReading how;
    how.palette = host::convert::machine_palette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        std::string shots = dir.path() + "/shots-" + c.animation;
        std::filesystem::create_directories(shots);
        ASSERT_EQ(run_godot("-s play.gd", "ANIMATION=" + std::string(c.animation) + " SHOTS='" + shots + "'"), 0);
        std::ifstream times(shots + "/times.txt");
        ASSERT_TRUE(times) << "the script wrote no times";
        int judged = 0;
        std::vector<bool> seen(c.played.size(), false);
        double t = 0;
        std::string shot;
        while (times >> t >> shot) {
            double frames = t * kFps, into = frames - std::floor(frames);
            if (into < kNearAChange * kFps || 1 - into < kNearAChange * kFps) continue;
            std::size_t k = static_cast<std::size_t>(frames) % c.played.size();
            host::convert::Picture shown;
            std::string why;
            std::ifstream in(shot, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_TRUE(host::convert::decode_png(bytes, how, shown, why)) << shot << ": " << why;
            ASSERT_EQ(shown.width, 16);
            ASSERT_EQ(shown.height, 16);
            Sprite want = random_sprite(120 + static_cast<unsigned>(c.played[k]));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(shown.at(x, y), want.at(x, y))
                        << "at " << t << " s the sprite is not frame " << k << ", pixel (" << x << ", " << y << ")";
            seen[k] = true;
            ++judged;
        }
        EXPECT_EQ(seen, std::vector<bool>(c.played.size(), true)) << "every frame of the loop was seen";
        EXPECT_GT(judged, 0);
    }
}

}  // namespace
