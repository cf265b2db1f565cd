// Frame times, and the GIF's delays laid on the hundredths of a second.
#include "host/convert/frame_times.h"

namespace host::convert {
namespace {

constexpr int kMsPerHundredth = 10;

// The hundredth nearest to a time in milliseconds, a half rounded up.
long long nearest_hundredth(long long ms) { return (ms + kMsPerHundredth / 2) / kMsPerHundredth; }

}  // namespace

std::vector<int> frame_durations(const ConvertOptions& o, std::size_t count) {
    std::vector<int> out(count, frame_ms(o));
    for (std::size_t k = 0; k < count && k < o.durations.size(); ++k)
        if (o.durations[k] > 0) out[k] = o.durations[k];
    return out;
}

std::vector<int> gif_delays(const std::vector<int>& durations_ms) {
    std::vector<int> out;
    long long start = 0;
    for (int d : durations_ms) {
        long long end = start + d;
        out.push_back(static_cast<int>(nearest_hundredth(end) - nearest_hundredth(start)));
        start = end;
    }
    return out;
}

}  // namespace host::convert
