#pragma once

#include "core/utils/json.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "support/encoded_picture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace quillet::test {

// Projects as a user's store holds them, for screens and benchmarks: thumbnails are real JPEG
// frames in Base64, captions are sentenced captions with words.
class SampleProjects
{
public:
    // A JPEG picture of the given size, distinct per index, as Base64.
    static QString thumbnail(int index, QSize size = {640, 360})
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 160, 200));
        gradient.setColorAt(1, QColor::fromHsv((index * 37 + 120) % 360, 200, 90));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(QColor(255, 255, 255, 200));
        QFont font = painter.font();
        font.setPixelSize(size.height() / 4);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index + 1));
        painter.end();
        return QString::fromLatin1(encodedPicture(image, "JPEG", 85).toBase64());
    }

    // Sentenced captions whose sentences are made of the given texts' words.
    static QString captions(const QStringList &sentences)
    {
        Json list = Json::array();
        double time = 0;
        for (const QString &sentence : sentences) {
            Json words = Json::array();
            const double start = time;
            for (const QString &word : sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                words.push_back(Json{{"text", word.toStdString()}, {"start", time}, {"end", time + 0.4}});
                time += 0.45;
            }
            list.push_back(Json{{"text", sentence.toStdString()}, {"start", start}, {"end", time}, {"words", words}});
        }
        return json::dumpString(list);
    }

    // Sentenced captions of a transcript of the given length, about as large as the service's:
    // 150 words a minute in sentences of 10 words (a 60-minute transcript is about 770 KB).
    static QString transcript(int minutes)
    {
        static const QStringList words = QStringLiteral("این جمله از زیرنویس یک گفتگوی طولانی است که چند کلمه دارد")
                                             .split(QLatin1Char(' '));
        QStringList sentences;
        const int wordCount = minutes * 150;
        for (int first = 0; first < wordCount; first += 10) {
            QStringList sentence;
            for (int w = first; w < std::min(first + 10, wordCount); ++w)
                sentence << words.at(w % words.size());
            sentences << sentence.join(QLatin1Char(' '));
        }
        return captions(sentences);
    }

    // Stores a project and, when captions are given, its caption request under the same key.
    static qint64 put(DatabaseService &database, const QString &title, const QString &filePath, QDateTime createdAt,
                      std::optional<QString> thumbnail, QSize frame = {1920, 1080}, qint64 durationMs = 65'000,
                      const QString &sentencedCaptions = {})
    {
        MediaModel media(title, QStringLiteral("video"), durationMs, filePath, 24'500'000, QStringLiteral("mp4"),
                         createdAt, createdAt);
        media.width = frame.width();
        media.height = frame.height();
        media.thumbnailBase64 = std::move(thumbnail);
        const qint64 id = database.box<MediaModel>().put(media);
        if (!sentencedCaptions.isEmpty()) {
            media.trackingKey = QStringLiteral("tk-%1").arg(id);
            database.box<MediaModel>().put(media);
            CaptionRequestModel request(QStringLiteral("req-%1").arg(id), QStringLiteral("completed"));
            request.trackingKey = media.trackingKey;
            request.generatedCaptionSentencedJson = sentencedCaptions;
            database.box<CaptionRequestModel>().put(request);
        }
        return id;
    }
};

} // namespace quillet::test
