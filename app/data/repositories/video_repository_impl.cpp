/*
 * Carries out the video and audio work behind the screens: picking a video, uploading an audio
 * file, saving a rendered video where the user chooses and making a session folder. An audio
 * upload gathers the file's facts once, asks the service for a presigned storage address, PUTs the
 * file there through a transport made for that one request, and records the audio in the project
 * store when its duration is known. Each step logs a framed block with presigned addresses and
 * other address queries masked, and failures come back as Results carrying the video messages'
 * texts.
 */
#include "data/repositories/video_repository_impl.h"

#include "build_settings.h"
#include "core/constants/api_constants.h"
#include "core/services/file_dialog_answer.h"
#include "core/services/http/logging_interceptor.h"
#include "core/services/http/secret_masking.h"
#include "core/services/http/service_address_policy.h"
#include "core/services/media/media_probe.h"
#include "core/services/video_picker_service.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/private_files.h"
#include "core/utils/standard_directories.h"
#include "data/repositories/video_messages.h"
#include "domain/models/media_model.h"
#include "domain/repositories/project_repository.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent>

#include <cmath>

namespace quillet {

using namespace video_messages;

// The facts of one audio file, gathered once in uploadAudio and shared by the address request, the
// PUT and the saved record; durationMs is empty when probing failed.
struct VideoRepositoryImpl::AudioFile
{
    QString path;
    QString fileName;
    qint64 size = 0;
    QString extension;
    QString mimeType;
    std::optional<qint64> durationMs;
};

namespace {

// The same frame lines the logging interceptor uses, so these blocks match its own.
const QString &kTop = LoggingInterceptor::kTop;
const QString &kDivider = LoggingInterceptor::kDivider;
const QString &kBottom = LoggingInterceptor::kBottom;

QStringList framed(const QString &heading, const QStringList &lines)
{
    // A heading and two lines give top, heading, divider, the two lines and bottom, six entries in
    // all.
    return QStringList{kTop, heading, kDivider} + lines + QStringList{kBottom};
}

QString headersText(const QList<HttpHeader> &headers)
{
    QStringList parts;
    for (const HttpHeader &header : headers)
        parts << QString::fromLatin1(header.name) + QStringLiteral(": ") + QString::fromLatin1(header.value);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Presigned addresses are secrets: every "presignedUrl" member is shown masked.
bool isPresignedAddress(const std::string &key)
{
    return key == "presignedUrl";
}

// Addresses inside a text answer (one sent as text/plain, or JSON that did not parse) are masked
// the same way: their queries carry signatures.
QString withAddressesMasked(const QString &text)
{
    static const QRegularExpression address(QStringLiteral(R"(https?://[^\s"'<>\\]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the gap before each match unchanged and the match masked; last then marks where
        // the next gap starts.
        result += text.mid(last, match.capturedStart() - last) + secrets::mask(match.captured());
        last = match.capturedEnd();
    }
    // The text after the last match, or all of it when nothing matched, closes the result.
    return result + text.mid(last);
}

QString bodyText(const HttpResponse &response)
{
    if (response.json)
        return json::dumpString(secrets::withMembersMasked(*response.json, isPresignedAddress));
    return response.hasBody() ? withAddressesMasked(response.text()) : QStringLiteral("null");
}

QString typeName(const HttpResponse &response)
{
    if (response.json)
        return QString::fromLatin1(response.json->type_name());
    return response.hasBody() ? QStringLiteral("text") : QStringLiteral("null");
}

// A member that must be a non-empty text; anything else counts as absent.
QString nonEmptyText(const Json &object, const char *key)
{
    const auto found = object.find(key);
    // A number or any other non-text member leaves the field empty, as does an empty text, and the
    // caller treats empty as missing.
    if (found == object.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

// Copies source over target through a temporary file beside the target, so that the target is
// either the old file or the whole copy. Runs off the UI thread.
void copyReplacing(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        throw FileException(QStringLiteral("Cannot read the video: ") + input.errorString());
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        throw FileException(QStringLiteral("Cannot write the chosen file: ") + output.errorString());
    QByteArray chunk;
    // Reads 1 MiB at a time; an empty read ends the loop both at the end of the file and on a read
    // error, which the check after the loop tells apart.
    while (!(chunk = input.read(1 << 20)).isEmpty()) {
        if (output.write(chunk) != chunk.size())
            throw FileException(QStringLiteral("Cannot write the chosen file: ") + output.errorString());
    }
    if (input.error() != QFileDevice::NoError)
        throw FileException(QStringLiteral("Cannot read the video: ") + input.errorString());
    // Only commit puts the copy in place; a throw before it leaves the target untouched, since
    // QSaveFile drops an uncommitted temporary.
    if (!output.commit())
        throw FileException(QStringLiteral("Cannot write the chosen file: ") + output.errorString());
}

bool isSameFile(const QString &a, const QString &b)
{
    // A path that does not exist has an empty canonical form, so a target not yet written never
    // counts as the same file.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

VideoRepositoryImpl::VideoRepositoryImpl(HttpClient &client, std::shared_ptr<ProjectRepository> projects,
                                         RequestOptions storageOptions)
    : m_client(client), m_projects(std::move(projects)), m_storageOptions(storageOptions)
{
}

QString VideoRepositoryImpl::getMimeTypeFromExtension(const QString &extension)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")}, {QStringLiteral("wav"), QStringLiteral("audio/wav")},
        {QStringLiteral("m4a"), QStringLiteral("audio/mp4")},  {QStringLiteral("aac"), QStringLiteral("audio/aac")},
        {QStringLiteral("ogg"), QStringLiteral("audio/ogg")},  {QStringLiteral("flac"), QStringLiteral("audio/flac")}};
    // Unknown extensions fall back to audio/mpeg, as does an empty one.
    return types.value(extension, QStringLiteral("audio/mpeg"));
}

qint64 VideoRepositoryImpl::durationMsFromSeconds(double seconds)
{
    // Rounds up to whole seconds first: 2.1 s gives 3000 ms and 2.0 s gives 2000 ms.
    return static_cast<qint64>(std::ceil(seconds)) * 1000;
}

QCoro::Task<Result<QString>> VideoRepositoryImpl::pickVideo()
{
    try {
        const std::optional<QString> path = co_await VideoPickerService::pickVideo();
        if (!path)
            co_return FileFailure(kNoVideoChosen);
        // The picked path must still name a regular file, so a directory or a file removed
        // meanwhile is refused.
        if (!QFileInfo(*path).isFile())
            co_return FileFailure(kChosenVideoMissing);
        co_return Success<QString>{*path};
    } catch (...) {
        co_return FileFailure(kPickFailed, ErrorCode::fromCurrentException());
    }
}

QCoro::Task<std::optional<qint64>> VideoRepositoryImpl::probeDurationMs(QString audioPath)
{
    try {
        // No probe result, a missing duration or a NaN or infinite one all give no duration; so
        // does any throw, which is only logged, so probing never fails an upload.
        const std::optional<Json> information = co_await MediaProbe::probe(audioPath);
        if (!information)
            co_return std::nullopt;
        const std::optional<double> seconds = MediaProbe::formatDuration(*information);
        if (!seconds || !std::isfinite(*seconds))
            co_return std::nullopt;
        co_return durationMsFromSeconds(*seconds);
    } catch (...) {
        Log::line(QStringLiteral("Warning: Failed to get audio duration: ") + currentErrorText());
    }
    co_return std::nullopt;
}

QCoro::Task<Result<QString>> VideoRepositoryImpl::uploadAudio(QString audioPath, ProgressCallback onProgress, QString title)
{
    // Checked before anything is logged or sent, so a missing file costs no service request.
    if (!QFileInfo(audioPath).isFile())
        co_return FileFailure(kAudioMissing);
    try {
        AudioFile audio;
        audio.path = audioPath;
        // The name is whatever follows the last forward slash; a path without one is its own name.
        audio.fileName = audioPath.section(QLatin1Char('/'), -1);
        audio.size = QFileInfo(audioPath).size();
        const qsizetype dot = audio.fileName.lastIndexOf(QLatin1Char('.'));
        // Without a dot the whole lowercased name stands as the extension: clip.MP3 gives mp3,
        // while README gives readme and so audio/mpeg.
        audio.extension = (dot < 0 ? audio.fileName : audio.fileName.mid(dot + 1)).toLower();
        audio.mimeType = getMimeTypeFromExtension(audio.extension);
        // Probed before the address request so that the request log can show the local duration.
        audio.durationMs = co_await probeDurationMs(audioPath);

        auto address = co_await requestUploadAddress(audio);
        // A failure from the service stops the upload before anything is sent to storage.
        if (auto *failure = std::get_if<Failure>(&address))
            co_return *failure;
        const UploadAddress uploadAddress = std::get<UploadAddress>(std::move(address));

        if (std::optional<Failure> failure = co_await putToStorage(audio, uploadAddress, std::move(onProgress)))
            co_return *failure;

        // Only audio with a known duration is recorded; saveAudioRecord needs the duration, so
        // this check must stay in front of it.
        if (audio.durationMs)
            saveAudioRecord(audio, title);
        // The storage key, not the presigned address, is what the caller gets back.
        co_return Success<QString>{uploadAddress.key};
    } catch (const AppException &error) {
        // Application errors keep their own message and code; anything else gets the generic audio
        // upload failure.
        co_return VideoFailure(error.message(), error.code());
    } catch (...) {
        co_return VideoFailure(kAudioUploadFailed, ErrorCode::fromCurrentException());
    }
}

QCoro::Task<std::variant<VideoRepositoryImpl::UploadAddress, Failure>>
VideoRepositoryImpl::requestUploadAddress(const AudioFile &audio)
{
    const QUrl url(ApiConstants::v2BaseUrl() + QLatin1String(ApiConstants::kVideoCaptionUploadAudio));
    Json body = Json::object();
    body["filename"] = audio.fileName.toStdString();
    body["fileType"] = audio.mimeType.toStdString();
    body["fileSize"] = audio.size;
    body["clientIp"] = build_settings::kClientIp;

    QStringList request{QStringLiteral("║ URL: ") + url.toString(), QStringLiteral("║ Content-Type: application/json"),
                        QStringLiteral("║ Authentication: Bearer token (added automatically by AuthInterceptor)"),
                        QStringLiteral("║ Request Body (JSON):"), QStringLiteral("║   filename: ") + audio.fileName,
                        QStringLiteral("║   fileType: ") + audio.mimeType,
                        QStringLiteral("║   fileSize: %1 bytes").arg(audio.size),
                        QStringLiteral("║   clientIp: ") + QString::fromUtf8(build_settings::kClientIp)};
    if (audio.durationMs)
        request << QStringLiteral("║   audioDuration (local): %1ms").arg(*audio.durationMs);
    request << QStringLiteral("║ Request Body (raw): ") + json::dumpString(body);
    Log::block(framed(QStringLiteral("║ UPLOAD AUDIO REQUEST"), request));

    const HttpResponse response = co_await m_client.transport().post(url, body);

    const QString data = bodyText(response);
    QStringList answer{QStringLiteral("║ Status Code: %1").arg(response.statusCode),
                       QStringLiteral("║ Status Message: ") + response.statusMessage,
                       QStringLiteral("║ Response Headers: ") + headersText(response.headers),
                       QStringLiteral("║ Response Data Type: ") + typeName(response),
                       QStringLiteral("║ Response Data: ") + data,
                       QStringLiteral("║ Response Data (toString): ") + data};
    // The extra line is written only for an object or a text answer; other JSON shapes get none.
    if (response.json && response.json->is_object())
        answer << QStringLiteral("║ Response Data (as Map): ") + data;
    else if (!response.json)
        answer << QStringLiteral("║ Response Data (as String): ") + data;
    Log::block(framed(QStringLiteral("║ UPLOAD AUDIO RESPONSE"), answer));

    // Checked in order: a JSON object, a data object, a non-empty presigned address, the address
    // policy, then a non-empty key; the first miss decides the message.
    if (!response.json || !response.json->is_object())
        co_return VideoFailure(kInvalidAnswer);
    const auto payload = response.json->find("data");
    if (payload == response.json->end() || !payload->is_object())
        co_return VideoFailure(kAnswerWithoutData);
    UploadAddress address{nonEmptyText(*payload, "presignedUrl"), nonEmptyText(*payload, "key")};
    if (address.presignedUrl.isEmpty())
        co_return VideoFailure(kNoPresignedUrl);
    // The audio goes over TLS whenever the service itself does, and never anywhere but http(s).
    if (!ServiceAddressPolicy::acceptsUploadAddress(QUrl(address.presignedUrl), url)) {
        Log::line(QStringLiteral("Refused the storage address ") + secrets::mask(address.presignedUrl)
                  + QStringLiteral(": the audio goes only to https (http only while the service is on this machine)"));
        // A refused address is reported with the same message as a missing one; only the log tells
        // them apart.
        co_return VideoFailure(kNoPresignedUrl);
    }
    if (address.key.isEmpty())
        co_return VideoFailure(kNoFileKey);
    co_return address;
}

QCoro::Task<std::optional<Failure>> VideoRepositoryImpl::putToStorage(const AudioFile &audio, UploadAddress address,
                                                                      ProgressCallback onProgress)
{
    const QString maskedAddress = secrets::mask(address.presignedUrl);
    Log::block(framed(QStringLiteral("║ UPLOADING TO S3"),
                      {QStringLiteral("║ Presigned URL: ") + maskedAddress, QStringLiteral("║ Key: ") + address.key,
                       QStringLiteral("║ File Type: ") + audio.mimeType,
                       QStringLiteral("║ File Size: %1 bytes").arg(audio.size)}));

    // Lives for this one PUT only.
    HttpTransport storage(m_storageOptions);
    // Set only by the catch below; the failure is logged and mapped after the try.
    std::optional<TransportError> transportError;
    try {
        // Held by a shared pointer that the request keeps as its body device, so the file stays
        // open for the whole PUT.
        auto file = std::make_shared<QFile>(audio.path);
        if (!file->open(QIODevice::ReadOnly))
            throw FileException(QStringLiteral("Cannot read the audio file: ") + file->errorString());
        HttpRequest request = storage.request("PUT", QUrl(address.presignedUrl));
        request.setHeader("Content-Type", audio.mimeType.toUtf8());
        // The length sent is the size measured when the file's facts were gathered.
        request.setHeader("Content-Length", QByteArray::number(audio.size));
        request.bodyDevice = file;
        // Qt ends an upload with a report of 0 of 0 bytes; progress never steps back for it.
        request.onUploadProgress = [size = audio.size, onProgress, last = 0.0](qint64 sent, qint64 total) mutable {
            // A report without a total uses the file's size: for a 1024-byte file, 512 sent gives
            // 0.5. The closing report of 0 of 0 becomes 0 of 1024, a fraction below the last one,
            // and is dropped.
            if (total < 1)
                total = size;
            if (total <= 0 || !onProgress)
                return;
            const double fraction = static_cast<double>(sent) / static_cast<double>(total);
            if (fraction < last)
                return;
            last = fraction;
            onProgress(fraction);
        };
        // Failures arrive as a thrown TransportError; any answer returned here is logged as a
        // success.
        const HttpResponse response = co_await storage.send(std::move(request));
        Log::block(framed(QStringLiteral("║ S3 UPLOAD SUCCESS"),
                          {QStringLiteral("║ Status Code: %1").arg(response.statusCode),
                           QStringLiteral("║ Presigned URL: ") + maskedAddress, QStringLiteral("║ Key: ") + address.key,
                           QStringLiteral("║ Response Headers: ") + headersText(response.headers),
                           QStringLiteral("║ File Size: %1 bytes").arg(audio.size),
                           QStringLiteral("║ Content-Type: ") + audio.mimeType}));
        co_return std::nullopt;
    } catch (const TransportError &error) {
        transportError = error;
    } catch (...) {
        // Any other throw, such as an unreadable file, is logged and mapped to the generic storage
        // failure.
        const QString text = currentErrorText();
        Log::block(framed(QStringLiteral("║ S3 UPLOAD FAILED"),
                          {QStringLiteral("║ Error: ") + text, QStringLiteral("║ StackTrace: unavailable")}));
        co_return VideoFailure(kStorageUploadFailed, ErrorCode::fromCurrentException());
    }

    const TransportError &error = *transportError;
    const std::optional<HttpResponse> &answer = error.response();
    Log::block(framed(QStringLiteral("║ S3 UPLOAD FAILED (TransportError)"),
                      {QStringLiteral("║ Type: ") + TransportError::kindName(error.kind()),
                       QStringLiteral("║ Message: ") + error.message().value_or(QStringLiteral("null")),
                       QStringLiteral("║ Response Status: ") + (answer ? QString::number(answer->statusCode) : QStringLiteral("null")),
                       QStringLiteral("║ Response Data: ") + (answer ? bodyText(*answer) : QStringLiteral("null")),
                       QStringLiteral("║ Presigned URL: ") + maskedAddress, QStringLiteral("║ Error: ") + error.toString()}));
    // The code keeps the transport error itself, so its details travel with the failure.
    const ErrorCode code = ErrorCode::fromError(error.toString(), std::make_exception_ptr(error));
    // A connection error comes first, then an answer's status, shown as the status prefix followed
    // by, say, 403; an error with neither gets the generic storage failure.
    if (error.kind() == TransportError::Kind::ConnectionError)
        co_return VideoFailure(kStorageConnectionError, code);
    if (answer)
        co_return VideoFailure(kStorageStatusPrefix + QString::number(answer->statusCode), code);
    co_return VideoFailure(kStorageUploadFailed, code);
}

void VideoRepositoryImpl::saveAudioRecord(const AudioFile &audio, const QString &title)
{
    const QDateTime now = Clock::now();
    // Stored as audio among the same media records as projects, stamped with the current time.
    MediaModel record(title, QString::fromLatin1(MediaModel::kAudioType), audio.durationMs, audio.path, audio.size,
                      audio.extension, now, now);
    const Result<qint64> saved = m_projects->addUploadedAudio(std::move(record));
    // A failed save only logs a warning; the upload before it still counts as done.
    if (saved.isError()) {
        Log::line(QStringLiteral("Warning: Failed to save audio metadata to local database: ") + saved.failure().message());
        return;
    }
    Log::line(QStringLiteral("Saved audio metadata to local database: duration=%1ms").arg(*audio.durationMs));
}

QCoro::Task<Result<bool>> VideoRepositoryImpl::saveVideoToGallery(QString videoPath)
{
    try {
        const QFileInfo source(videoPath);
        if (!source.isFile())
            co_return FileFailure(kVideoMissing);
        const QString extension = source.suffix();
        // A fixed prefix, the current milliseconds and the source's own suffix, when it has one.
        const QString suggestedName = QStringLiteral("Quillet_%1").arg(Clock::nowMsSinceEpoch())
                                    + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
        // The dialog itself adds ".mp4" to a bare name, so that its overwrite question is about
        // the file that will really be written.
        const auto askForTarget = [suggestedName](platform::FileDialogs &dialogs, platform::FileDialogs::Answer answer) {
            const QStringList extensions{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")};
            dialogs.saveFile(QStringLiteral("Save video"), suggestedName, extensions, std::move(answer));
        };
        std::optional<QString> chosen = co_await awaitFileDialog(askForTarget);
        if (!chosen)
            co_return FileFailure(kSaveCancelled);
        QString target = *chosen;
        const QString lower = target.toLower();
        // Any other ending gains .mp4, so clip.avi is written as clip.avi.mp4, while CLIP.MOV
        // keeps its name because the test is on the lowercased text.
        if (!lower.endsWith(QLatin1String(".mp4")) && !lower.endsWith(QLatin1String(".mov"))
            && !lower.endsWith(QLatin1String(".mkv")))
            target += QStringLiteral(".mp4");
        // Copying a file onto itself would read and replace the same file, so this answers success
        // without copying.
        if (isSameFile(videoPath, target)) // the render is already where the user wants it
            co_return Success<bool>{true};
        // A named callable: g++ 12 destroys a lambda's captures twice when the lambda is a
        // temporary inside a co_await expression.
        const auto copy = [videoPath, target] {
            // Errors come back as text instead of a throw out of the worker; an empty text means
            // the copy succeeded.
            try {
                copyReplacing(videoPath, target);
                return QString();
            } catch (const FileException &error) {
                return error.message();
            }
        };
        QFuture<QString> copied = QtConcurrent::run(copy);
        const QString copyError = co_await copied;
        // Rethrown here so that the catch below reports it as the save failure, with a code taken
        // from this error.
        if (!copyError.isEmpty())
            throw FileException(copyError);
        co_return Success<bool>{true};
    } catch (...) {
        co_return FileFailure(kSaveFailed, ErrorCode::fromCurrentException());
    }
}

QCoro::Task<Result<QString>> VideoRepositoryImpl::createSessionDirectory()
{
    try {
        const QString path = StandardDirectories::documents()
                           + QStringLiteral("/overlay_session_%1").arg(Clock::nowMsSinceEpoch());
        // Any failure to create it becomes the session folder failure through the catch below.
        if (!PrivateFiles::makeFolder(path))
            throw FileException(QStringLiteral("Cannot create the directory"));
        co_return Success<QString>{path};
    } catch (...) {
        co_return FileFailure(kSessionDirectoryFailed, ErrorCode::fromCurrentException());
    }
}

} // namespace quillet
