#include "core/utils/shown_caption.h"

#include "core/utils/text_utils.h"

#include <algorithm>

namespace quillet {

bool isShownCaption(const QString &text, bool hidden)
{
    // Asked for every caption on a display tick: no trimmed copy is made.
    return !hidden && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !text::isWhiteSpace(c); });
}

} // namespace quillet
