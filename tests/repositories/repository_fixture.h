/*
 * Sets up repository tests on top of NetworkTest. SetUp points StandardDirectories at the
 * temporary directory, opens the store, stores freshly issued tokens so requests run signed in,
 * and registers ScriptedFileDialogs as the FileDialogs plugin. TearDown removes the plugin and
 * clears the root before the base tear-down runs. writeFile and readFile put and read raw bytes
 * under that directory.
 */
#pragma once

#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "network/network_fixture.h"
#include "support/registered_ffmpeg_runner.h"
#include "support/scripted_file_dialogs.h"

#include <QFile>

namespace quillet::test {

// The network fixture plus an open store and the application's directories in a temporary
// root, a signed-in session and scripted file dialogs.
class RepositoryTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        StandardDirectories::setRoot(m_dir.path());
        awaitTask(m_database.initialize());
        const auto tokens = m_service.issueTokens();
        storeTokens(QString::fromStdString(tokens.accessToken), QString::fromStdString(tokens.refreshToken));
        m_dialogs = std::make_shared<ScriptedFileDialogs>();
        platform::PluginRegistry::instance().add<platform::FileDialogs>(m_dialogs);
    }

    void TearDown() override
    {
        // Removed by plugin name, so the registry keeps no dialogs object from this fixture after
        // the test.
        platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::FileDialogs::kPluginName));
        StandardDirectories::setRoot({});
        NetworkTest::TearDown();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A missing or unreadable file gives an empty array instead of a failure.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    DatabaseService m_database;
    std::shared_ptr<ScriptedFileDialogs> m_dialogs;
    RegisteredFfmpegRunner m_runner;
};

} // namespace quillet::test
