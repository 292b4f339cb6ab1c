#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace quillet {

enum class PropertyType { Long, Double, Bool, String, Date, LongList, StringList };

enum class IndexKind { None, Hashed, Value, UniqueHashed };

// One property of a stored entity. Property N is field N - 1 of the entity's record; an indexed
// property is also mirrored into a column of its own so that queries never decode records.
struct PropertyDefinition
{
    int id = 0;
    QString name;
    PropertyType type = PropertyType::Long;
    bool mayBeAbsent = false;
    quint64 uid = 0;
    IndexKind index = IndexKind::None;
    int indexId = 0;
    quint64 indexUid = 0;

    bool isIndexed() const { return index != IndexKind::None; }
};

struct EntityDefinition
{
    int id = 0;
    QString name;
    quint64 uid = 0;
    int lastPropertyId = 0;
    std::vector<PropertyDefinition> properties;

    const PropertyDefinition *property(int propertyId) const;
    // One line per entity and property: the identity a store is checked against when opened.
    QStringList describe() const;
};

} // namespace quillet
