/*
 * Turns an entity's record fields into one FlatBuffers table and reads such tables back.
 * encodeRecord checks each field against the entity's model, writes strings and lists first, then
 * builds a table in which property id n sits in field slot n-1, with dates kept as milliseconds.
 * RecordView keeps its own copy of the bytes and verifies the whole buffer against the entity's
 * properties in its constructor, throwing DatabaseException on any failure; its getters then read
 * without further checks and return nullopt for an absent field. Writer and reader agree on slots
 * only because both go through fieldOffsetOf.
 */
#include "store/record_codec.h"

#include "core/errors/app_exception.h"

#include <flatbuffers/flatbuffers.h>

#include <cstdint>
#include <limits>
#include <map>

namespace quillet {
namespace {

// Property ids start at 1: id 1 is field index 0, whose vtable offset is 4 (two header entries of
// 2 bytes), so id 3 maps to 8.
flatbuffers::voffset_t fieldOffsetOf(int propertyId)
{
    return flatbuffers::FieldIndexToOffset(static_cast<flatbuffers::voffset_t>(propertyId - 1));
}

// Both the type and the value alternative must agree; a type the switch does not list yields
// false, so encodeRecord throws.
bool matchesType(PropertyType type, const RecordValue &value)
{
    switch (type) {
    case PropertyType::Long: return std::holds_alternative<qint64>(value);
    case PropertyType::Double: return std::holds_alternative<double>(value);
    case PropertyType::Bool: return std::holds_alternative<bool>(value);
    case PropertyType::String: return std::holds_alternative<QString>(value);
    case PropertyType::Date: return std::holds_alternative<StoreTime>(value);
    case PropertyType::LongList: return std::holds_alternative<QList<qint64>>(value);
    case PropertyType::StringList: return std::holds_alternative<QStringList>(value);
    }
    return false;
}

flatbuffers::Offset<flatbuffers::String> writeString(flatbuffers::FlatBufferBuilder &builder, const QString &text)
{
    // The UTF-8 bytes are passed with their length, so an embedded NUL does not cut the string
    // short.
    const QByteArray utf8 = text.toUtf8();
    return builder.CreateString(utf8.constData(), static_cast<size_t>(utf8.size()));
}

// The largest date a record can hold: what a time in microseconds (StoreTime) can express.
constexpr int64_t kLargestStoredMilliseconds = std::numeric_limits<int64_t>::max() / 1000;

// Every offset is verified before anything is read through it, and every value is checked to be
// one the writer could have written.
bool verifyField(flatbuffers::Verifier &verifier, const flatbuffers::Table &table, const PropertyDefinition &property)
{
    const flatbuffers::voffset_t field = fieldOffsetOf(property.id);
    switch (property.type) {
    case PropertyType::Long: return table.VerifyField<int64_t>(verifier, field, sizeof(int64_t));
    case PropertyType::Date: {
        if (!table.VerifyField<int64_t>(verifier, field, sizeof(int64_t)))
            return false;
        // An absent date reads as 0 here and passes; a present one must lie within plus or minus
        // kLargestStoredMilliseconds.
        const int64_t milliseconds = table.GetField<int64_t>(field, 0);
        return milliseconds >= -kLargestStoredMilliseconds && milliseconds <= kLargestStoredMilliseconds;
    }
    case PropertyType::Double: return table.VerifyField<double>(verifier, field, sizeof(double));
    // Any byte value is accepted; boolValue reads every nonzero byte as true.
    case PropertyType::Bool: return table.VerifyField<uint8_t>(verifier, field, sizeof(uint8_t));
    case PropertyType::String:
        // VerifyOffset checks the offset itself, VerifyString the length, bounds and terminating
        // NUL; an absent string gives a null pointer, which passes.
        return table.VerifyOffset(verifier, field)
            && verifier.VerifyString(table.GetPointer<const flatbuffers::String *>(field));
    case PropertyType::LongList: {
        if (!table.VerifyOffset(verifier, field))
            return false;
        const auto *list = table.GetPointer<const flatbuffers::Vector<int64_t> *>(field);
        // The elements are read in place, so they must sit on 8-byte boundaries (an empty list's
        // position does not matter: nothing is read).
        return verifier.VerifyVector(list)
            && (!list || list->size() == 0 || reinterpret_cast<uintptr_t>(list->Data()) % alignof(int64_t) == 0);
    }
    case PropertyType::StringList: {
        if (!table.VerifyOffset(verifier, field))
            return false;
        const auto *list = table.GetPointer<const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>> *>(field);
        // VerifyVector checks the list of offsets, VerifyVectorOfStrings each string they point
        // to.
        return verifier.VerifyVector(list) && verifier.VerifyVectorOfStrings(list);
    }
    }
    return false;
}

// Only called on strings the RecordView constructor has already verified.
QString toQString(const flatbuffers::String *text)
{
    return QString::fromUtf8(text->c_str(), static_cast<qsizetype>(text->size()));
}

} // namespace

QByteArray encodeRecord(const EntityDefinition &entity, const RecordFields &fields)
{
    flatbuffers::FlatBufferBuilder builder;
    builder.ForceDefaults(true); // a present 0, false or "" is still written

    // Strings and lists first, so that their offsets are known when the table is built.
    std::map<int, flatbuffers::uoffset_t> offsets;
    // Ordered by property id, so the table's fields are added in ascending id order; if fields
    // repeats an id, the later value replaces the earlier one.
    std::map<int, const RecordValue *> byProperty;
    for (const RecordFields::Field &field : fields.fields()) {
        const PropertyDefinition *property = entity.property(field.propertyId);
        if (!property || !matchesType(property->type, field.value))
            throw DatabaseException(QStringLiteral("%1: value of property %2 does not match the model")
                                        .arg(entity.name)
                                        .arg(field.propertyId));
        byProperty[field.propertyId] = &field.value;
        if (const auto *text = std::get_if<QString>(&field.value)) {
            // Only the raw offset is kept: strings and vectors cannot be created while a table is
            // open, so they are rewrapped after StartTable.
            offsets[field.propertyId] = writeString(builder, *text).o;
        } else if (const auto *longs = std::get_if<QList<qint64>>(&field.value)) {
            // Copied into int64_t storage because CreateVector takes a std::vector of the element
            // type.
            const std::vector<int64_t> values(longs->begin(), longs->end());
            offsets[field.propertyId] = builder.CreateVector(values).o;
        } else if (const auto *texts = std::get_if<QStringList>(&field.value)) {
            std::vector<flatbuffers::Offset<flatbuffers::String>> values;
            for (const QString &text : *texts)
                values.push_back(writeString(builder, text));
            offsets[field.propertyId] = builder.CreateVector(values).o;
        }
    }

    // Without ForceDefaults a 0, 0.0 or false passed to AddElement would be left out, and the
    // getters would report the field as absent.
    const flatbuffers::uoffset_t start = builder.StartTable();
    for (const auto &[propertyId, value] : byProperty) {
        const flatbuffers::voffset_t field = fieldOffsetOf(propertyId);
        if (const auto found = offsets.find(propertyId); found != offsets.end())
            builder.AddOffset(field, flatbuffers::Offset<void>(found->second));
        else if (const auto *number = std::get_if<qint64>(value))
            builder.AddElement<int64_t>(field, *number, 0);
        else if (const auto *real = std::get_if<double>(value))
            builder.AddElement<double>(field, *real, 0.0);
        else if (const auto *flag = std::get_if<bool>(value))
            builder.AddElement<uint8_t>(field, *flag ? 1 : 0, 0);
        else if (const auto *time = std::get_if<StoreTime>(value))
            builder.AddElement<int64_t>(field, storedMilliseconds(*time), 0);
    }
    // Finish puts the root offset at the buffer's front, which RecordView checks with
    // VerifyOffset(0) and follows with GetRoot.
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    // The bytes are copied out because the builder owns its buffer and frees it when it goes out
    // of scope.
    return QByteArray(reinterpret_cast<const char *>(builder.GetBufferPointer()), static_cast<qsizetype>(builder.GetSize()));
}

RecordView::RecordView(const EntityDefinition &entity, const void *data, size_t size)
    : m_entity(entity), m_bytes(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + size)
{
    const auto corrupt = [&] {
        return DatabaseException(QStringLiteral("Corrupt %1 record: not a valid table").arg(entity.name));
    };
    // A buffer shorter than 4 bytes cannot even hold the root offset, so a 3-byte input throws
    // here; the upper bound is the largest buffer FlatBuffers handles.
    if (m_bytes.size() < sizeof(flatbuffers::uoffset_t) || m_bytes.size() >= FLATBUFFERS_MAX_BUFFER_SIZE)
        throw corrupt();
    flatbuffers::Verifier verifier(m_bytes.data(), m_bytes.size());
    // Checks run in order: the root offset, then the table and its vtable, then each property,
    // then EndTable; each later check reads through what an earlier one verified.
    if (!verifier.VerifyOffset(0))
        throw corrupt();
    const flatbuffers::Table &root = *table();
    if (!root.VerifyTableStart(verifier))
        throw corrupt();
    // Only the entity's declared properties are checked, each by its declared type; slots for
    // other ids are not examined.
    for (const PropertyDefinition &property : entity.properties) {
        if (!verifyField(verifier, root, property))
            throw corrupt();
    }
    // EndTable closes the depth count that VerifyTableStart opened.
    if (!verifier.EndTable())
        throw corrupt();
}

const flatbuffers::Table *RecordView::table() const
{
    // The root is found again from m_bytes on each call; nothing is cached.
    return flatbuffers::GetRoot<flatbuffers::Table>(m_bytes.data());
}

uint16_t RecordView::fieldOffset(int propertyId) const
{
    return fieldOffsetOf(propertyId);
}

std::optional<qint64> RecordView::longValue(int propertyId) const
{
    const auto field = fieldOffset(propertyId);
    // CheckField tells an absent field from a stored 0, which the writer always writes explicitly;
    // so a present 0 gives 0 and an absent field gives nullopt.
    if (!table()->CheckField(field))
        return std::nullopt;
    return table()->GetField<int64_t>(field, 0);
}

std::optional<double> RecordView::doubleValue(int propertyId) const
{
    const auto field = fieldOffset(propertyId);
    if (!table()->CheckField(field))
        return std::nullopt;
    return table()->GetField<double>(field, 0.0);
}

std::optional<bool> RecordView::boolValue(int propertyId) const
{
    const auto field = fieldOffset(propertyId);
    if (!table()->CheckField(field))
        return std::nullopt;
    return table()->GetField<uint8_t>(field, 0) != 0;
}

std::optional<QString> RecordView::stringValue(int propertyId) const
{
    // An absent field gives a null pointer and so nullopt; a stored empty string gives an empty
    // QString.
    const auto *text = table()->GetPointer<const flatbuffers::String *>(fieldOffset(propertyId));
    if (!text)
        return std::nullopt;
    return toQString(text);
}

std::optional<QDateTime> RecordView::dateValue(int propertyId) const
{
    // A date uses the same int64 slot and presence rule as a long.
    const std::optional<qint64> milliseconds = longValue(propertyId);
    if (!milliseconds)
        return std::nullopt;
    return fromStoredMilliseconds(*milliseconds);
}

std::optional<QList<qint64>> RecordView::longListValue(int propertyId) const
{
    const auto *values = table()->GetPointer<const flatbuffers::Vector<int64_t> *>(fieldOffset(propertyId));
    if (!values)
        return std::nullopt;
    // Elements are read in place; verifyField checked they lie on 8-byte boundaries.
    return QList<qint64>(values->begin(), values->end());
}

std::optional<QStringList> RecordView::stringListValue(int propertyId) const
{
    const auto *values = table()->GetPointer<const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>> *>(
        fieldOffset(propertyId));
    if (!values)
        return std::nullopt;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(values->size()));
    // Every element was verified by VerifyVectorOfStrings, so none is dereferenced unchecked.
    for (const flatbuffers::String *text : *values)
        texts << toQString(text);
    return texts;
}

} // namespace quillet
