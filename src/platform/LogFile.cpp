/*
 * Appends lines to a file and rotates it into numbered copies before a line would exceed the size
 * limit.
 */
#include "platform/LogFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace plat {

void LogFile::Write(const std::string& line) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    if (!ec && size + line.size() + 1 > kMaxBytes)
        Rotate();
    std::ofstream out(path_, std::ios::app);
    if (out)
        out << line << '\n';
}

void LogFile::Rotate() {
    std::error_code ec;
    std::filesystem::remove(path_ + "." + std::to_string(kKept), ec);
    // Runs from the oldest copy down, so each rename finds its target name already vacated.
    for (int i = kKept - 1; i >= 1; --i)
        std::filesystem::rename(path_ + "." + std::to_string(i), path_ + "." + std::to_string(i + 1), ec);
    std::filesystem::rename(path_, path_ + ".1", ec);
}

}  // namespace plat
