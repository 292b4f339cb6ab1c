#pragma once

#include "data/datasources/v2_api_data_source.h"

#include <QCoroTask>

#include <optional>

namespace quillet {

// Decides at start-up whether an update notice of the service applies to this build: its
// platform and distribution channel, and a version range that holds the running version.
class AppUpdateService
{
public:
    explicit AppUpdateService(HttpClient &client = HttpClient::instance());

    // The first notice that applies, or none; never fails.
    QCoro::Task<std::optional<AppUpdate>> checkForUpdates();

    // -1, 0 or 1; parts that are not decimal integers, and missing parts, count as 0.
    static int compareVersions(const QString &a, const QString &b);
    static QString getCurrentVersion();

    static bool applies(const AppUpdate &update, const QString &version);

private:
    V2ApiDataSource m_dataSource;
};

} // namespace quillet
