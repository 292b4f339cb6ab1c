/*
 * Bridges a callback-based platform file dialog to a coroutine. The answer callback fills a shared
 * promise, and the task awaits that promise's future, so it resumes with the chosen path or none.
 */
#include "core/services/file_dialog_answer.h"

#include "core/errors/app_exception.h"
#include "platform/plugin_registry.h"

#include <QCoroFuture>
#include <QPromise>

namespace quillet {

QCoro::Task<std::optional<QString>> awaitFileDialog(
    std::function<void(platform::FileDialogs &, platform::FileDialogs::Answer)> ask)
{
    const std::shared_ptr<platform::FileDialogs> dialogs = platform::PluginRegistry::instance().get<platform::FileDialogs>();
    if (!dialogs)
        throw FileException(QStringLiteral("No file dialogs are available"));
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> answer = promise->future();
    promise->start();
    // The callback holds its own share of the promise, so the promise stays valid however late the
    // dialog answers.
    ask(*dialogs, [promise](std::optional<QString> path) {
        promise->addResult(std::move(path));
        promise->finish();
    });
    co_return co_await answer;
}

} // namespace quillet
