#pragma once

#include "store/entity_definition.h"
#include "store/record_fields.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace flatbuffers {
class Table;
}

namespace quillet {

// Writes an object's fields as one FlatBuffers table: property N in field N - 1, strings and
// lists written first, then the table with its fields in property order. Throws
// DatabaseException when a value does not match its property's type.
QByteArray encodeRecord(const EntityDefinition &entity, const RecordFields &fields);

// A stored record, verified as a FlatBuffers table of its entity before anything is read from it.
// Throws DatabaseException when the bytes are not such a table. A missing field reads as absent.
class RecordView
{
public:
    RecordView(const EntityDefinition &entity, const void *data, size_t size);

    std::optional<qint64> longValue(int propertyId) const;
    std::optional<double> doubleValue(int propertyId) const;
    std::optional<bool> boolValue(int propertyId) const;
    std::optional<QString> stringValue(int propertyId) const;
    std::optional<QDateTime> dateValue(int propertyId) const;
    std::optional<QList<qint64>> longListValue(int propertyId) const;
    std::optional<QStringList> stringListValue(int propertyId) const;

    // Reads of properties that may not be absent: a missing field is the type's zero.
    qint64 longOrZero(int propertyId) const { return longValue(propertyId).value_or(0); }
    double doubleOrZero(int propertyId) const { return doubleValue(propertyId).value_or(0.0); }
    bool boolOrFalse(int propertyId) const { return boolValue(propertyId).value_or(false); }
    QString stringOrEmpty(int propertyId) const { return stringValue(propertyId).value_or(QString()); }

private:
    const flatbuffers::Table *table() const;
    uint16_t fieldOffset(int propertyId) const;

    const EntityDefinition &m_entity;
    std::vector<uint8_t> m_bytes; // own copy: FlatBuffers reads scalars in place, so keep them aligned
};

} // namespace quillet
