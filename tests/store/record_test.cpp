/*
 * These tests check the store's record format directly: records are encoded with encodeRecord or
 * an entity binding and read back through RawRecord with FlatBuffers alone, apart from the store's
 * own reader. That pins the layout rules: property n sits in field n-1, dates are stored as
 * milliseconds rounded down, present zeros and empty strings are written and absent optionals are
 * not. Round trips through openStore and box put/get show that absent, zero and empty values stay
 * distinct. ScopedClock fixes "now" for construction defaults and for reading records with missing
 * dates. Hand-built or FlatBufferBuilder buffers check that RecordView refuses damaged records
 * when it is constructed.
 */
#include "core/utils/clock.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "store/record_codec.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <chrono>

using namespace quillet;
using namespace std::chrono_literals;

namespace {

// Searches the entities in order and throws for an unknown name, so a misspelt entity fails the
// test instead of giving a bad reference.
const EntityDefinition &entityNamed(const QString &name)
{
    for (const EntityDefinition &entity : getStoreModel().entities) {
        if (entity.name == name)
            return entity;
    }
    throw std::runtime_error("no such entity");
}

// Reads a record's fields with FlatBuffers alone, independent of the store's own reader.
struct RawRecord
{
    // Owns its bytes; table() finds the root again on each call.
    explicit RawRecord(QByteArray bytes) : bytes(std::move(bytes)) {}
    const flatbuffers::Table *table() const
    {
        // GetRoot reads the first 32-bit value as the offset to the table, without verifying it,
        // so this only suits well-formed records.
        return flatbuffers::GetRoot<flatbuffers::Table>(reinterpret_cast<const uint8_t *>(bytes.constData()));
    }
    // Property ids start at 1 and FlatBuffers field indexes at 0. FieldIndexToOffset(i) is 4 +
    // 2*i, so property 7 gives index 6 and vtable slot 16.
    static flatbuffers::voffset_t field(int propertyId) { return flatbuffers::FieldIndexToOffset(propertyId - 1); }
    // True only when the vtable slot is non-zero, that is, when the field was written.
    bool has(int propertyId) const { return table()->CheckField(field(propertyId)); }
    // 99 is returned for an absent field, so a missing field cannot pass for a written 0.
    int64_t int64(int propertyId) const { return table()->GetField<int64_t>(field(propertyId), 99); }
    std::string text(int propertyId) const
    {
        // GetPointer yields null for an absent field, so this is used only on fields known to be
        // present.
        return table()->GetPointer<const flatbuffers::String *>(field(propertyId))->str();
    }

    QByteArray bytes;
};

template <typename T>
QByteArray encode(const T &object)
{
    const auto *binding = getStoreModel().binding<T>();
    return encodeRecord(*getStoreModel().entity(binding->entityId), binding->write(object));
}

} // namespace

