/*
 * Holds the fixed texts of the overlay screen. Several are prefixes that the page or the view
 * model joins with a number, a path or an error message, so their trailing separators are part of
 * the result.
 */
#pragma once

#include <QString>

namespace quillet::overlay_texts {

// The overlay test screen speaks Persian whatever the interface language.
inline const QString kVideoMissing = QStringLiteral("فایل ویدیو وجود ندارد");
// Followed by the player's error description or the caught exception's text.
inline const QString kLoadFailed = QStringLiteral("خطا در بارگذاری ویدیو: ");
inline const QString kPickFirst = QStringLiteral("لطفاً ابتدا یک ویدیو انتخاب و بارگذاری کنید.");
inline const QString kRenderFailed = QStringLiteral("رندر رویه ناموفق بود: ");
// Drawn word-wrapped in the preview while no video is loaded.
inline const QString kEmptyPreview = QStringLiteral("یک ویدیو انتخاب کنید تا مدت زمان تنظیم شود و فریمهای رویه رندر شوند.");
// The page appends the preview time with two decimals and an "s".
inline const QString kPreviewBadge = QStringLiteral("رویه آفلاین در t=");
inline const QString kRenderingFrames = QStringLiteral("در حال رندر فریمهای رویه: ");
inline const QString kCompositing = QStringLiteral("در حال ترکیب ویدیو (FFmpeg): ");
// The page puts a line break and then the output path after this.
inline const QString kOutputSaved = QStringLiteral("خروجی ذخیره شد در:");
inline const QString kPickVideo = QStringLiteral("انتخاب ویدیو");
inline const QString kRenderOverlay = QStringLiteral("رندر رویه");
inline const QString kCancel = QStringLiteral("لغو");
inline const QString kTitle = QStringLiteral("رویه آفلاین");

} // namespace quillet::overlay_texts
