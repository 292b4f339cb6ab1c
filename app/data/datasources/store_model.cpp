/*
 * Describes the store's five record types and how each C++ model maps onto them. defineEntities
 * lists every entity with its property ids, types, whether a value may be absent, uids and
 * indexes. The bind functions then give each model a write lambda that puts its fields under those
 * same property ids, and a read lambda that rebuilds the model from a record. buildStoreModel runs
 * both steps once, and getStoreModel hands the result to every store that is opened. A property id
 * used in a write or read has to match the one declared for that entity, or a value lands in the
 * wrong field.
 */
#include "data/datasources/store_model.h"

namespace quillet {
namespace {

// Fills a PropertyDefinition in its field order: id, name, type, whether the value may be absent,
// uid, then the index kind, index id and index uid. Unindexed properties take the defaults None, 0
// and 0, so only indexed ones pass the last three.
PropertyDefinition property(int id, const char *name, PropertyType type, bool mayBeAbsent, quint64 uid,
                            IndexKind index = IndexKind::None, int indexId = 0, quint64 indexUid = 0)
{
    return PropertyDefinition{id, QString::fromLatin1(name), type, mayBeAbsent, uid, index, indexId, indexUid};
}

// Declares the entities in id order, 1 to 5. Property ids inside each entity start at 1 with the
// id field. Index ids run on across entities without gaps, from 1 in CaptionRequestModel to 25 in
// VideoEditorStateModel.
void defineEntities(StoreModelDefinition &model)
{
    {
        // Entity 1. The fourth value, 15, equals the highest property id declared below; each
        // other entity keeps the same match (17, 24, 7 and 13).
        EntityDefinition e{1, QStringLiteral("CaptionRequestModel"), 0x670072b9178f3196ULL, 15, {}};
        e.properties.push_back(property(1, "id", PropertyType::Long, false, 0x494078b0579783c2ULL));
        // requestId, trackingKey and status get the hashed indexes 1 to 3, and localCreatedAt gets
        // index 4 of kind Value. Throughout the model, indexed strings use Hashed, while indexed
        // dates, numbers and booleans use Value.
        e.properties.push_back(property(2, "requestId", PropertyType::String, true, 0x44dc841fe1a96f46ULL, IndexKind::Hashed, 1, 0x551ed3063d12bb74ULL));
        e.properties.push_back(property(3, "trackingKey", PropertyType::String, true, 0x74313625f58e207aULL, IndexKind::Hashed, 2, 0x4a6b550faf73bb3fULL));
        // status is declared as never absent; its read below goes through stringOrEmpty, while the
        // strings that may be absent use stringValue.
        e.properties.push_back(property(4, "status", PropertyType::String, false, 0x6878a3a04ca21aeaULL, IndexKind::Hashed, 3, 0x47cf73ef8df85ba8ULL));
        e.properties.push_back(property(5, "localVideoFilePath", PropertyType::String, true, 0x4636a115a6cdc727ULL));
        e.properties.push_back(property(6, "mediaKey", PropertyType::String, true, 0x757e2d02066f687fULL));
        e.properties.push_back(property(7, "provider", PropertyType::String, true, 0x4e98c9011e1f3ebbULL));
        e.properties.push_back(property(8, "originalFilename", PropertyType::String, true, 0x4ee001209d25e5e4ULL));
        e.properties.push_back(property(9, "error", PropertyType::String, true, 0x75f5f2a8b92d3b7eULL));
        e.properties.push_back(property(10, "createdAt", PropertyType::Date, true, 0x4441cbdd926a6318ULL));
        e.properties.push_back(property(11, "updatedAt", PropertyType::Date, true, 0x74148f47847fe74cULL));
        e.properties.push_back(property(12, "localCreatedAt", PropertyType::Date, false, 0x63a415292f29dc69ULL, IndexKind::Value, 4, 0x55cabb9c10e54e8fULL));
        e.properties.push_back(property(13, "localUpdatedAt", PropertyType::Date, false, 0x57eee4851b0f5d2dULL));
        e.properties.push_back(property(14, "generatedCaptionJson", PropertyType::String, true, 0x561ebab507d48781ULL));
        e.properties.push_back(property(15, "generatedCaptionSentencedJson", PropertyType::String, true, 0x706abfe3c8e89bd9ULL));
        model.entities.push_back(std::move(e));
    }
    {
        // Entity 2 has hashed indexes 5 to 8 on fileName, filePath, hash and fileType, and value
        // indexes 9 to 12 on mediaId, userId, createdAt and isSynced.
        EntityDefinition e{2, QStringLiteral("FileModel"), 0x42e0c046fc14d10bULL, 17, {}};
        e.properties.push_back(property(1, "id", PropertyType::Long, false, 0x50775819cd7428e8ULL));
        e.properties.push_back(property(2, "fileName", PropertyType::String, true, 0x60f24f9a0fd09a3dULL, IndexKind::Hashed, 5, 0x794a7488f989c1b1ULL));
        e.properties.push_back(property(3, "filePath", PropertyType::String, true, 0x54de7c99374b28acULL, IndexKind::Hashed, 6, 0x48b6bc613301545bULL));
        e.properties.push_back(property(4, "fullPath", PropertyType::String, true, 0x4e1ffe24a2c2c265ULL));
        e.properties.push_back(property(5, "extension", PropertyType::String, true, 0x79fd30875066c956ULL));
        e.properties.push_back(property(6, "mimeType", PropertyType::String, true, 0x588a019ae5494a70ULL));
        e.properties.push_back(property(7, "size", PropertyType::Long, true, 0x5e0268229cb8ee2cULL));
        e.properties.push_back(property(8, "hash", PropertyType::String, true, 0x6ed1b4c4370ce72eULL, IndexKind::Hashed, 7, 0x6b67c3092f81308eULL));
        e.properties.push_back(property(9, "fileType", PropertyType::String, true, 0x65945a0ea5c391acULL, IndexKind::Hashed, 8, 0x74d7f2a70dcb0703ULL));
        e.properties.push_back(property(10, "mediaId", PropertyType::Long, true, 0x7aa723ea4dccc5ebULL, IndexKind::Value, 9, 0x706ad0bfde3ba3b4ULL));
        e.properties.push_back(property(11, "userId", PropertyType::Long, true, 0x5664678b352925e9ULL, IndexKind::Value, 10, 0x4e025275b01f7ae1ULL));
        e.properties.push_back(property(12, "metadata", PropertyType::String, true, 0x4f68ca2b5615db62ULL));
        e.properties.push_back(property(13, "createdAt", PropertyType::Date, false, 0x562eda1d2c745353ULL, IndexKind::Value, 11, 0x5cff585a334563bcULL));
        e.properties.push_back(property(14, "updatedAt", PropertyType::Date, false, 0x411f0baab3a0362cULL));
        e.properties.push_back(property(15, "lastAccessedAt", PropertyType::Date, false, 0x5b349019675f2b3eULL));
        e.properties.push_back(property(16, "existsLocally", PropertyType::Bool, false, 0x65437cc3c28dcee3ULL));
        e.properties.push_back(property(17, "isSynced", PropertyType::Bool, false, 0x455e1f051fd53c47ULL, IndexKind::Value, 12, 0x5e11a87c4319d2bbULL));
        model.entities.push_back(std::move(e));
    }
    {
        // Entity 3 carries indexes 13 to 20. fileIds and tags are the only list-typed properties
        // in the whole model, as LongList and StringList.
        EntityDefinition e{3, QStringLiteral("MediaModel"), 0x78e9e05c240b1334ULL, 24, {}};
        e.properties.push_back(property(1, "id", PropertyType::Long, false, 0x6ccaf21a5c183d8cULL));
        e.properties.push_back(property(2, "title", PropertyType::String, true, 0x5e7fd9959ca2af3cULL, IndexKind::Hashed, 13, 0x4768af36a0dc68c9ULL));
        e.properties.push_back(property(3, "description", PropertyType::String, true, 0x5a691e4fa31941e0ULL));
        e.properties.push_back(property(4, "mediaType", PropertyType::String, true, 0x58895754b8997c13ULL, IndexKind::Hashed, 14, 0x7e5d60e2897cb9ecULL));
        e.properties.push_back(property(5, "duration", PropertyType::Long, true, 0x564ee2df56e0254eULL));
        e.properties.push_back(property(6, "width", PropertyType::Long, true, 0x53678ab35cc93d38ULL));
        e.properties.push_back(property(7, "height", PropertyType::Long, true, 0x577d8204173171fbULL));
        e.properties.push_back(property(8, "filePath", PropertyType::String, true, 0x41410c6f01ef287dULL, IndexKind::Hashed, 15, 0x6ea40dce53090c42ULL));
        e.properties.push_back(property(9, "thumbnailBase64", PropertyType::String, true, 0x61c3e633a7b95e9fULL));
        e.properties.push_back(property(10, "size", PropertyType::Long, true, 0x5169ad5d97221e9eULL));
        e.properties.push_back(property(11, "format", PropertyType::String, true, 0x732334e14301c2cbULL));
        e.properties.push_back(property(12, "bitrate", PropertyType::Long, true, 0x66a1f9d43aab5ba4ULL));
        e.properties.push_back(property(13, "frameRate", PropertyType::Double, true, 0x5f7bbea1beb99c00ULL));
        e.properties.push_back(property(14, "sampleRate", PropertyType::Long, true, 0x5e963442961e08dbULL));
        e.properties.push_back(property(15, "fileIds", PropertyType::LongList, true, 0x5137b2baca16c5efULL));
        e.properties.push_back(property(16, "userId", PropertyType::Long, true, 0x6d59f867173280baULL, IndexKind::Value, 16, 0x772793ddee60b0dcULL));
        e.properties.push_back(property(17, "metadata", PropertyType::String, true, 0x4da88d05a429ebf8ULL));
        e.properties.push_back(property(18, "tags", PropertyType::StringList, true, 0x608a5771429fa86eULL));
        e.properties.push_back(property(19, "createdAt", PropertyType::Date, false, 0x6b30caf69bee7f79ULL, IndexKind::Value, 17, 0x7324bb3041386981ULL));
        e.properties.push_back(property(20, "updatedAt", PropertyType::Date, false, 0x5c134e51d7d57106ULL));
        e.properties.push_back(property(21, "recordedAt", PropertyType::Date, false, 0x4f65784eed219486ULL));
        e.properties.push_back(property(22, "isFavorite", PropertyType::Bool, false, 0x74d61e21ca3b5de4ULL, IndexKind::Value, 18, 0x5640cebbb5542594ULL));
        e.properties.push_back(property(23, "isArchived", PropertyType::Bool, false, 0x4e1c4ede79670117ULL, IndexKind::Value, 19, 0x76f6418476e46599ULL));
        e.properties.push_back(property(24, "trackingKey", PropertyType::String, true, 0x45a6dedc3d8e43adULL, IndexKind::Hashed, 20, 0x758425ac4b61b561ULL));
        model.entities.push_back(std::move(e));
    }
    {
        // Entity 4 holds the only unique index in the model: phoneNumber, index 21, of kind
        // UniqueHashed.
        EntityDefinition e{4, QStringLiteral("UserModel"), 0x5ea17e1e4d6e43afULL, 7, {}};
        e.properties.push_back(property(1, "id", PropertyType::Long, false, 0x5420e6d8629e056fULL));
        e.properties.push_back(property(2, "phoneNumber", PropertyType::String, true, 0x54b68835fc1bac11ULL, IndexKind::UniqueHashed, 21, 0x6630d40e46c7d7c3ULL));
        e.properties.push_back(property(3, "displayName", PropertyType::String, true, 0x73db599974807d38ULL));
        e.properties.push_back(property(4, "metadata", PropertyType::String, true, 0x4c03c24e7135f046ULL));
        e.properties.push_back(property(5, "createdAt", PropertyType::Date, false, 0x4d83253f933f22e5ULL, IndexKind::Value, 22, 0x663a6bcf45ea2638ULL));
        e.properties.push_back(property(6, "updatedAt", PropertyType::Date, false, 0x6d51457c9cb6461eULL));
        e.properties.push_back(property(7, "lastLoginAt", PropertyType::Date, true, 0x78a5ed2e4dbe78cbULL));
        model.entities.push_back(std::move(e));
    }
    {
        // Entity 5 takes indexes 23 to 25. Its only property that may be absent is
        // activeWordColor, property 13.
        EntityDefinition e{5, QStringLiteral("VideoEditorStateModel"), 0x6ebe087341a5172bULL, 13, {}};
        e.properties.push_back(property(1, "id", PropertyType::Long, false, 0x701eaf6698fed94fULL));
        e.properties.push_back(property(2, "videoIdentifier", PropertyType::String, false, 0x7583626c6f302d06ULL, IndexKind::Hashed, 23, 0x4fb17085e1e6c5adULL));
        // The colours are stored as Long, and fontSize and verticalPosition as Double; the write
        // below matches these with setLong and setDouble.
        e.properties.push_back(property(3, "textColor", PropertyType::Long, false, 0x6cbc565957669894ULL));
        e.properties.push_back(property(4, "backgroundColor", PropertyType::Long, false, 0x76a0c53042ee1805ULL));
        e.properties.push_back(property(5, "fontSize", PropertyType::Double, false, 0x4576efa72943e7f4ULL));
        e.properties.push_back(property(6, "fontFamily", PropertyType::String, false, 0x5f3316142b0aae29ULL));
        e.properties.push_back(property(7, "verticalPosition", PropertyType::Double, false, 0x5986583530a94eb7ULL));
        e.properties.push_back(property(8, "wordsPerSegment", PropertyType::Long, false, 0x430117bd89e4254dULL));
        e.properties.push_back(property(9, "hiddenSegmentIndicesJson", PropertyType::String, false, 0x577ed180ade4a477ULL));
        e.properties.push_back(property(10, "captionSegmentsJson", PropertyType::String, false, 0x7f7b553dac6a2434ULL));
        e.properties.push_back(property(11, "createdAt", PropertyType::Date, false, 0x7f58803ebb22ead6ULL, IndexKind::Value, 24, 0x5f992377cc59b5ecULL));
        e.properties.push_back(property(12, "updatedAt", PropertyType::Date, false, 0x5d826dfd3fc3242dULL, IndexKind::Value, 25, 0x4370b5de8ee0b043ULL));
        e.properties.push_back(property(13, "activeWordColor", PropertyType::Long, true, 0x7db7547536851e80ULL));
        model.entities.push_back(std::move(e));
    }
    // These equal the highest entity id (5) and the highest index id (25) used above. No relation
    // is declared, so the relation counter is 0.
    model.lastEntityId = 5;
    model.lastIndexId = 25;
    model.lastRelationId = 0;
}

// The part shared by every binding. entityId ties the type to the definition with that id, and
// getId and setId read and write the object's id member, so every bound type needs an id member
// that a qint64 can be assigned to.
template <typename T>
std::shared_ptr<EntityBinding<T>> makeBinding(int entityId)
{
    auto binding = std::make_shared<EntityBinding<T>>();
    binding->entityId = entityId;
    binding->getId = [](const T &object) { return object.id; };
    binding->setId = [](T &object, qint64 id) { object.id = id; };
    return binding;
}

// Binding for entity 1. write fills one RecordFields with every property, 1 to 15, keyed by the
// ids declared in defineEntities.
void bindCaptionRequestModel(StoreModelDefinition &model)
{
    auto binding = makeBinding<CaptionRequestModel>(1);
    binding->write = [](const CaptionRequestModel &o) {
        RecordFields f;
        f.setLong(1, o.id);
        f.setString(2, o.requestId);
        f.setString(3, o.trackingKey);
        f.setString(4, o.status);
        f.setString(5, o.localVideoFilePath);
        f.setString(6, o.mediaKey);
        f.setString(7, o.provider);
        f.setString(8, o.originalFilename);
        f.setString(9, o.error);
        f.setDate(10, o.createdAt);
        f.setDate(11, o.updatedAt);
        f.setDate(12, o.localCreatedAt);
        f.setDate(13, o.localUpdatedAt);
        f.setString(14, o.generatedCaptionJson);
        f.setString(15, o.generatedCaptionSentencedJson);
        return f;
    };
    binding->read = [](const RecordView &r) {
        // The object is built through a two-argument constructor from requestId (property 2) and
        // status (property 4); the remaining fields are assigned afterwards.
        CaptionRequestModel o(r.stringValue(2), r.stringOrEmpty(4));
        o.id = r.longOrZero(1);
        o.trackingKey = r.stringValue(3);
        o.localVideoFilePath = r.stringValue(5);
        o.mediaKey = r.stringValue(6);
        o.provider = r.stringValue(7);
        o.originalFilename = r.stringValue(8);
        o.error = r.stringValue(9);
        o.createdAt = r.dateValue(10);
        o.updatedAt = r.dateValue(11);
        // When the record has no date here, localCreatedAt and localUpdatedAt keep whatever the
        // constructor put there, whereas createdAt and updatedAt take dateValue's result
        // unchanged.
        o.localCreatedAt = r.dateValue(12).value_or(o.localCreatedAt);
        o.localUpdatedAt = r.dateValue(13).value_or(o.localUpdatedAt);
        o.generatedCaptionJson = r.stringValue(14);
        o.generatedCaptionSentencedJson = r.stringValue(15);
        return o;
    };
    model.bind(std::move(binding));
}

// Binding for entity 2, writing properties 1 to 17 in declaration order.
void bindFileModel(StoreModelDefinition &model)
{
    auto binding = makeBinding<FileModel>(2);
    binding->write = [](const FileModel &o) {
        RecordFields f;
        f.setLong(1, o.id);
        f.setString(2, o.fileName);
        f.setString(3, o.filePath);
        f.setString(4, o.fullPath);
        f.setString(5, o.extension);
        f.setString(6, o.mimeType);
        f.setLong(7, o.size);
        f.setString(8, o.hash);
        f.setString(9, o.fileType);
        f.setLong(10, o.mediaId);
        f.setLong(11, o.userId);
        f.setString(12, o.metadata);
        f.setDate(13, o.createdAt);
        f.setDate(14, o.updatedAt);
        f.setDate(15, o.lastAccessedAt);
        f.setBool(16, o.existsLocally);
        f.setBool(17, o.isSynced);
        return f;
    };
    binding->read = [](const RecordView &r) {
        // The object is default-constructed and each field is assigned. The three dates keep their
        // default values when the record lacks them, and the two flags go through boolOrFalse.
        FileModel o;
        o.id = r.longOrZero(1);
        o.fileName = r.stringValue(2);
        o.filePath = r.stringValue(3);
        o.fullPath = r.stringValue(4);
        o.extension = r.stringValue(5);
        o.mimeType = r.stringValue(6);
        // size, mediaId and userId are assigned from longValue directly, unlike id, which uses
        // longOrZero.
        o.size = r.longValue(7);
        o.hash = r.stringValue(8);
        o.fileType = r.stringValue(9);
        o.mediaId = r.longValue(10);
        o.userId = r.longValue(11);
        o.metadata = r.stringValue(12);
        o.createdAt = r.dateValue(13).value_or(o.createdAt);
        o.updatedAt = r.dateValue(14).value_or(o.updatedAt);
        o.lastAccessedAt = r.dateValue(15).value_or(o.lastAccessedAt);
        o.existsLocally = r.boolOrFalse(16);
        o.isSynced = r.boolOrFalse(17);
        return o;
    };
    model.bind(std::move(binding));
}

// Binding for entity 3, properties 1 to 24. frameRate is the one Double, and fileIds and tags use
// the list setters.
void bindMediaModel(StoreModelDefinition &model)
{
    auto binding = makeBinding<MediaModel>(3);
    binding->write = [](const MediaModel &o) {
        RecordFields f;
        f.setLong(1, o.id);
        f.setString(2, o.title);
        f.setString(3, o.description);
        f.setString(4, o.mediaType);
        f.setLong(5, o.duration);
        f.setLong(6, o.width);
        f.setLong(7, o.height);
        f.setString(8, o.filePath);
        f.setString(9, o.thumbnailBase64);
        f.setLong(10, o.size);
        f.setString(11, o.format);
        f.setLong(12, o.bitrate);
        f.setDouble(13, o.frameRate);
        f.setLong(14, o.sampleRate);
        f.setLongList(15, o.fileIds);
        f.setLong(16, o.userId);
        f.setString(17, o.metadata);
        f.setStringList(18, o.tags);
        f.setDate(19, o.createdAt);
        f.setDate(20, o.updatedAt);
        f.setDate(21, o.recordedAt);
        f.setBool(22, o.isFavorite);
        f.setBool(23, o.isArchived);
        f.setString(24, o.trackingKey);
        return f;
    };
    binding->read = [](const RecordView &r) {
        // The values of title (2), mediaType (4), duration (5), filePath (8), size (10), format
        // (11), createdAt (19) and updatedAt (20) go to the constructor in that order; the rest
        // are assigned afterwards.
        MediaModel o(r.stringValue(2), r.stringValue(4), r.longValue(5), r.stringValue(8), r.longValue(10),
                     r.stringValue(11), r.dateValue(19), r.dateValue(20));
        o.id = r.longOrZero(1);
        o.description = r.stringValue(3);
        o.width = r.longValue(6);
        o.height = r.longValue(7);
        o.thumbnailBase64 = r.stringValue(9);
        o.bitrate = r.longValue(12);
        o.frameRate = r.doubleValue(13);
        o.sampleRate = r.longValue(14);
        // An absent list becomes an empty QList or QStringList.
        o.fileIds = r.longListValue(15).value_or(QList<qint64>());
        o.userId = r.longValue(16);
        o.metadata = r.stringValue(17);
        o.tags = r.stringListValue(18).value_or(QStringList());
        // recordedAt keeps the constructor's value when the record has none; createdAt and
        // updatedAt were already passed to the constructor above.
        o.recordedAt = r.dateValue(21).value_or(o.recordedAt);
        o.isFavorite = r.boolOrFalse(22);
        o.isArchived = r.boolOrFalse(23);
        o.trackingKey = r.stringValue(24);
        return o;
    };
    model.bind(std::move(binding));
}

// Binding for entity 4, properties 1 to 7.
void bindUserModel(StoreModelDefinition &model)
{
    auto binding = makeBinding<UserModel>(4);
    binding->write = [](const UserModel &o) {
        RecordFields f;
        f.setLong(1, o.id);
        f.setString(2, o.phoneNumber);
        f.setString(3, o.displayName);
        f.setString(4, o.metadata);
        f.setDate(5, o.createdAt);
        f.setDate(6, o.updatedAt);
        f.setDate(7, o.lastLoginAt);
        return f;
    };
    binding->read = [](const RecordView &r) {
        UserModel o;
        o.id = r.longOrZero(1);
        o.phoneNumber = r.stringValue(2);
        o.displayName = r.stringValue(3);
        o.metadata = r.stringValue(4);
        o.createdAt = r.dateValue(5).value_or(o.createdAt);
        o.updatedAt = r.dateValue(6).value_or(o.updatedAt);
        // lastLoginAt, declared as possibly absent, takes dateValue's result with no fallback,
        // while createdAt and updatedAt keep their default values when missing.
        o.lastLoginAt = r.dateValue(7);
        return o;
    };
    model.bind(std::move(binding));
}

// Binding for entity 5. activeWordColor, property 13, is written with setLong like the other
// colours.
void bindVideoEditorStateModel(StoreModelDefinition &model)
{
    auto binding = makeBinding<VideoEditorStateModel>(5);
    binding->write = [](const VideoEditorStateModel &o) {
        RecordFields f;
        f.setLong(1, o.id);
        f.setString(2, o.videoIdentifier);
        f.setLong(3, o.textColor);
        f.setLong(4, o.backgroundColor);
        f.setDouble(5, o.fontSize);
        f.setString(6, o.fontFamily);
        f.setDouble(7, o.verticalPosition);
        f.setLong(8, o.wordsPerSegment);
        f.setString(9, o.hiddenSegmentIndicesJson);
        f.setString(10, o.captionSegmentsJson);
        f.setDate(11, o.createdAt);
        f.setDate(12, o.updatedAt);
        f.setLong(13, o.activeWordColor);
        return f;
    };
    binding->read = [](const RecordView &r) {
        // The object is rebuilt through a twelve-argument constructor in property order 2 to 13.
        // Every non-date property declared never absent uses an OrZero or OrEmpty reader, the
        // dates 11 and 12 go through dateValue, and only activeWordColor, the one optional
        // property, uses longValue.
        VideoEditorStateModel o(r.stringOrEmpty(2), r.longOrZero(3), r.longOrZero(4), r.doubleOrZero(5),
                                r.stringOrEmpty(6), r.doubleOrZero(7), r.longOrZero(8), r.stringOrEmpty(9),
                                r.stringOrEmpty(10), r.dateValue(11), r.dateValue(12), r.longValue(13));
        // The constructor is not given the id, so it is assigned afterwards.
        o.id = r.longOrZero(1);
        return o;
    };
    model.bind(std::move(binding));
}

// Defines all entities first, then attaches one binding per model type, in entity id order 1 to 5.
StoreModelDefinition buildStoreModel()
{
    StoreModelDefinition model;
    defineEntities(model);
    bindCaptionRequestModel(model);
    bindFileModel(model);
    bindMediaModel(model);
    bindUserModel(model);
    bindVideoEditorStateModel(model);
    return model;
}

} // namespace

const StoreModelDefinition &getStoreModel()
{
    // Built on the first call only. C++ initialises a function-local static once, even when
    // several threads call at the same time, so openStore and openStoreReader share one model from
    // any thread.
    static const StoreModelDefinition model = buildStoreModel();
    return model;
}

} // namespace quillet
