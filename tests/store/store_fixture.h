#pragma once

#include "core/utils/standard_directories.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillet::test {

// Points the application's directories at a fresh temporary root for one test.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        StandardDirectories::setRoot(m_root.path());
    }
    void TearDown() override { StandardDirectories::setRoot({}); }

    QString rootPath() const { return m_root.path(); }

    QTemporaryDir m_root;
};

} // namespace quillet::test
