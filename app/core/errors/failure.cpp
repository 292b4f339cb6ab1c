/*
 * The text form comes from withCode, and the hash XORs the message hash with the code hash.
 */
#include "core/errors/failure.h"

#include <QHash>

namespace quillet {

QString Failure::toString() const
{
    return withCode(m_message, m_code);
}

size_t Failure::hash() const
{
    return qHash(m_message) ^ m_code.hash();
}

} // namespace quillet
