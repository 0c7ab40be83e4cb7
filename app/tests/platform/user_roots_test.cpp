/*
 * Checks how the state, data and temporary roots follow the environment: an absolute XDG value
 * wins with its spaces trimmed, a relative one gives way to the home directory, and without a home
 * the state and data roots are empty. The cases change the process's real environment, so the
 * fixture saves four variables before each case and puts them back after it.
 */
#include "platform/user_roots.h"

#include <QDir>
#include <gtest/gtest.h>

namespace app::platform {
namespace {

class UserRoots : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_STATE_HOME", "XDG_DATA_HOME", "TMPDIR", "HOME"}) {
            // The set flag is kept beside the value because qgetenv returns an empty array both
            // for an unset variable and for one set to nothing.
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
    }
    void TearDown() override {
        for (const Saved& s : m_saved) {
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
        }
    }
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> m_saved;
};

TEST_F(UserRoots, TakeTheXdgValuesTrimmed) {
    qputenv("XDG_STATE_HOME", "  /var/state/ ");
    qputenv("XDG_DATA_HOME", "/var/data");
    qputenv("TMPDIR", " /scratch ");
    EXPECT_EQ(localStateRoot(), "/var/state");
    EXPECT_EQ(userDataRoot(), "/var/data");
    EXPECT_EQ(environmentTempDir(), "/scratch");
}

TEST_F(UserRoots, FallBackToTheHomeDirectory) {
    qputenv("HOME", "/home/u");
    qputenv("XDG_STATE_HOME", "relative/ignored");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("TMPDIR");
    EXPECT_EQ(localStateRoot(), "/home/u/.local/state");
    EXPECT_EQ(userDataRoot(), "/home/u/.local/share");
    EXPECT_EQ(environmentTempDir(), "");
}

TEST_F(UserRoots, AreEmptyWithoutAHome) {
    qunsetenv("HOME");
    qputenv("XDG_STATE_HOME", " ");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(localStateRoot(), "");
    EXPECT_EQ(userDataRoot(), "");
    EXPECT_FALSE(systemTempDir().isEmpty());
}

} // namespace
} // namespace app::platform
