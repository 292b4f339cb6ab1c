#pragma once

#include "core/utils/standard_directories.h"
#include "support/files_under.h"
#include "support/media_clips.h"
#include "support/registered_ffmpeg_runner.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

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

    // Every file under the temporary folder, in its subfolders too.
    QStringList temporaryFiles() const { return filesUnder(StandardDirectories::temporary()); }

    // The folder of this account's own that the audio goes into while no one else holds its name.
    static QString audioFolder()
    {
        return StandardDirectories::temporary() + QStringLiteral("/quillet-") + QString::number(::geteuid());
    }

    QTemporaryDir m_root;
    test::RegisteredFfmpegRunner m_runner;
};

} // namespace quillet::test
