#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <vector>

namespace quillet {

// Writes the overlay frame files "overlay_%06d.png" (numbered from 1) from images already encoded.
// Frames go to disk in batches of 24 written concurrently on the bulk work pool; the first frame of
// each image gets the bytes and every later frame of that image is a hard link to it (a copy where
// the file system cannot link), so a long caption costs one file of bytes, not hundreds.
class FrameSequenceWriter
{
public:
    static constexpr int kBatchSize = 24;

    // images[i] holds the PNG bytes of image i; emptyImage those of the frame without a caption.
    FrameSequenceWriter(QString framesDir, QList<QByteArray> images, QByteArray emptyImage);

    using IsCancelled = std::function<bool()>;
    using BatchWritten = std::function<void(int written, int total)>;
    // frameImages[k] is the image of frame k, or -1 for the empty image. Stops before a batch when
    // isCancelled() holds; throws FileException when a file cannot be written.
    QCoro::Task<> write(std::vector<int> frameImages, IsCancelled isCancelled, BatchWritten batchWritten);

    static QString frameFileName(int number);

private:
    struct Job;
    QCoro::Task<> writeBatch(QList<Job> jobs);

    QString m_framesDir;
    QList<QByteArray> m_images; // the empty image last
    std::vector<QString> m_firstFile; // per image: the frame file that holds its bytes
};

} // namespace quillet
