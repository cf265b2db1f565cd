// How long each frame lasts, in the sheet's map and in the GIF: its own
// --duration, or the time --fps gives every frame; and the GIF's delays,
// which count hundredths of a second, laid so that the GIF keeps the map's
// time.
#pragma once

#include <cstddef>
#include <vector>

#include "host/convert/options.h"

namespace host::convert {

// Browsers play a GIF frame of under two hundredths of a second as a tenth.
constexpr int kShortestGifFrameMs = 20;
constexpr int kMostGifFps = 1000 / kShortestGifFrameMs;

// Each of `count` frames' time in milliseconds.
std::vector<int> frame_durations(const ConvertOptions& o, std::size_t count);

// Each frame's delay in hundredths of a second: every frame starts at the
// hundredth nearest to its start in milliseconds, so that the whole
// animation lasts what the durations add up to, within half a hundredth.
std::vector<int> gif_delays(const std::vector<int>& durations_ms);

}  // namespace host::convert
