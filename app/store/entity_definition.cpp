/*
 * Looks up a property of an entity by its id and writes the entity out as text lines, which the
 * store saves and later parses back to compare models.
 */
#include "store/entity_definition.h"

#include <QStringList>

namespace quillet {

const PropertyDefinition *EntityDefinition::property(int propertyId) const
{
    // Returns the first property with this id, or null when none has it, so callers must check.
    for (const PropertyDefinition &property : properties) {
        if (property.id == propertyId)
            return &property;
    }
    return nullptr;
}

QStringList EntityDefinition::describe() const
{
    QStringList lines;
    lines << QStringLiteral("entity %1 %2 uid=%3 lastProperty=%4").arg(id).arg(name).arg(uid).arg(lastPropertyId);
    for (const PropertyDefinition &p : properties) {
        // Type and index kind are written as their enum numbers; parseStoredModel reads back
        // exactly this layout.
        lines << QStringLiteral("  property %1.%2 %3 type=%4 absent=%5 uid=%6 index=%7 indexId=%8 indexUid=%9")
                     .arg(name)
                     .arg(p.id)
                     .arg(p.name)
                     .arg(static_cast<int>(p.type))
                     .arg(p.mayBeAbsent ? 1 : 0)
                     .arg(p.uid)
                     .arg(static_cast<int>(p.index))
                     .arg(p.indexId)
                     .arg(p.indexUid);
    }
    return lines;
}

} // namespace quillet