TEST(StoreRecordTest, DatesRoundTowardNegativeInfinity)
{
    struct Case
    {
        StoreTime time;
        qint64 milliseconds;
    };
    // Floor, not truncation: -1 us becomes -1 ms and not 0, -1000 us is exactly -1, -1001 us
    // reaches -2, and 999 us stays 0.
    const Case cases[] = {
        {StoreTime(-1us), -1},
        {StoreTime(999us), 0},
        {StoreTime(-1000us), -1},
        {StoreTime(-1001us), -2},
        {StoreTime(1'700'000'000'123'456us), 1'700'000'000'123},
    };
    const EntityDefinition &entity = entityNamed(QStringLiteral("UserModel"));
    for (const Case &c : cases) {
        RecordFields fields;
        // Property 1 is the id, so each record has an id besides the date.
        fields.setLong(1, 1);
        // Property 7 of UserModel holds the date under test.
        fields.setDate(7, c.time);
        const RawRecord raw(encodeRecord(entity, fields));
        EXPECT_EQ(raw.int64(7), c.milliseconds) << c.time.time_since_epoch().count();
    }
}

TEST(StoreRecordTest, LayoutPutsPropertyNInFieldNMinusOneAndWritesPresentZeros)
{
    const QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(1'234'567);
    // In order, the arguments fill property 2 (empty string), property 3 (colour 0) and property 4
    // (0xFFFFFFFF). Both dates go to property 11, and activeWordColor stays absent in property 13.
    VideoEditorStateModel state(QString(), 0, 0xFFFFFFFFLL, 0.0, QString(), 0.0, 0, QStringLiteral("[]"),
                                QStringLiteral("[]"), createdAt, createdAt, std::nullopt);
    state.id = 7;
    const RawRecord raw(encode(state));
    EXPECT_EQ(raw.int64(1), 7);
    EXPECT_TRUE(raw.has(2)) << "an empty string is present, so it is written";
    EXPECT_EQ(raw.text(2), "");
    EXPECT_TRUE(raw.has(3)) << "colour 0 is written";
    EXPECT_EQ(raw.int64(3), 0);
    EXPECT_EQ(raw.int64(4), 4294967295) << "ARGB colours are unsigned 32-bit values";
    EXPECT_EQ(raw.int64(11), 1'234'567);
    EXPECT_FALSE(raw.has(13)) << "an absent value is not written";

    // Setting the optional to 0 makes it present, so field 13 is written even though its value is
    // zero.
    state.activeWordColor = 0;
    EXPECT_TRUE(RawRecord(encode(state)).has(13));
}

TEST(StoreRecordTest, EntitiesReadBackThroughTheStore)
{
    QTemporaryDir dir;
    // Opens a real store in a temporary folder, so the values below go through put and get.
    auto store = openStore(dir.path());
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);

    // bare leaves every optional absent, while full sets the same ones to zero or empty; reading
    // back must tell the two apart.
    MediaModel bare(QStringLiteral("t"), QStringLiteral("video"), std::nullopt, std::nullopt, std::nullopt,
                    std::nullopt, when, when);
    MediaModel full(QStringLiteral("عنوان"), QStringLiteral("video"), 0, QStringLiteral("/a/b.mov"), 0,
                    QStringLiteral(""), when, when);
    full.frameRate = 29.97;
    // The lists hold a negative id, a null string and non-ASCII text, to check that each survives
    // the round trip.
    full.fileIds = {1, -2, 3};
    full.tags = {QStringLiteral("a"), QString(), QStringLiteral("ب")};
    full.isFavorite = true;
    full.trackingKey = QString();
    auto media = store->box<MediaModel>();
    media.put(bare);
    media.put(full);

    // put gave each object its id. get returns an optional, which is dereferenced because the
    // record must exist.
    const MediaModel bareBack = *media.get(bare.id);
    EXPECT_FALSE(bareBack.trackingKey.has_value());
    EXPECT_FALSE(bareBack.duration.has_value());
    EXPECT_TRUE(bareBack.fileIds.isEmpty());
    EXPECT_TRUE(bareBack.tags.isEmpty());
    EXPECT_FALSE(bareBack.isFavorite);
    EXPECT_FALSE(bareBack.isArchived);
    EXPECT_EQ(bareBack.createdAt, when);
    // The date comes back as the same instant, expressed in local time.
    EXPECT_EQ(bareBack.createdAt.timeSpec(), Qt::LocalTime);

    const MediaModel fullBack = *media.get(full.id);
    EXPECT_EQ(fullBack.title, QStringLiteral("عنوان"));
    EXPECT_EQ(fullBack.duration, 0);
    EXPECT_EQ(fullBack.size, 0);
    // QString compares null and empty as equal, so this holds for either form.
    EXPECT_EQ(fullBack.format, QString());
    EXPECT_EQ(fullBack.frameRate, 29.97);
    EXPECT_EQ(fullBack.fileIds, (QList<qint64>{1, -2, 3}));
    EXPECT_EQ(fullBack.tags, full.tags);
    EXPECT_TRUE(fullBack.isFavorite);
    EXPECT_EQ(fullBack.trackingKey, QString()) << "present but empty stays present";

    auto states = store->box<VideoEditorStateModel>();
    // withoutColour leaves activeWordColor absent and withZero sets it to 0; after reading back,
    // absent must stay absent and zero stay zero.
    VideoEditorStateModel withoutColour(QStringLiteral("v"), 0xFF112233LL, 0, 48.5, QStringLiteral("Kalameh"), 0.8, 3,
                                        QStringLiteral("[1]"), QStringLiteral("[]"));
    VideoEditorStateModel withZero = withoutColour;
    withZero.activeWordColor = 0;
    states.put(withoutColour);
    states.put(withZero);
    EXPECT_FALSE(states.get(withoutColour.id)->activeWordColor.has_value());
    EXPECT_EQ(states.get(withZero.id)->activeWordColor, 0);
    EXPECT_EQ(states.get(withZero.id)->textColor, 0xFF112233LL);
    EXPECT_EQ(states.get(withZero.id)->fontFamily, QStringLiteral("Kalameh"));

    auto requests = store->box<CaptionRequestModel>();
    // updatedAt and error are never set, so they must read back absent, while the
    // construction-time localCreatedAt is kept.
    CaptionRequestModel request(QStringLiteral("r1"), QStringLiteral("completed"));
    request.createdAt = when;
    request.generatedCaptionSentencedJson = QStringLiteral("[{\"start\":0.0}]");
    requests.put(request);
    const CaptionRequestModel requestBack = *requests.get(request.id);
    EXPECT_EQ(requestBack.createdAt, when);
    EXPECT_FALSE(requestBack.updatedAt.has_value());
    EXPECT_FALSE(requestBack.error.has_value());
    EXPECT_EQ(requestBack.localCreatedAt, request.localCreatedAt);
    EXPECT_EQ(requestBack.generatedCaptionSentencedJson, request.generatedCaptionSentencedJson);

    auto files = store->box<FileModel>();
    // A default FileModel with mediaId 0 and existsLocally set; the unset userId must stay absent.
    FileModel file;
    file.existsLocally = true;
    file.mediaId = 0;
    files.put(file);
    EXPECT_TRUE(files.get(file.id)->existsLocally);
    EXPECT_EQ(files.get(file.id)->mediaId, 0);
    EXPECT_FALSE(files.get(file.id)->userId.has_value());
}

TEST(StoreRecordTest, MissingDatesReadAsTheTimeOfReading)
{
    // A record holding only the id: required dates take "now" at reading, as the constructors do.
    const EntityDefinition &entity = entityNamed(QStringLiteral("CaptionRequestModel"));
    RecordFields fields;
    // Only property 1, the id, is set; every other field is missing from the record.
    fields.setLong(1, 3);
    const QByteArray bytes = encodeRecord(entity, fields);
    const QDateTime readingTime = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000);
    // The clock is replaced before reading, so the missing required dates take 1'800'000'000'000
    // ms.
    ScopedClock clock([&] { return readingTime; });
    const CaptionRequestModel read =
        getStoreModel().binding<CaptionRequestModel>()->read(RecordView(entity, bytes.constData(), size_t(bytes.size())));
    EXPECT_EQ(read.id, 3);
    // A missing status reads as an empty string, and a missing requestId reads as absent.
    EXPECT_EQ(read.status, QString());
    EXPECT_FALSE(read.requestId.has_value());
    EXPECT_EQ(read.localCreatedAt, readingTime);
    EXPECT_EQ(read.localUpdatedAt, readingTime);
}

