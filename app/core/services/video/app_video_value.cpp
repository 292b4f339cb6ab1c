/*
 * Forwards every read to the controller the value was built from and stores nothing else. Each
 * call dereferences that controller, so the controller has to outlive every value made from it.
 */
#include "core/services/video/app_video_value.h"

#include "core/services/video/app_video_controller.h"

namespace quillet {

bool AppVideoValue::isInitialized() const { return m_controller->isInitialized(); }
bool AppVideoValue::hasError() const { return m_controller->hasError(); }
std::optional<QString> AppVideoValue::errorDescription() const { return m_controller->errorDescription(); }
std::chrono::milliseconds AppVideoValue::duration() const { return m_controller->duration(); }
std::chrono::milliseconds AppVideoValue::position() const { return m_controller->position(); }
bool AppVideoValue::isPlaying() const { return m_controller->isPlaying(); }
QSizeF AppVideoValue::size() const { return m_controller->size(); }
double AppVideoValue::aspectRatio() const { return m_controller->aspectRatio(); }

} // namespace quillet
