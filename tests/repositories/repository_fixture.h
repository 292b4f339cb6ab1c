#pragma once

#include "core/services/database_service.h"
#include "core/utils/standard_directories.h"
#include "network/network_fixture.h"
#include "platform/file_dialogs.h"
#include "support/registered_ffmpeg_runner.h"

#include <QFile>
#include <QTimer>

#include <deque>

namespace quillet::test {

// The one stand-in allowed for a person: a file dialog that answers from a script, later on
// the event loop as the real one does, and remembers what it was asked.
class ScriptedFileDialogs : public platform::FileDialogs
{
public:
    struct Call
    {
        QString title;
        QString suggestedName;
        QStringList extensions;
    };

    void answerWith(std::optional<QString> path) { m_answers.push_back(std::move(path)); }

    void openFile(const QString &title, const QStringList &extensions, Answer answer) override
    {
        reply({title, {}, extensions}, std::move(answer));
    }
    void saveFile(const QString &title, const QString &suggestedName, const QStringList &extensions,
                  Answer answer) override
    {
        reply({title, suggestedName, extensions}, std::move(answer));
    }

    std::vector<Call> calls;

private:
    void reply(Call call, Answer answer)
    {
        calls.push_back(std::move(call));
        std::optional<QString> path;
        if (!m_answers.empty()) {
            path = m_answers.front();
            m_answers.pop_front();
        }
        QTimer::singleShot(0, [answer = std::move(answer), path] { answer(path); });
    }

    std::deque<std::optional<QString>> m_answers;
};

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
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    DatabaseService m_database;
    std::shared_ptr<ScriptedFileDialogs> m_dialogs;
    RegisteredFfmpegRunner m_runner;
};

} // namespace quillet::test
