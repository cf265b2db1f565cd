// The small helpers the host's rooms share: ASCII case folding and writing a
// whole buffer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "host/output/ascii.h"
#include "host/output/write_all.h"

namespace {

TEST(Ascii, FoldsOnlyTheLettersAToZ) {
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"GRA", "gra", true},    {"DropFile-x", "dropfile-X", true},
        {"ab", "abc", false},    {"[", "{", false},  // a bit flip of 0x20 is no folding
        {"@", "`", false},                           // the characters either side of the letters
        {"\xC9", "\xE9", false},                     // É and é in Latin-1: no locale is asked
        {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(host::ascii::same_ignoring_case(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(host::ascii::lowered("Key-Z@[`\xC9"), "key-z@[`\xC9");
}

TEST(WriteAll, SaysWhyWhenTheDiskIsFull) {
    int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    char byte = 'x';
    EXPECT_EQ(host::write_all(fd, &byte, 1), ENOSPC);
    ::close(fd);
}

// A pipe holds far less than is written, so the writer blocks, and a timer's
// signal without SA_RESTART interrupts it again and again: every byte still
// arrives, once and in order.
TEST(WriteAll, GoesOnAfterShortAndInterruptedWrites) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::vector<char> sent(1 << 20);
    for (std::size_t k = 0; k < sent.size(); ++k) sent[k] = static_cast<char>(k * 7 + k / 251);
    std::vector<char> got;
    std::thread reader([&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) != 0;)
            if (n > 0) got.insert(got.end(), buf, buf + n);
    });
    struct sigaction quiet {
    }, old{};
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &quiet, &old), 0);
    itimerval every{{0, 200}, {0, 200}}, off{};
    ::setitimer(ITIMER_REAL, &every, nullptr);
    int result = host::write_all(ends[1], sent.data(), sent.size());
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old, nullptr);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(got == sent) << got.size() << " bytes of " << sent.size();
}

}  // namespace
