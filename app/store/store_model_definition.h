#pragma once

#include "store/entity_definition.h"
#include "store/record_codec.h"
#include "store/record_fields.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace quillet {

struct EntityBindingBase
{
    virtual ~EntityBindingBase() = default;
    int entityId = 0;
};

// How one entity class meets its records: the record writer (the object's present values), the
// record reader, and the id getter and setter. Entities have no relations.
template <typename T>
struct EntityBinding : EntityBindingBase
{
    std::function<RecordFields(const T &)> write;
    std::function<T(const RecordView &)> read;
    std::function<qint64(const T &)> getId;
    std::function<void(T &, qint64)> setId;
};

// The model a store is created with and checked against when it is opened.
class StoreModelDefinition
{
public:
    std::vector<EntityDefinition> entities;
    int lastEntityId = 0;
    int lastIndexId = 0;
    int lastRelationId = 0;

    template <typename T>
    void bind(std::shared_ptr<EntityBinding<T>> binding)
    {
        m_bindings[std::type_index(typeid(T))] = std::move(binding);
    }

    template <typename T>
    const EntityBinding<T> *binding() const
    {
        const auto found = m_bindings.find(std::type_index(typeid(T)));
        return found == m_bindings.end() ? nullptr : static_cast<const EntityBinding<T> *>(found->second.get());
    }

    const EntityDefinition *entity(int entityId) const;
    // The text stored with a new store; a store whose text differs was made by another model.
    QString describe() const;

private:
    std::unordered_map<std::type_index, std::shared_ptr<const EntityBindingBase>> m_bindings;
};

} // namespace quillet
