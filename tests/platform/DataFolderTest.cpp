/*
 * Checks how the default data folder is chosen from XDG_DATA_HOME and HOME, and how a save path is
 * joined to a folder. The cases set the variables through a guard object, which puts the former
 * values back when its scope ends.
 */
#include "platform/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using plat::DataFolder;

namespace {

class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv below, which may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name))
            saved_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (saved_) {
            setenv(name_.c_str(), saved_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::optional<std::string> saved_;
};

TEST(DataFolder, FollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(DataFolder::Default(), "/data/xdg/farmhold");
    }
    // An empty or relative XDG_DATA_HOME counts as unset, so HOME decides.
    for (const char* ignored : {"", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(DataFolder::Default(), "/home/player/.local/share/farmhold") << ignored;
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataFolder::Default(), "/home/player/.local/share/farmhold");
    EXPECT_EQ(DataFolder::SavePath("/data/xdg/farmhold"), "/data/xdg/farmhold/save.db");
    EXPECT_EQ(DataFolder::SavePath("/tmp/x/"), "/tmp/x/save.db");
}

}  // namespace
