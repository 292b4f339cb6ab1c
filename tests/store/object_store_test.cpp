/*
 * Tests ObjectStore directly: boxes of model records, id assignment, exact-match queries and their
 * order, unique indexes, damaged records, stores written under an older model definition, refusal
 * of clashing models, and very large records. Each test gets a fresh QTemporaryDir with a store
 * opened in it by openStore; tests that reopen the store or change the model first reset m_store
 * so no other handle holds the file. rawExecute edits the store's SQLite file with plain sqlite3
 * calls to create states the store API cannot produce. Failures from the store are checked as
 * DatabaseException.
 */
#include "core/errors/app_exception.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <sqlite3.h>

using namespace quillet;

namespace {

// Builds a video record whose file path is derived from the title; createdAt is passed for both
// date arguments, so tests can order records by it.
MediaModel video(const QString &title, const std::optional<QString> &trackingKey = std::nullopt,
                 const QDateTime &createdAt = QDateTime::currentDateTime())
{
    MediaModel media(title, QStringLiteral("video"), 5000, QStringLiteral("/v/%1.mp4").arg(title), 10,
                     QStringLiteral("mp4"), createdAt, createdAt);
    media.trackingKey = trackingKey;
    return media;
}

// Absent titles become empty strings so the lists compare directly.
QStringList titles(const std::vector<MediaModel> &media)
{
    QStringList result;
    for (const MediaModel &m : media)
        result << m.title.value_or(QString());
    return result;
}

// Runs one statement on the store's file directly, as another program could.
void rawExecute(const QString &directory, const char *sql)
{
    sqlite3 *db = nullptr;
    // Uses the store's objects.db inside the directory; an ASSERT here returns only from this
    // helper.
    ASSERT_EQ(sqlite3_open((directory + QStringLiteral("/objects.db")).toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error ? error : "");
    // sqlite3_free accepts null, so this runs whether or not an error text was set.
    sqlite3_free(error);
    sqlite3_close(db);
}

class ObjectStoreTest : public ::testing::Test
{
protected:
    // m_dir is declared before m_store, so it is built before the store and destroyed after it.
    void SetUp() override { m_store = openStore(m_dir.path()); }

    QTemporaryDir m_dir;
    std::unique_ptr<ObjectStore> m_store;
};

} // namespace

TEST_F(ObjectStoreTest, PutAssignsIdsReplacesAndRemovesWithoutReusingIds)
{
    auto box = m_store->box<MediaModel>();
    MediaModel first = video(QStringLiteral("first"));
    MediaModel second = video(QStringLiteral("second"));
    // Ids start at 1, and put writes the new id back into the record it was given.
    EXPECT_EQ(box.put(first), 1);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(box.put(second), 2);

    first.title = QStringLiteral("renamed");
    // Putting a record that already has an id replaces it in place.
    EXPECT_EQ(box.put(first), 1);
    EXPECT_EQ(box.get(1)->title, QStringLiteral("renamed"));
    EXPECT_EQ(box.get(1)->id, 1);

    EXPECT_TRUE(box.remove(2));
    // remove reports whether anything was removed, so a second remove of the same id returns
    // false.
    EXPECT_FALSE(box.remove(2));
    EXPECT_FALSE(box.get(2).has_value());
    MediaModel third = video(QStringLiteral("third"));
    EXPECT_EQ(box.put(third), 3) << "the removed id 2 must not come back";

    // A put under an id that was never used stores it there, and later new ids go past it.
    MediaModel placed = video(QStringLiteral("placed"));
    // An explicit, never-used id of 40 is taken as given; the next new id is 41, one past the
    // highest.
    placed.id = 40;
    EXPECT_EQ(box.put(placed), 40);
    MediaModel next = video(QStringLiteral("next"));
    EXPECT_EQ(box.put(next), 41);
}

TEST_F(ObjectStoreTest, QueriesMatchExactlyAndOrderNewestFirst)
{
    auto box = m_store->box<MediaModel>();
    // A fixed base time keeps the createdAt order independent of the clock.
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    MediaModel older = video(QStringLiteral("older"), QStringLiteral("abc"), base);
    MediaModel newer = video(QStringLiteral("newer"), QStringLiteral("abc"), base.addSecs(60));
    MediaModel upper = video(QStringLiteral("upper"), QStringLiteral("ABC"), base.addSecs(120));
    MediaModel none = video(QStringLiteral("none"), std::nullopt, base.addSecs(180));
    for (MediaModel *m : {&older, &newer, &upper, &none})
        box.put(*m);

    // Equality is case-sensitive: the record keyed "ABC" is not matched by "abc".
    EXPECT_EQ(titles(box.query(MediaModel_::trackingKey.equals(QStringLiteral("abc"))).find()),
              (QStringList{QStringLiteral("older"), QStringLiteral("newer")}));
    EXPECT_EQ(box.query(MediaModel_::trackingKey.equals(QStringLiteral("abc"))).findFirst()->title,
              QStringLiteral("older"))
        << "without an order the first match is the lowest id";
    // Descending by createdAt puts the +180 s record first and the base record last.
    EXPECT_EQ(titles(box.query(MediaModel_::mediaType.equals(QStringLiteral("video")))
                         .orderDescending(MediaModel_::createdAt)
                         .find()),
              (QStringList{QStringLiteral("none"), QStringLiteral("upper"), QStringLiteral("newer"),
                           QStringLiteral("older")}));
    EXPECT_EQ(box.query(MediaModel_::trackingKey.equals(QStringLiteral("abc")))
                  .orderDescending(MediaModel_::createdAt)
                  .findFirst()
                  ->title,
              QStringLiteral("newer"));
    // "ab" is a prefix of "abc" yet matches nothing, so equals is neither a prefix nor a pattern
    // match.
    EXPECT_FALSE(box.query(MediaModel_::trackingKey.equals(QStringLiteral("ab"))).findFirst());
    EXPECT_TRUE(box.query(MediaModel_::trackingKey.equals(QString())).find().empty())
        << "an absent value is not an empty one";
    EXPECT_TRUE(box.query(MediaModel_::trackingKey.equals(QStringLiteral("ABC"))).exists());
    EXPECT_FALSE(box.query(MediaModel_::trackingKey.equals(QStringLiteral("ab"))).exists());
    // exists() agrees with find(): an empty string does not match the record whose key is absent.
    EXPECT_FALSE(box.query(MediaModel_::trackingKey.equals(QString())).exists());
}

TEST_F(ObjectStoreTest, KeysFromTheServiceAreOnlyData)
{
    auto box = m_store->box<CaptionRequestModel>();
    // The keys contain quotes, SQL and LIKE wildcards, glob characters, a relative path, non-Latin
    // letters and statement text; each must be stored and matched as an ordinary value.
    const QStringList keys{QStringLiteral("x' OR '1'='1"), QStringLiteral("a\"b"), QStringLiteral("100%"),
                           QStringLiteral("%"), QStringLiteral("*"), QStringLiteral("?"), QStringLiteral("[a-z]"),
                           QStringLiteral("../.."), QStringLiteral("کلید-ویدیو"), QStringLiteral("key'); DROP TABLE \"CaptionRequestModel\"; --")};
    for (const QString &key : keys) {
        CaptionRequestModel request(key, QStringLiteral("pending"));
        request.trackingKey = key;
        box.put(request);
    }
    CaptionRequestModel plain(QStringLiteral("plain"), QStringLiteral("done"));
    plain.trackingKey = QStringLiteral("abc");
    box.put(plain);

    for (const QString &key : keys) {
        const auto found = box.query(CaptionRequestModel_::trackingKey.equals(key)).find();
        // Exactly one hit per key shows that no wildcard widened the match and that no key text
        // changed the statement.
        ASSERT_EQ(found.size(), 1u) << key.toStdString();
        EXPECT_EQ(found.front().requestId, key);
        EXPECT_TRUE(box.query(CaptionRequestModel_::requestId.equals(key)).exists()) << key.toStdString();
    }
    // A near variant of a stored key matches nothing.
    EXPECT_FALSE(box.query(CaptionRequestModel_::requestId.equals(QStringLiteral("x' OR '1'='1'--"))).exists());
    // The plain record is still present, so no key altered the table.
    EXPECT_EQ(box.query(CaptionRequestModel_::requestId.equals(QStringLiteral("plain"))).find().size(), 1u);
}

TEST_F(ObjectStoreTest, ClashingPhoneNumberFailsAndKeepsTheOtherUser)
{
    auto box = m_store->box<UserModel>();
    UserModel first;
    first.phoneNumber = QStringLiteral("+989121234567");
    first.displayName = QStringLiteral("first");
    box.put(first);

    UserModel second;
    second.phoneNumber = QStringLiteral("+989121234567");
    // phoneNumber is unique in UserModel, so a second record with the same number throws.
    EXPECT_THROW(box.put(second), DatabaseException);
    EXPECT_EQ(second.id, 0) << "a failed put assigns no id";

    UserModel other;
    other.phoneNumber = QStringLiteral("+989120000000");
    box.put(other);
    other.phoneNumber = first.phoneNumber; // replacing an existing record clashes the same way
    EXPECT_THROW(box.put(other), DatabaseException);

    // Both refused puts leave the first user and the other user exactly as they were stored.
    ASSERT_TRUE(box.get(first.id).has_value());
    EXPECT_EQ(box.get(first.id)->displayName, QStringLiteral("first"));
    EXPECT_EQ(box.get(other.id)->phoneNumber, QStringLiteral("+989120000000"));

    UserModel withoutPhone1, withoutPhone2; // absent numbers never clash
    box.put(withoutPhone1);
    EXPECT_NO_THROW(box.put(withoutPhone2));
}

TEST_F(ObjectStoreTest, DamagedRecordIsADatabaseError)
{
    auto box = m_store->box<MediaModel>();
    MediaModel media = video(QStringLiteral("fine"));
    box.put(media);
    MediaModel damaged = video(QStringLiteral("damaged"), QStringLiteral("k"));
    box.put(damaged);
    // The store is closed before rawExecute opens its file directly.
    m_store.reset();

    // Each statement overwrites the stored record column of id 2 with bytes the store did not
    // write; record 2 must then fail on both get and a query that reaches it, while record 1 still
    // reads.
    for (const char *sql : {"UPDATE MediaModel SET record = x'0100' WHERE id = 2",
                            "UPDATE MediaModel SET record = x'' WHERE id = 2",
                            "UPDATE MediaModel SET record = x'ffffff7f0000000000000000' WHERE id = 2",
                            "UPDATE MediaModel SET record = randomblob(200) WHERE id = 2"}) {
        rawExecute(m_dir.path(), sql);
        // Each damaged state is read by a newly opened store.
        auto store = openStore(m_dir.path());
        auto reopened = store->box<MediaModel>();
        EXPECT_THROW(reopened.get(2), DatabaseException) << sql;
        EXPECT_THROW(reopened.query(MediaModel_::trackingKey.equals(QStringLiteral("k"))).find(), DatabaseException)
            << sql;
        EXPECT_EQ(reopened.get(1)->title, QStringLiteral("fine"));
    }
}

TEST_F(ObjectStoreTest, StoreOfAnOlderModelOpensAndKeepsEveryRecord)
{
    m_store.reset();
    QTemporaryDir dir;
    // The older model: MediaModel without trackingKey (and its index), mediaType not yet indexed,
    // title and UserModel under earlier names.
    StoreModelDefinition older = getStoreModel();
    // The ASSERT guards index 2: if the model's order changes, the test stops instead of editing
    // the wrong entity.
    EntityDefinition &media = older.entities[2];
    ASSERT_EQ(media.properties.back().name, QStringLiteral("trackingKey"));
    // Removes trackingKey so that records written through this model carry none.
    media.properties.pop_back();
    media.lastPropertyId = 23;
    // Clearing the index kind and both index ids leaves the property at index 3 unindexed in the
    // older model.
    media.properties[3].index = IndexKind::None;
    media.properties[3].indexId = 0;
    media.properties[3].indexUid = 0;
    // Only names change here and the uids stay, so the current model must match by uid and keep
    // the data under the new names.
    media.properties[1].name = QStringLiteral("name");
    older.entities[3].name = QStringLiteral("PersonModel");
    {
        // Writes three media records (one of them audio) and a user through the older model; the
        // store closes at the end of the block.
        auto store = ObjectStore::open(dir.path(), older);
        auto box = store->box<MediaModel>();
        MediaModel a = video(QStringLiteral("a")), b = video(QStringLiteral("b"));
        MediaModel audio = video(QStringLiteral("c"));
        audio.mediaType = QStringLiteral("audio");
        for (MediaModel *m : {&a, &b, &audio})
            box.put(*m);
        UserModel user;
        user.phoneNumber = QStringLiteral("+989120000000");
        store->box<UserModel>().put(user);
    }

    for (int round = 0; round < 2; ++round) { // the second round opens the store the first one changed
        auto store = openStore(dir.path());
        auto box = store->box<MediaModel>();
        // Records 1 to 3 are titled a, b and c, so each id maps to the letter 'a' plus id minus 1.
        for (qint64 id = 1; id <= 3; ++id)
            EXPECT_EQ(box.get(id)->title, QString(QChar(char16_t(u'a' + id - 1))));
        EXPECT_FALSE(box.get(1)->trackingKey.has_value());
        EXPECT_EQ(titles(box.query(MediaModel_::mediaType.equals(QStringLiteral("video"))).find()),
                  (QStringList{QStringLiteral("a"), QStringLiteral("b")}))
            << "a newly indexed property is found in old records";
        EXPECT_EQ(titles(box.query(StringQueryProperty<MediaModel>(2).equals(QStringLiteral("b"))).find()),
                  QStringList{QStringLiteral("b")})
            << "a renamed property keeps its data";
        // Only the first round writes record 4, so the second round checks that its key survives a
        // reopen.
        if (round == 0) {
            MediaModel tracked = video(QStringLiteral("d"), QStringLiteral("key-d"));
            tracked.mediaType = QStringLiteral("audio");
            EXPECT_EQ(box.put(tracked), 4);
        }
        EXPECT_EQ(titles(box.query(MediaModel_::trackingKey.equals(QStringLiteral("key-d"))).find()),
                  QStringList{QStringLiteral("d")});

        auto users = store->box<UserModel>();
        EXPECT_EQ(users.get(1)->phoneNumber, QStringLiteral("+989120000000")) << "a renamed entity keeps its records";
        UserModel twin;
        twin.phoneNumber = QStringLiteral("+989120000000");
        EXPECT_THROW(users.put(twin), DatabaseException) << "unique index kept";
    }

    // The older program still reads the store, ignoring what it does not know.
    auto store = ObjectStore::open(dir.path(), older);
    // Record 4 was written by the current model, so reading it back shows the older model skips
    // the field it does not know.
    EXPECT_EQ(store->box<MediaModel>().get(4)->title, QStringLiteral("d"));
}

TEST_F(ObjectStoreTest, UidClashRefusesTheStoreAndChangesNothing)
{
    m_store.reset();
    struct Case
    {
        const char *what;
        std::function<void(StoreModelDefinition &)> change;
    };
    // Each case alters one uid or type so the stored model and the program's model disagree; the
    // open must throw and leave the store still openable.
    const Case cases[] = {
        {"property type changed under its uid", [](StoreModelDefinition &m) { m.entities[2].properties[4].type = PropertyType::String; }},
        {"uid of an entity given to a property", [](StoreModelDefinition &m) { m.entities[2].properties[2].uid = m.entities[0].uid; }},
        {"field number reused by another uid", [](StoreModelDefinition &m) { m.entities[2].properties[2].uid += 1; }},
    };
    for (const Case &c : cases) {
        StoreModelDefinition changed = getStoreModel();
        c.change(changed);
        try {
            // The store from SetUp is closed, so this open meets the file as the current model
            // left it.
            ObjectStore::open(m_dir.path(), changed);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const DatabaseException &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("The store's data model clashes with this program's")))
                << c.what << ": " << error.toString().toStdString();
        }
    }
    // Opening with the unchanged model after three refused opens shows that none of them changed
    // the stored model.
    EXPECT_NO_THROW(openStore(m_dir.path())) << "the right model still opens it";
}

