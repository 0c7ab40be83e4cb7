/*
 * Gives each test a fresh directory, a store opened on a file in it, and ways to plant and read
 * that file's bytes without going through the store.
 */
#pragma once

#include "common/data/json.h"
#include "common/storage/file_ext.h"
#include "common/storage/preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace app::test {

// A preferences store in a file of a temporary directory, with the file's raw content at hand.
class PreferencesFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Handing over an empty function drops a rename a test put in, so that it does not reach the
    // next test.
    void TearDown() override { app::setRenameFunction({}); }

    QString file() const { return m_dir.path() + "/shared_preferences.json"; }
    std::unique_ptr<Preferences> open() const {
        return std::make_unique<Preferences>([path = file()] { return path; });
    }
    void put(const QByteArray& text) const {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray stored() const {
        QFile f(file());
        // The marker tells a file that cannot be opened from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    Json storedJson() const { return Json::parse(stored().toStdString()); }

    QTemporaryDir m_dir;
};

} // namespace app::test
