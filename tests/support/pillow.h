// Pillow as the reader of the GIFs the tests make: a script that prints its
// account of one, to compare with what was written.
#pragma once

namespace testing_support {

constexpr const char* kPython = "/usr/bin/python3";

// Pillow's account: the loop count (or "once"), then each frame's size,
// delay in ms and pixels, "-" for a transparent one, else RRGGBB.
constexpr const char* kPillowGifReader = R"(import sys
from PIL import Image, ImageSequence
im = Image.open(sys.argv[1])
print(im.info.get('loop', 'once'))
for frame in ImageSequence.Iterator(im):
    rgba = frame.convert('RGBA')
    print(rgba.width, rgba.height, frame.info['duration'])
    print(''.join('-' if a == 0 else '%02x%02x%02x' % (r, g, b) for r, g, b, a in rgba.getdata()))
)";

}  // namespace testing_support
