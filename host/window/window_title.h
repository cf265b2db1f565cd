// The window's title: "Mosaiko — DIR", the disk folder, and for a few
// seconds the latest news of the host (a file saved or loaded, a screenshot
// taken), so that nothing is written on the emulated screen.
#pragma once

#include <chrono>
#include <string>

namespace host {

class WindowTitle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kNewsShown{4000};

    explicit WindowTitle(const std::string& disk);

    // Shows `news` from `now` for kNewsShown; it replaces older news.
    void say(const std::string& news, Clock::time_point now);
    std::string text(Clock::time_point now) const;
    // How long until text() changes of itself; -1 when it will not.
    int ms_until_change(Clock::time_point now) const;

private:
    std::string base_;
    std::string news_;
    Clock::time_point news_until_{};
};

}  // namespace host
