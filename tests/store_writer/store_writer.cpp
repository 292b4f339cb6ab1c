// Writes numbered MediaModel records into the store in a directory, printing each id once its
// put has returned (committed), until the given count is reached or the process is killed.
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_writer <directory> <count>\n");
        return 2;
    }
    using namespace quillet;
    try {
        auto store = openStore(QString::fromLocal8Bit(argv[1]));
        auto box = store->box<MediaModel>();
        const int count = std::atoi(argv[2]);
        for (int i = 0; i < count; ++i) {
            MediaModel media(QStringLiteral("record %1").arg(i), QStringLiteral("video"), i * 1000,
                             QStringLiteral("/videos/%1.mp4").arg(i), i, QStringLiteral("mp4"));
            media.trackingKey = QStringLiteral("key-%1").arg(i);
            media.tags = QStringList{QStringLiteral("tag-%1").arg(i)};
            const qint64 id = box.put(media);
            std::printf("%lld %d\n", static_cast<long long>(id), i);
            std::fflush(stdout);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
