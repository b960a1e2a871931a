/*
 * Exercises the device services in two forms: the system one, which reads the locale and starts a
 * real link opener, and the scripted one, whose clock, random numbers, opened links and log lines
 * a test can control and read back. Both must turn down the same links, so one list of refused
 * URLs is run against the shared check and then against both objects. The opener test puts its own
 * xdg-open script first in PATH and reads what that script recorded.
 */
#include "platform/ScriptedDeviceServices.h"
#include "platform/SystemDeviceServices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

using plat::DeviceServices;
using plat::ScriptedDeviceServices;
using plat::SystemDeviceServices;

namespace {

struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool vietnamese;
};

TEST(SystemDeviceServices, LanguageComesFromTheFirstSetLocaleVariable) {
    // The columns are in order of precedence, and an empty string counts as unset. With
    // "en_GB.UTF-8", "vi_VN.UTF-8", "vi_VN.UTF-8" the first value decides, so the answer is false.
    // The language code must match as a whole: "vi", "vi_VN" and "vi@latin" count, "vie_XX" does
    // not.
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "vi_VN.UTF-8", true},
        {nullptr, nullptr, "vi", true},
        {nullptr, nullptr, "vi@latin", true},
        {nullptr, nullptr, "en_US.UTF-8", false},
        {"", "", "vi_VN", true},
        {nullptr, "vi_VN.UTF-8", "en_US.UTF-8", true},
        {"en_GB.UTF-8", "vi_VN.UTF-8", "vi_VN.UTF-8", false},
        {"C", nullptr, "vi_VN.UTF-8", false},
        {"vi_VN.UTF-8", "en_US", "en_US", true},
        {nullptr, nullptr, "vie_XX", false},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "(unset)") + " / " +
                     (c.lcMessages ? c.lcMessages : "(unset)") + " / " + (c.lang ? c.lang : "(unset)"));
        EXPECT_EQ(SystemDeviceServices::LocaleIsVietnamese(c.lcAll, c.lcMessages, c.lang), c.vietnamese);
    }
}

TEST(SystemDeviceServices, LanguageOverrideWinsAndRejectsUnknownCodes) {
    SystemDeviceServices device;
    ASSERT_TRUE(device.SetLanguageOverride("vi"));
    EXPECT_TRUE(device.SystemLanguageIsVietnamese());
    ASSERT_TRUE(device.SetLanguageOverride("en"));
    EXPECT_FALSE(device.SystemLanguageIsVietnamese());
    // A refused code leaves the earlier override in place, so the language stays "en".
    EXPECT_FALSE(device.SetLanguageOverride("fr"));
    EXPECT_FALSE(device.SystemLanguageIsVietnamese());
}

TEST(DeviceServices, OnlyStoreAndWebLinksAreOpened) {
    const std::vector<std::string> accepted = {"market://details?id=com.example.farm",
                                               "https://example.com/a?b=c", "http://example.com",
                                               "HTTPS://x.org"};
    const std::vector<std::string> refused = {"",
                                              "market",
                                              "https:",
                                              "file:///etc/passwd",
                                              "javascript:alert(1)",
                                              "ftp://example.com",
                                              "-https://x",
                                              "xdg-open://x",
                                              "https://example.com/a b",
                                              "https://x\n--help",
                                              "/usr/bin/true",
                                              "market://details?id=$(reboot)\t"};
    for (const std::string& url : accepted) EXPECT_TRUE(DeviceServices::IsOpenableLink(url)) << url;
    for (const std::string& url : refused) EXPECT_FALSE(DeviceServices::IsOpenableLink(url)) << url;

    // A refused link must fail before anything is started.
    SystemDeviceServices system;
    ScriptedDeviceServices scripted;
    for (const std::string& url : refused) {
        EXPECT_FALSE(system.OpenLink(url)) << url;
        EXPECT_FALSE(scripted.OpenLink(url)) << url;
    }
    // The list must hold this one link alone, which also shows that the refused ones above were
    // not recorded.
    EXPECT_TRUE(scripted.OpenLink(accepted[0]));
    EXPECT_EQ(scripted.OpenedLinks(), std::vector<std::string>{accepted[0]});
}

// The opener must receive the link as one argument and no shell may see it.
TEST(SystemDeviceServices, OpenLinkPassesTheUrlAsASingleArgument) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "fh-openlink-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    fs::path record = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        // The script writes the argument count and the first argument to a temporary name and then
        // renames it, so the polling below cannot see a half-written record.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << (dir / "args.tmp").string() << "'\n"
               << "mv '" << (dir / "args.tmp").string() << "' '" << record.string() << "'\n";
    }
    chmod((dir / "xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    // The folder goes in front so that its xdg-open is found first; the rest of PATH stays because
    // the script needs mv.
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    // A shell would split this at the semicolon and run touch, with ${IFS} standing in for the
    // space that the link check refuses. The file "pwned" would then exist.
    const std::string url = "https://example.com/a;touch${IFS}" + (dir / "pwned").string() + "&q='x'";
    SystemDeviceServices device;
    bool opened = device.OpenLink(url);
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_TRUE(opened);
    // The opener may still be running when OpenLink returns, so its record is awaited for up to
    // 500 times 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The leading 1 is the argument count; the URL must follow unchanged, quotes included.
    EXPECT_EQ(contents, "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(ScriptedDeviceServices, ClockMovesOnlyWhenTold) {
    ScriptedDeviceServices device;
    device.SetNow(1000.25);
    EXPECT_EQ(device.NowEpochSeconds(), 1000.25);
    // 1000.25 + 59.75 is exactly 1060 in a double, so exact comparison is sound here.
    device.Advance(59.75);
    EXPECT_EQ(device.NowEpochSeconds(), 1060.0);
    EXPECT_EQ(device.LocalNow(), plat::LocalDateTime::FromEpoch(1060.0));
    device.Advance(-60.0);
    EXPECT_EQ(device.NowEpochSeconds(), 1000.0);
}

TEST(ScriptedDeviceServices, RandomNumbersRepeatPerSeedAndStayInRange) {
    ScriptedDeviceServices a;
    ScriptedDeviceServices b;
    a.Seed(42);
    b.Seed(42);
    std::set<int> seen;
    // Both generators must make the same calls in the same order, since each draw moves the
    // sequence on.
    for (int i = 0; i < 500; ++i) {
        int n = a.RandomRange(-2, 3);
        ASSERT_EQ(n, b.RandomRange(-2, 3));
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 3);
        seen.insert(n);
        float f = a.RandomRange(0.5f, 1.5f);
        ASSERT_EQ(f, b.RandomRange(0.5f, 1.5f));
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    // The upper bound is exclusive for integers: 500 draws must reach all five values from -2 to 2
    // and not 3.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range gives the lower bound instead of failing.
    EXPECT_EQ(a.RandomRange(7, 7), 7);
    EXPECT_EQ(a.RandomRange(7, 3), 7);
    // The width of this range does not fit in an int, so computing it as INT_MAX - INT_MIN in int
    // would overflow.
    int wide = a.RandomRange(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
    EXPECT_EQ(a.RandomRange(2.f, 2.f), 2.f);
}

TEST(ScriptedDeviceServices, KeepsOnlyTheLatestLogLines) {
    ScriptedDeviceServices device;
    for (int i = 0; i < 250; ++i) device.Log("line " + std::to_string(i));
    ASSERT_EQ(device.LogLines().size(), DeviceServices::kKeptLogLines);
    EXPECT_EQ(device.LogLines().front(), "line 50");
    EXPECT_EQ(device.LogLines().back(), "line 249");
}

}  // namespace
