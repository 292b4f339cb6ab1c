/*
 * Collects one object's property values as a list of id and value pairs, each held in a variant of
 * the seven stored kinds. The plain setters always append. The optional overloads append only when
 * a value is present. QDateTime values are turned into StoreTime before they are kept. Fields stay
 * in the order they were set, and nothing merges repeats of one property id.
 */
#pragma once

#include "store/store_time.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace quillet {

using RecordValue = std::variant<qint64, double, bool, QString, StoreTime, QList<qint64>, QStringList>;

// The present values of one object, by property id, as an entity's record writer hands them to
// the store. An absent optional adds nothing; every present value is written, 0, false and ""
// included.
class RecordFields
{
public:
    struct Field
    {
        int propertyId;
        RecordValue value;
    };

    void setLong(int propertyId, qint64 value) { add(propertyId, value); }
    void setDouble(int propertyId, double value) { add(propertyId, value); }
    void setBool(int propertyId, bool value) { add(propertyId, value); }
    void setString(int propertyId, const QString &value) { add(propertyId, value); }
    // Converted through toStoreTime, which keeps the QDateTime's milliseconds since the epoch.
    void setDate(int propertyId, const QDateTime &value) { add(propertyId, toStoreTime(value)); }
    void setDate(int propertyId, StoreTime value) { add(propertyId, value); }
    void setLongList(int propertyId, const QList<qint64> &value) { add(propertyId, value); }
    void setStringList(int propertyId, const QStringList &value) { add(propertyId, value); }

    // Accepts any optional whose value converts to qint64, such as std::optional<int>, and casts
    // the value before appending it.
    template <typename T>
    void setLong(int propertyId, const std::optional<T> &value) { if (value) setLong(propertyId, qint64(*value)); }
    void setDouble(int propertyId, const std::optional<double> &value) { if (value) setDouble(propertyId, *value); }
    void setBool(int propertyId, const std::optional<bool> &value) { if (value) setBool(propertyId, *value); }
    void setString(int propertyId, const std::optional<QString> &value) { if (value) setString(propertyId, *value); }
    void setDate(int propertyId, const std::optional<QDateTime> &value) { if (value) setDate(propertyId, *value); }

    const std::vector<Field> &fields() const { return m_fields; }
    const RecordValue *value(int propertyId) const;

private:
    // Appends without looking for an earlier field with the same id, so a repeated id adds a
    // second field and value() returns the first.
    void add(int propertyId, RecordValue value) { m_fields.push_back({propertyId, std::move(value)}); }

    std::vector<Field> m_fields;
};

} // namespace quillet
