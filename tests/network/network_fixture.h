#pragma once

#include "core/services/auth_token_manager.h"
#include "core/services/http/http_client.h"
#include "core/services/http/logging_interceptor.h"
#include "core/utils/log.h"
#include "fake_service/fake_caption_service.h"
#include "host/plugins/settings_preferences.h"
#include "platform/plugin_registry.h"
#include "support/await_task.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace quillet::test {

// An answer the service keeps back until it stops.
inline FakeReply never()
{
    FakeReply reply;
    reply.neverAnswer = true;
    return reply;
}

// An answer that the service keeps back until the test lets it go (at the latest after a minute),
// so that a test can act while a request is surely under way, however slow the machine. Let go
// when destroyed; serve it with setHandler(method, path, held.handler()).
class HeldAnswer
{
public:
    explicit HeldAnswer(FakeReply reply) { m_state->reply = std::move(reply); }
    ~HeldAnswer() { release(); }
    HeldAnswer(const HeldAnswer &) = delete;
    HeldAnswer &operator=(const HeldAnswer &) = delete;

    void release()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->released = true;
        }
        m_state->changed.notify_all();
    }
    FakeCaptionService::Handler handler() const
    {
        return [state = m_state](const RecordedRequest &) {
            std::unique_lock lock(state->mutex);
            state->changed.wait_for(lock, std::chrono::minutes(1), [&] { return state->released; });
            return state->reply;
        };
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        FakeReply reply;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The exception a task ends with, or none when it succeeds.
template<class E, class T>
std::optional<E> failureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const E &error) {
        return error;
    }
    return std::nullopt;
}

// A fake service on loopback as the service address, the real credential store under a test
// service name (emptied before each test), preferences in a temporary file, a client of our
// own with short time limits, and standard output captured.
class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(m_service.baseUrl()));
        m_preferences = std::make_shared<host::SettingsPreferences>(m_dir.filePath(QStringLiteral("prefs.ini")));
        platform::PluginRegistry::instance().add<platform::Preferences>(m_preferences);
        awaitTask(m_tokens.clearTokens());
        Log::setSink([this](const QByteArray &text) {
            std::lock_guard lock(m_outputMutex);
            m_output += QString::fromUtf8(text);
        });
        m_client.initialize();
        m_client.transport().setDefaultOptions(kShortLimits);
    }

    void TearDown() override
    {
        Log::setSink({});
        m_service.stop();
        platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::Preferences::kPluginName));
    }

    QString output()
    {
        std::lock_guard lock(m_outputMutex);
        return m_output;
    }

    QUrl url(const std::string &path) const { return QUrl(QString::fromStdString(m_service.baseUrl() + path)); }

    // Whether a client has logged the answer to a request for path at the fake service, or its
    // failure, since the output had mark characters: the answer has then come back and is being
    // handed on. The event to wait for when a test must know that an answer has arrived.
    bool answerLogged(qsizetype mark, const std::string &method, const std::string &path)
    {
        const QString since = output().mid(mark);
        const QString request = QLatin1Char('\n') + LoggingInterceptor::kDivider + QStringLiteral("\n║ ")
                                + QString::fromStdString(method + " " + m_service.baseUrl() + path);
        return since.contains(QStringLiteral("║ RESPONSE") + request) || since.contains(QStringLiteral("║ ERROR") + request);
    }

    void storeTokens(const QString &access, const QString &refresh)
    {
        awaitTask(m_tokens.saveTokens(access, refresh));
    }

    // Short beside the program's 30 s, so that a test of an answer that never comes ends soon, yet
    // long enough that an answer that does come is not lost to them on a loaded machine (the
    // fake service answers within milliseconds on an idle one).
    static constexpr RequestOptions kShortLimits{std::chrono::milliseconds(5000), std::chrono::milliseconds(5000),
                                                 std::chrono::milliseconds(3000)};

    // First member: every token manager below, the client's included, must use entries of this
    // test process alone (CTest runs test cases in parallel processes).
    struct TestCredentials
    {
        TestCredentials()
        {
            AuthTokenManager::setServiceName(QStringLiteral("Quillet-tests-%1").arg(QCoreApplication::applicationPid()));
        }
    } m_testCredentials;
    QTemporaryDir m_dir;
    FakeCaptionService m_service;
    std::shared_ptr<host::SettingsPreferences> m_preferences;
    AuthTokenManager m_tokens;
    HttpClient m_client;
    std::mutex m_outputMutex;
    QString m_output;
};

} // namespace quillet::test
