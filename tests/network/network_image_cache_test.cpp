// The picture cache keeps a picture only from an answer that succeeded.
#include "core/utils/standard_directories.h"
#include "presentation/shared/network_image_cache.h"
#include "support/hostile_server.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace quillet::test {
namespace {

std::string pngOfOnePixel()
{
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(NetworkImageCacheTest, OnlyASuccessfulAnswerGivesAPicture)
{
    QTemporaryDir root;
    StandardDirectories::setRoot(root.path());
    const std::string png = pngOfOnePixel();
    const struct
    {
        const char *status;
        bool picture;
    } cases[]{{"200 OK", true}, {"203 Non-Authoritative Information", true}, {"300 Multiple Choices", false},
              {"099 Odd", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        HostileServer server({std::string("HTTP/1.1 ") + c.status + "\r\nContent-Type: image/png\r\nContent-Length: "
                              + std::to_string(png.size()) + "\r\n\r\n" + png});
        ASSERT_TRUE(server.start());
        QObject receiver;
        std::optional<QImage> image;
        NetworkImageCache::instance().fetch(QString::fromStdString(server.baseUrl() + "/picture.png"), &receiver,
                                            [&image](const QImage &fetched) { image = fetched; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return image.has_value(); }, 20000));
        EXPECT_EQ(!image->isNull(), c.picture);
    }
    StandardDirectories::setRoot({});
}

} // namespace
} // namespace quillet::test
