// The picture cache keeps a picture only from an answer that succeeded and holds one; it decodes
// the picture on a worker, and a requester that goes meanwhile is never called.
#include "core/utils/standard_directories.h"
#include "presentation/shared/network_image_cache.h"
#include "support/encoded_picture.h"
#include "support/held_workers.h"
#include "support/hostile_server.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quillet::test {
namespace {

// Builds a complete HTTP/1.1 answer whose Content-Length is the body's byte count, so the client
// reads exactly the body and no more; a 28-byte page gives "Content-Length: 28".
std::string answerOf(const char *status, const char *type, const std::string &body)
{
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
         + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Encodes a 1×1 red picture; the pixel check expects qRgb(255, 0, 0), so the colour here and there
// must change together.
std::string pngOfOnePixel()
{
    return test::encodedPicture(test::filledPicture({1, 1}, Qt::red)).toStdString();
}

TEST(NetworkImageCacheTest, OnlyASuccessfulAnswerGivesAPicture)
{
    // The cache may write under the standard directories, so they point at a temporary folder that
    // is deleted with root; the last line of the test points them back.
    QTemporaryDir root;
    StandardDirectories::setRoot(root.path());
    const std::string png = pngOfOnePixel();
    const std::string text = "<html>no picture here</html>";
    // Each case gives the status, whether the body is the picture or an HTML page, and whether a
    // picture should come out. 203 counts as success like 200, while 300, 404 and the malformed
    // 099 give none even with a valid picture body.
    const struct
    {
        const char *status;
        bool png;
        bool picture;
    } cases[]{{"200 OK", true, true}, {"203 Non-Authoritative Information", true, true},
              {"200 OK", false, false}, {"300 Multiple Choices", true, false}, {"404 Not Found", true, false},
              {"099 Odd", true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.png ? ", a picture" : ", a page"));
        // A new server for each case serves just that case's one scripted answer.
        HostileServer server({c.png ? answerOf(c.status, "image/png", png) : answerOf(c.status, "text/html", text)});
        ASSERT_TRUE(server.start());
        // The receiver is the requester the callback is tied to; it lives until the wait below is
        // over.
        QObject receiver;
        std::optional<QImage> image;
        NetworkImageCache::instance().fetch(QString::fromStdString(server.baseUrl() + "/picture.png"), &receiver,
                                            [&image](const QImage &fetched) { image = fetched; });
        // The callback is awaited in every case: a refused answer still arrives, as a null image,
        // so has_value() ends the wait either way, bounded at 20 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return image.has_value(); }, 20000));
        EXPECT_EQ(!image->isNull(), c.picture);
        if (c.picture) {
            EXPECT_EQ(image->size(), QSize(1, 1));
            EXPECT_EQ(image->pixel(0, 0), qRgb(255, 0, 0));
        }
    }
    // An empty root undoes the redirection so later tests do not write into the deleted folder.
    StandardDirectories::setRoot({});
}

TEST(NetworkImageCacheTest, ARequesterGoneWhileThePictureIsDecodedIsNotCalled)
{
    QTemporaryDir root;
    StandardDirectories::setRoot(root.path());
    HostileServer server({answerOf("200 OK", "image/png", pngOfOnePixel())});
    ASSERT_TRUE(server.start());
    const QString url = QString::fromStdString(server.baseUrl() + "/held.png");
    NetworkImageCache &cache = NetworkImageCache::instance();
    bool goneCalled = false;
    std::optional<QImage> stayed;
    auto gone = std::make_unique<QObject>();
    QObject staying;
    {
        // While held lives the decoding cannot finish, so the first requester can be dropped
        // mid-decode; leaving this block lets it go on.
        const HeldWorkers held; // the decoding waits for the workers
        cache.fetch(url, gone.get(), [&goneCalled](const QImage &) { goneCalled = true; });
        // A count above zero shows that the answer arrived and its decoding has started, which is
        // the moment the requesters are changed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return cache.decodingCount() > 0; }, 20000));
        // A second requester of the same address joins the decoding; the first goes.
        cache.fetch(url, &staying, [&stayed](const QImage &fetched) { stayed = fetched; });
        gone.reset();
        // Events are processed so that anything the destruction triggers has run before the
        // checks.
        QCoreApplication::processEvents();
        // Still one decoding: the second fetch joined the first rather than starting its own, and
        // the gone requester did not end it.
        EXPECT_EQ(cache.decodingCount(), 1);
        EXPECT_FALSE(stayed.has_value());
    }
    // Only after the workers are let go can the decoding finish and reach the staying requester.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stayed.has_value(); }, 20000));
    EXPECT_EQ(stayed->size(), QSize(1, 1));
    EXPECT_FALSE(goneCalled);
    EXPECT_EQ(cache.decodingCount(), 0);
    EXPECT_EQ(server.requests().size(), 1u); // one request for both
    StandardDirectories::setRoot({});
}

} // namespace
} // namespace quillet::test
