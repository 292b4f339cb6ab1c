#pragma once

#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

namespace quillet {

class AppVideoController;

// A read-only view of a controller's state. It copies nothing: every read shows the
// controller's state at the time of the read.
class AppVideoValue
{
public:
    explicit AppVideoValue(const AppVideoController &controller) : m_controller(&controller) {}

    bool isInitialized() const;
    bool hasError() const;
    std::optional<QString> errorDescription() const;
    std::chrono::milliseconds duration() const;
    std::chrono::milliseconds position() const;
    bool isPlaying() const;
    QSizeF size() const;
    double aspectRatio() const;

private:
    const AppVideoController *m_controller;
};

} // namespace quillet