TEST(StoreRecordTest, ConstructionDefaults)
{
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1'000'000);
    // The lambda returns the current value of now by reference, so advancing now later moves the
    // clock.
    ScopedClock clock([&] { return now; });
    CaptionRequestModel request(QStringLiteral("r"), QStringLiteral("pending"));
    EXPECT_EQ(request.id, 0);
    EXPECT_EQ(request.localCreatedAt, now);
    EXPECT_EQ(request.localUpdatedAt, now);
    // Five seconds on, touch moves only localUpdatedAt, which therefore stays at or after
    // localCreatedAt.
    now = now.addSecs(5);
    request.touch();
    EXPECT_EQ(request.localUpdatedAt, now);
    EXPECT_GE(request.localUpdatedAt, request.localCreatedAt);

    VideoEditorStateModel state(QStringLiteral("v"), 0, 0, 48, QString(), 0.5, 3, QString(), QString());
    // Both dates are taken from the same fixed clock, so they are equal.
    EXPECT_EQ(state.createdAt, state.updatedAt);
    MediaModel media(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // media is built after the clock moved, so both its dates take 1'005'000 ms.
    EXPECT_EQ(media.createdAt, now);
    EXPECT_EQ(media.recordedAt, now);
}

namespace {

// A hand-made record of MediaModel: the root offset, one vtable at byte 4, the table after it and
// whatever follows. Offsets within the table are given per field; the rest of the layout is raw.
QByteArray handMadeRecord(int fieldCount, std::vector<std::pair<int, uint16_t>> fieldOffsets, uint16_t tableSize,
                          const QByteArray &tableBody, const QByteArray &tail = {})
{
    // The vtable holds its own size, the table size, then 2 bytes per field; 15 fields give 4 + 30
    // = 34 bytes.
    const uint16_t vtableSize = static_cast<uint16_t>(4 + 2 * fieldCount);
    QByteArray vtable(vtableSize, '\0');
    // Writes 16 bits little-endian: the low byte first.
    const auto put16 = [](QByteArray &bytes, int at, uint16_t value) {
        bytes[at] = static_cast<char>(value & 0xff);
        bytes[at + 1] = static_cast<char>(value >> 8);
    };
    put16(vtable, 0, vtableSize);
    put16(vtable, 2, tableSize);
    // Field f's slot is at 4 + 2f. Fields that are not listed keep 0, which means absent.
    for (const auto &[field, offset] : fieldOffsets)
        put16(vtable, 4 + 2 * field, offset);
    const auto put32 = [](uint32_t value) {
        return QByteArray(reinterpret_cast<const char *>(&value), 4); // little-endian machines only
    };
    // A placeholder root offset comes first, then the vtable at byte 4. Padding to 4 bytes then
    // places the table; with 15 fields, 4 + 34 = 38 pads to 40.
    QByteArray bytes = put32(0) + vtable;
    while (bytes.size() % 4)
        bytes.append('\0');
    const uint32_t table = static_cast<uint32_t>(bytes.size());
    // The root offset now names the table's position, for example 40.
    bytes.replace(0, 4, put32(table));
    bytes += put32(table - 4); // the table's offset back to its vtable
    // Field offsets count from the table's start, so offset 4 is the first byte of tableBody, just
    // after the 4-byte back offset.
    bytes += tableBody;
    bytes += tail;
    return bytes;
}

} // namespace

