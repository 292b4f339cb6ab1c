/*
 * Turns a per-frame list of image indices into frame files. write groups each batch's frames by
 * image into jobs, and writeBatch runs the jobs in parallel; each job writes its image once and
 * links the rest. m_firstFile lasts across batches, so an image written in an earlier batch is
 * only linked to later. Batches run one after another, with cancellation checked and progress
 * reported between them.
 */
#include "core/services/render/frame_sequence_writer.h"

#include "core/errors/app_exception.h"
#include "core/services/render/file_links.h"
#include "core/utils/work_pools.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace quillet {

// The frames of one batch that show one image: written by one task, so the first write and the
// links to it never race.
struct FrameSequenceWriter::Job
{
    int image = 0;
    QList<int> frames;
    QString error;
};

FrameSequenceWriter::FrameSequenceWriter(QString framesDir, QList<QByteArray> images, QByteArray emptyImage)
    : m_framesDir(std::move(framesDir)), m_images(std::move(images))
{
    // The empty image goes last, so its index is the caller's images.size().
    m_images.append(std::move(emptyImage));
    // An empty entry means the image has no file on disk yet.
    m_firstFile.resize(static_cast<size_t>(m_images.size()));
}

QString FrameSequenceWriter::frameFileName(int number)
{
    return QStringLiteral("overlay_%1.png").arg(number, 6, 10, QLatin1Char('0'));
}

QCoro::Task<> FrameSequenceWriter::write(std::vector<int> frameImages, IsCancelled isCancelled,
                                         BatchWritten batchWritten)
{
    const int total = static_cast<int>(frameImages.size());
    const int emptyImage = static_cast<int>(m_images.size()) - 1;
    for (int begin = 0; begin < total; begin += kBatchSize) {
        if (isCancelled())
            co_return;
        const int end = std::min(begin + kBatchSize, total);
        QList<Job> jobs;
        for (int frame = begin; frame < end; ++frame) {
            const int shown = frameImages[static_cast<size_t>(frame)];
            const int image = shown < 0 ? emptyImage : shown;
            // With two images, frames [0, 0, -1, 0] make the jobs {image 0: frames 0, 1, 3} and
            // {image 2: frame 2}.
            auto job = std::find_if(jobs.begin(), jobs.end(), [image](const Job &j) { return j.image == image; });
            if (job == jobs.end())
                jobs.append(Job{image, {frame}, {}});
            else
                job->frames.append(frame);
        }
        co_await writeBatch(std::move(jobs));
        batchWritten(end, total);
    }
}

QCoro::Task<> FrameSequenceWriter::writeBatch(QList<Job> jobs)
{
    const QDir dir(m_framesDir);
    const auto writeJob = [this, &dir](Job &job) {
        // Each job in a batch has its own image, so no two tasks touch the same entry.
        QString &first = m_firstFile[static_cast<size_t>(job.image)];
        for (const int frame : std::as_const(job.frames)) {
            const QString path = dir.filePath(frameFileName(frame + 1));
            // When linking and copying both fail, the frame is written in full instead.
            if (!first.isEmpty() && FileLinks::linkOrCopy(first, path))
                continue;
            // A new file, never a write through a link left by an earlier run into the same folder.
            QFile::remove(path);
            QFile file(path);
            const QByteArray &bytes = m_images.at(job.image);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
                job.error = QStringLiteral("Cannot write frame file %1: %2").arg(path, file.errorString());
                return;
            }
            // Only a fully written file becomes the one that later frames link to.
            first = path;
        }
    };
    QFuture<void> writing = QtConcurrent::map(BulkWorkPool::instance(), jobs, writeJob);
    co_await writing;
    for (const Job &job : std::as_const(jobs)) {
        // Errors are checked only after every job has finished, and the first job with an error is
        // the one thrown.
        if (!job.error.isEmpty())
            throw FileException(job.error);
    }
}

} // namespace quillet
