/*
 * Runs keychain jobs as awaitable read, write and remove calls, each using its own job owned by
 * the calling coroutine. A job error becomes a CredentialStoreError with the keychain's text. A
 * missing entry instead means none on read and success on remove.
 */
#include "core/services/credential_store.h"

#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

namespace quillet {

namespace {

template<class Job>
std::unique_ptr<Job> makeJob(const QString &serviceName, const QString &name)
{
    auto job = std::make_unique<Job>(serviceName);
    // Auto-delete is off because the unique_ptr owns the job, and its error and data are read
    // after it finishes.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(name);
    return job;
}

// Runs a job to its end. A job may finish inside start() (for example without a session bus),
// so the finish is noted before the coroutine waits for the signal.
QCoro::Task<void> run(QKeychain::Job *job)
{
    bool finished = false;
    // The lambda holds a local by reference. Disconnecting before returning keeps a later finished
    // signal from writing to it.
    const auto connection = QObject::connect(job, &QKeychain::Job::finished, [&finished] { finished = true; });
    job->start();
    // Awaiting a signal that was already emitted would never resume, so the flag decides whether
    // to wait.
    if (!finished)
        co_await qCoro(job, &QKeychain::Job::finished);
    QObject::disconnect(connection);
}

[[noreturn]] void fail(const QKeychain::Job &job)
{
    throw CredentialStoreError(job.errorString().toStdString());
}

} // namespace

CredentialStore::CredentialStore(QString serviceName) : m_serviceName(std::move(serviceName))
{
}

QCoro::Task<std::optional<QString>> CredentialStore::read(QString name) const
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_serviceName, name);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job);
    co_return job->textData();
}

QCoro::Task<void> CredentialStore::write(QString name, QString value) const
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_serviceName, name);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<void> CredentialStore::remove(QString name) const
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_serviceName, name);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job);
}

} // namespace quillet
