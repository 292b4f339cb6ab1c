#pragma once

#include "core/errors/app_exception.h"
#include "presentation/app/startup_services.h"
#include "support/gate_passage.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace quillet::test {

// Start-up steps scripted by a test: each records its call and then does what the test set.
class ScriptedStartup : public StartupServices
{
public:
    QStringList calls;
    QString language = QStringLiteral("fa");
    bool languageFails = false;
    std::function<void()> database; // may throw
    // When set, the step waits for the gate's timeout signal (start it to release the step); a
    // gate destroyed unopened ends the step without touching this object.
    QTimer *languageGate = nullptr;
    QTimer *databaseGate = nullptr;

    QCoro::Task<> initializeHttpClient() override
    {
        calls << QStringLiteral("http");
        co_return;
    }
    QCoro::Task<> initializeRegion() override
    {
        calls << QStringLiteral("region");
        co_return;
    }
    QCoro::Task<QString> initialLanguage() override
    {
        calls << QStringLiteral("language");
        if (languageGate) {
            const bool opened = co_await passGate(languageGate);
            if (!opened)
                co_return QString();
        }
        if (languageFails)
            throw std::runtime_error("preferences unreadable");
        co_return language;
    }
    QCoro::Task<> initializeDatabase() override
    {
        calls << QStringLiteral("database");
        QPointer<QTimer> gate = databaseGate;
        if (gate) {
            const bool opened = co_await passGate(gate);
            if (!opened)
                co_return;
        }
        if (database)
            database();
    }
};

} // namespace quillet::test
