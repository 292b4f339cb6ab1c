#pragma once

#include <QString>

namespace quillet {

// Whether a caption is drawn over the video at its times: a hidden one never is, nor one with
// nothing but white space, which would draw nothing yet keep a neighbour off the screen. The
// editor's preview and timeline and both renderers ask this one rule.
bool isShownCaption(const QString &text, bool hidden);

} // namespace quillet
