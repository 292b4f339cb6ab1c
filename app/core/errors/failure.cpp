#include "core/errors/failure.h"

#include <QHash>

namespace quillet {

QString Failure::toString() const
{
    return m_code.isAbsent() ? m_message : m_message + QStringLiteral(": ") + m_code.toString();
}

size_t Failure::hash() const
{
    return qHash(m_message) ^ m_code.hash();
}

} // namespace quillet
