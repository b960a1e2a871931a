#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/LogFile.h"

namespace plat {
namespace {

// The log never grows past its limit: a line that would pass it moves the file aside, and only the last
// three moved-aside files are kept.
TEST(LogFileTest, RotatesAtTheLimitAndKeepsThreeOldFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("farmhold-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    LogFile log((dir / "farmhold.log").string());
    const std::string line(1000, 'x');
    const int perFile = static_cast<int>(LogFile::kMaxBytes / (line.size() + 1));
    for (int i = 0; i < perFile * 5 + 10; ++i) log.Write(line);
    EXPECT_LE(fs::file_size(log.Path()), LogFile::kMaxBytes);
    for (int i = 1; i <= LogFile::kKept; ++i) {
        const std::string old = log.Path() + "." + std::to_string(i);
        ASSERT_TRUE(fs::exists(old)) << old;
        EXPECT_LE(fs::file_size(old), LogFile::kMaxBytes);
        EXPECT_GT(fs::file_size(old), LogFile::kMaxBytes - line.size() - 1);
    }
    EXPECT_FALSE(fs::exists(log.Path() + "." + std::to_string(LogFile::kKept + 1)));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace plat
