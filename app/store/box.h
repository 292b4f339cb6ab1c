#pragma once

#include "core/errors/app_exception.h"
#include "store/object_store.h"

#include <optional>
#include <vector>

namespace quillet {

template <typename T>
struct QueryCondition
{
    int propertyId;
    QString value;
};

// Query handles: a property of entity T that queries may name. Only indexed properties get one.
template <typename T>
class QueryProperty
{
public:
    constexpr explicit QueryProperty(int propertyId) : m_propertyId(propertyId) {}
    constexpr int propertyId() const { return m_propertyId; }

private:
    int m_propertyId;
};

template <typename T>
class StringQueryProperty : public QueryProperty<T>
{
public:
    using QueryProperty<T>::QueryProperty;
    // Exact, case-sensitive equality; the value is bound as data and never read as a pattern.
    QueryCondition<T> equals(const QString &value) const { return {this->propertyId(), value}; }
};

// One condition and an optional descending order; run with find() or findFirst(). The first
// match without an order is the one with the lowest id.
template <typename T>
class Query
{
public:
    Query(ObjectStore &store, const EntityBinding<T> &binding, const EntityDefinition &entity, QueryCondition<T> condition)
        : m_store(store), m_binding(binding), m_entity(entity)
    {
        m_query.equalPropertyId = condition.propertyId;
        m_query.equalValue = std::move(condition.value);
    }

    Query &orderDescending(const QueryProperty<T> &property)
    {
        m_query.descendingPropertyId = property.propertyId();
        return *this;
    }

    std::vector<T> find() const { return run(false); }
    bool exists() const { return m_store.hasRecord(m_entity, m_query); }

    std::optional<T> findFirst() const
    {
        std::vector<T> found = run(true);
        if (found.empty())
            return std::nullopt;
        return std::move(found.front());
    }

private:
    std::vector<T> run(bool firstOnly) const
    {
        RecordQuery query = m_query;
        query.firstOnly = firstOnly;
        std::vector<T> objects;
        m_store.readRecords(m_entity, query, [&](const void *data, size_t size) {
            objects.push_back(m_binding.read(RecordView(m_entity, data, size)));
            return true;
        });
        return objects;
    }

    ObjectStore &m_store;
    const EntityBinding<T> &m_binding;
    const EntityDefinition &m_entity;
    RecordQuery m_query;
};

// The objects of one entity. put with id 0 inserts under a new id and writes it back into the
// object; put with another id writes under that id, replacing what was stored there.
template <typename T>
class Box
{
public:
    Box(ObjectStore &store, const EntityBinding<T> &binding, const EntityDefinition &entity)
        : m_store(store), m_binding(binding), m_entity(entity) {}

    qint64 put(T &object)
    {
        const qint64 id = m_store.putRecord(m_entity, m_binding.getId(object), [&](qint64 finalId) {
            T stored = object;
            m_binding.setId(stored, finalId);
            return m_binding.write(stored);
        });
        m_binding.setId(object, id);
        return id;
    }

    bool remove(qint64 id) { return m_store.removeRecord(m_entity, id); }

    std::optional<T> get(qint64 id) const
    {
        RecordQuery query;
        query.id = id;
        std::optional<T> object;
        m_store.readRecords(m_entity, query, [&](const void *data, size_t size) {
            object = m_binding.read(RecordView(m_entity, data, size));
            return false;
        });
        return object;
    }

    Query<T> query(QueryCondition<T> condition) const { return Query<T>(m_store, m_binding, m_entity, std::move(condition)); }

private:
    ObjectStore &m_store;
    const EntityBinding<T> &m_binding;
    const EntityDefinition &m_entity;
};

template <typename T>
Box<T> ObjectStore::box()
{
    const EntityBinding<T> *binding = m_model.binding<T>();
    const EntityDefinition *entity = binding ? m_model.entity(binding->entityId) : nullptr;
    if (!entity)
        throw DatabaseException(QStringLiteral("No entity in the store model for this type"));
    return Box<T>(*this, *binding, *entity);
}

} // namespace quillet
