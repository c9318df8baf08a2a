#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "storage/home_directory.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace vo {
namespace {

#ifndef _WIN32
// Sets or unsets $HOME for one test, and puts it back.
class HomeVariable {
public:
    HomeVariable() {
        if (const char* home = std::getenv("HOME")) saved_ = home;
    }
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;
    ~HomeVariable() {
        if (saved_)
            setenv("HOME", saved_->c_str(), 1);
        else
            unsetenv("HOME");
    }

private:
    std::optional<std::string> saved_;
};

// Without $HOME the settings would otherwise go to the root of the file system.
TEST(HomeDirectory, WithoutHomeIsTheAccountsHome) {
    const passwd* account = getpwuid(geteuid());
    ASSERT_TRUE(account && account->pw_dir && *account->pw_dir);
    const std::filesystem::path expected = account->pw_dir;
    const HomeVariable restore;
    unsetenv("HOME");
    EXPECT_EQ(user_home_directory(), expected);
    setenv("HOME", "", 1);
    EXPECT_EQ(user_home_directory(), expected);
    setenv("HOME", "/elsewhere/home", 1);
    EXPECT_EQ(user_home_directory(), "/elsewhere/home");
}
#else
TEST(HomeDirectory, IsTheProfileFolder) {
    const char* profile = std::getenv("USERPROFILE");
    ASSERT_TRUE(profile && *profile);
    EXPECT_TRUE(std::filesystem::equivalent(user_home_directory(), profile));
}
#endif

}  // namespace
}  // namespace vo
