/*
 * Finds a property's stored value by scanning fields in the order they were added, so the first
 * match wins.
 */
#include "store/record_fields.h"

namespace quillet {

const RecordValue *RecordFields::value(int propertyId) const
{
    for (const Field &field : m_fields) {
        if (field.propertyId == propertyId)
            return &field.value;
    }
    return nullptr;
}

} // namespace quillet