TEST(StoreRecordTest, DamagedRecordsAreRefusedBeforeAnythingIsReadFromThem)
{
    // Every case must throw DatabaseException from the RecordView constructor itself, before any
    // field is read.
    const EntityDefinition &media = entityNamed(QStringLiteral("MediaModel"));

    flatbuffers::FlatBufferBuilder farDate;
    const auto start = farDate.StartTable();
    // Index 18 holds createdAt. The value 2^56 is non-zero, so it differs from the default 0 and
    // is written.
    farDate.AddElement<int64_t>(flatbuffers::FieldIndexToOffset(18), int64_t(1) << 56, 0); // createdAt
    farDate.Finish(flatbuffers::Offset<flatbuffers::Table>(farDate.EndTable(start)));

    // fileIds (field 14) pointing to two 64-bit numbers that start 4 bytes off an 8-byte boundary.
    QByteArray misaligned = handMadeRecord(15, {{14, 4}}, 8, QByteArray());
    // (44 + 4 + 7) / 8 * 8 = 48: the first 8-byte boundary after the 4-byte offset that follows.
    const uint32_t vectorAt = static_cast<uint32_t>((misaligned.size() + 4 + 7) / 8 * 8);
    // The offset is relative to its own position: 48 - 44 = 4.
    const uint32_t relative = vectorAt - static_cast<uint32_t>(misaligned.size());
    misaligned += QByteArray(reinterpret_cast<const char *>(&relative), 4);
    // Pads up to vectorAt; here the record already ends at 48, so nothing is added.
    misaligned += QByteArray(static_cast<qsizetype>(vectorAt) - misaligned.size(), '\0');
    const uint32_t count = 2;
    // The count sits at 48 and the two elements start at 52, which is 4 past an 8-byte boundary.
    misaligned += QByteArray(reinterpret_cast<const char *>(&count), 4) + QByteArray(16, '\1');
    ASSERT_EQ(vectorAt % 8, 0u) << "the elements then start at 4 modulo 8";

    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"date beyond what a time can hold",
         QByteArray(reinterpret_cast<const char *>(farDate.GetBufferPointer()), static_cast<qsizetype>(farDate.GetSize()))},
        {"64-bit list off its alignment", misaligned},
        {"tags field placed past the end", handMadeRecord(18, {{17, 400}}, 4, QByteArray())},
        {"tags offset pointing past the end", handMadeRecord(18, {{17, 4}}, 8, QByteArray("\xf0\xff\x00\x00", 4))},
    };
    for (const auto &c : cases)
        EXPECT_THROW(RecordView(media, c.bytes.constData(), static_cast<size_t>(c.bytes.size())), DatabaseException)
            << c.what;
}
