#pragma once

#include "core/utils/standard_directories.h"
#include "support/media_clips.h"
#include "support/registered_ffmpeg_runner.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillet::test {

// A temporary root for the application's directories, the real FFmpeg runner registered, and
// a clip folder next to it.
class MediaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        StandardDirectories::setRoot(m_root.path() + QStringLiteral("/app"));
        QDir().mkpath(StandardDirectories::temporary());
        QDir().mkpath(clipDirectory());
    }

    void TearDown() override
    {
        StandardDirectories::setRoot({});
    }

    QString clipDirectory() const { return m_root.path() + QStringLiteral("/clips"); }

    QString makeClip(const ClipSpec &clipSpec)
    {
        MediaClips clips(clipDirectory());
        const QString path = clips.make(clipSpec);
        EXPECT_FALSE(path.isEmpty()) << clips.lastError().toStdString();
        return path;
    }

    QStringList temporaryFiles() const
    {
        return QDir(StandardDirectories::temporary()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_root;
    test::RegisteredFfmpegRunner m_runner;
};

} // namespace quillet::test
