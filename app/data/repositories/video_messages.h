/*
 * Holds the user-facing failure texts as shared constants, one per failure the video repository
 * reports, so each text is defined in one place.
 */
#pragma once

#include <QString>

namespace quillet::video_messages {

// The failure messages of the video repository, shown to the user unchanged.
inline const QString kNoVideoChosen = QStringLiteral("هیچ فایل ویدیویی انتخاب نشده است");
inline const QString kChosenVideoMissing = QStringLiteral("فایل ویدیوی انتخاب شده وجود ندارد");
inline const QString kPickFailed = QStringLiteral("انتخاب ویدیو ناموفق بود");
inline const QString kAudioMissing = QStringLiteral("فایل صوتی وجود ندارد");
inline const QString kInvalidAnswer = QStringLiteral("سرور پاسخ نامعتبری ارسال کرد");
inline const QString kAnswerWithoutData = QStringLiteral("پاسخ سرور فاقد داده است");
// Also used when a storage address is refused by the address policy, so that case reads the same
// as a missing address.
inline const QString kNoPresignedUrl = QStringLiteral("URL پیشنویس شده در پاسخ یافت نشد");
inline const QString kNoFileKey = QStringLiteral("کلید فایل در پاسخ یافت نشد");
// Chosen when the storage upload fails with a connection error, ahead of any status code.
inline const QString kStorageConnectionError = QStringLiteral("خطای اتصال به S3. لطفاً اتصال اینترنت خود را بررسی کنید.");
// The storage status code is appended to this prefix, as in the prefix followed by 403.
inline const QString kStorageStatusPrefix = QStringLiteral("آپلود فایل به S3 ناموفق بود: کد وضعیت ");
inline const QString kStorageUploadFailed = QStringLiteral("آپلود فایل به S3 ناموفق بود");
inline const QString kAudioUploadFailed = QStringLiteral("آپلود فایل صوتی ناموفق بود");
inline const QString kVideoMissing = QStringLiteral("فایل ویدیو وجود ندارد");
inline const QString kSaveCancelled = QStringLiteral("ذخیره ویدیو لغو شد");
inline const QString kSaveFailed = QStringLiteral("ذخیره ویدیو ناموفق بود");
inline const QString kSessionDirectoryFailed = QStringLiteral("ایجاد پوشه جلسه ناموفق بود");

} // namespace quillet::video_messages
