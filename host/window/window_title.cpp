// The window's title text and how long its news stays.
#include "host/window/window_title.h"

namespace host {

namespace {
constexpr const char* kDash = " \xE2\x80\x94 ";  // an em dash between spaces, in UTF-8
}  // namespace

WindowTitle::WindowTitle(const std::string& disk) : base_(std::string("Mosaiko") + kDash + disk) {}

void WindowTitle::say(const std::string& news, Clock::time_point now) {
    news_ = news;
    news_until_ = now + kNewsShown;
}

std::string WindowTitle::text(Clock::time_point now) const {
    if (news_.empty() || now >= news_until_) return base_;
    return base_ + kDash + news_;
}

int WindowTitle::ms_until_change(Clock::time_point now) const {
    if (news_.empty() || now >= news_until_) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(news_until_ - now).count();
    return static_cast<int>(left) + 1;
}

}  // namespace host
