/*
 * Adds one ProcessFfmpegSessionRunner to the global plugin registry when the object is built and
 * removes it by plugin name when it is destroyed. operator-> reaches that runner so a test can
 * drive it directly. Copying is deleted, so each object adds and removes once.
 */
#pragma once

#include "host/plugins/process_ffmpeg_session_runner.h"
#include "platform/plugin_registry.h"

#include <memory>

namespace quillet::test {

// The real FFmpeg session runner, registered for as long as the object lives.
class RegisteredFfmpegRunner
{
public:
    RegisteredFfmpegRunner() : m_runner(std::make_shared<host::ProcessFfmpegSessionRunner>())
    {
        platform::PluginRegistry::instance().add<platform::FfmpegSessionRunner>(m_runner);
    }
    ~RegisteredFfmpegRunner()
    {
        platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::FfmpegSessionRunner::kPluginName));
    }
    RegisteredFfmpegRunner(const RegisteredFfmpegRunner &) = delete;
    RegisteredFfmpegRunner &operator=(const RegisteredFfmpegRunner &) = delete;

    host::ProcessFfmpegSessionRunner *operator->() const { return m_runner.get(); }

private:
    std::shared_ptr<host::ProcessFfmpegSessionRunner> m_runner;
};

} // namespace quillet::test