TEST_F(ObjectStoreTest, FileThatIsNotAStoreIsADatabaseError)
{
    m_store.reset();
    QTemporaryDir other;
    // The 4096 bytes of 'x' sit in a separate directory, so SetUp's directory is not touched.
    QFile file(other.filePath(QStringLiteral("objects.db")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_THROW(openStore(other.path()), DatabaseException);
}

TEST_F(ObjectStoreTest, LongRecordsReachTheStoreFileWhileItStaysOpenAndAllReadBackAfterReopening)
{
    auto box = m_store->box<CaptionRequestModel>();
    // Each record holds a JSON list of just over one mebibyte: '[' plus 1<<20 sevens plus ']'.
    const QString list = QStringLiteral("[%1]").arg(QString(1 << 20, QLatin1Char('7')));
    constexpr int kRecords = 16; // four times the journal's size at which its pages are copied
    for (int i = 0; i < kRecords; ++i) {
        CaptionRequestModel request(QStringLiteral("r%1").arg(i), QStringLiteral("done"));
        request.generatedCaptionJson = list;
        box.put(request);
    }
    const QString file = m_dir.filePath(QStringLiteral("objects.db"));
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 10 s until the file reaches 10 MiB; sixteen records of about 1 MiB each get
    // there only if journal pages are copied into the main file while the store stays open.
    while (QFileInfo(file).size() < 10 * (1 << 20) && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_GE(QFileInfo(file).size(), 10 * (1 << 20)) << "the journal's pages are copied into the file, not kept in the journal";

    // Resets before reopening so that only one handle holds the file.
    m_store.reset();
    m_store = openStore(m_dir.path());
    auto reopened = m_store->box<CaptionRequestModel>();
    for (int i = 0; i < kRecords; ++i) {
        // Each record is found by its own request id, and its 1 MiB list must come back intact.
        const auto request = reopened.query(CaptionRequestModel_::requestId.equals(QStringLiteral("r%1").arg(i))).findFirst();
        ASSERT_TRUE(request) << i;
        EXPECT_EQ(request->generatedCaptionJson, list) << i;
    }
}
