#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace quillet {

// A failing credential store; the text is the store's own error text.
class CredentialStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The operating system's credential store: one text entry per name within a service name.
// It never falls back to a plain file: without a working store every call fails.
class CredentialStore
{
public:
    explicit CredentialStore(QString serviceName);

    QCoro::Task<std::optional<QString>> read(QString name) const; // none when no entry exists
    QCoro::Task<void> write(QString name, QString value) const;
    QCoro::Task<void> remove(QString name) const; // a missing entry counts as removed

private:
    QString m_serviceName;
};

} // namespace quillet
