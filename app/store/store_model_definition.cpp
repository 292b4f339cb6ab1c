/*
 * Looks up entity definitions by id with a linear scan, returning null when none matches. Renders
 * the model as text: a header with the three last ids, then each entity's own description, one per
 * line.
 */
#include "store/store_model_definition.h"

namespace quillet {

const EntityDefinition *StoreModelDefinition::entity(int entityId) const
{
    for (const EntityDefinition &entity : entities) {
        if (entity.id == entityId)
            return &entity;
    }
    return nullptr;
}

QString StoreModelDefinition::describe() const
{
    QStringList lines;
    lines << QStringLiteral("model lastEntity=%1 lastIndex=%2 lastRelation=%3")
                 .arg(lastEntityId)
                 .arg(lastIndexId)
                 .arg(lastRelationId);
    for (const EntityDefinition &entity : entities)
        lines << entity.describe();
    return lines.join(QLatin1Char('\n'));
}

} // namespace quillet
