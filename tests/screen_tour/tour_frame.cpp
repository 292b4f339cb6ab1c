/*
 * Builds the tour's window and turns it into checked pictures. The constructor sets up and shows a
 * 1280 by 800 frame for one language with the dark theme and a zero-margin layout, so a page fills
 * it. show() swaps in a page. save() waits, grabs the frame, reports faint texts and stock icons
 * as test failures, then writes a PNG.
 */
#include "tour_frame.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_theme.h"
#include "support/stock_icons.h"
#include "support/text_contrast.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quillet::test {

TourFrame::TourFrame(const QString &languageCode)
    : m_language(languageCode)
    , m_frame(std::make_unique<QWidget>())
{
    m_frame->setObjectName(QStringLiteral("appFrame"));
    m_frame->setProperty("languageKey", languageCode);
    // Direction follows the language code, so right-to-left languages are laid out mirrored.
    m_frame->setLayoutDirection(LanguageDirection::of(languageCode));
    AppLocalizations::setFrameLanguage(m_frame.get(), languageCode);
    AppTheme::applyDark(m_frame.get());
    m_frame->setAutoFillBackground(true);
    QPalette palette = m_frame->palette();
    // A black window behind everything, so any area a page leaves unpainted is black in the
    // picture.
    palette.setColor(QPalette::Window, Qt::black);
    m_frame->setPalette(palette);
    auto *layout = new QVBoxLayout(m_frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame->resize(1280, 800);
    m_frame->show();
}

TourFrame::~TourFrame() = default;

void TourFrame::show(QWidget *page)
{
    // m_page is a QPointer, so a page already destroyed elsewhere reads as null here and is not
    // deleted a second time.
    if (m_page)
        delete m_page;
    m_page = page;
    m_frame->layout()->addWidget(page);
    page->show();
    // A short wait lets layout and the first paint run before anything inspects the page.
    QTest::qWait(20);
}

bool TourFrame::save(const QString &name, int settleMs) const
{
    QTest::qWait(settleMs);
    const QImage image = m_frame->grab().toImage();
    // An empty grab, or one of another size, yields false and writes no file.
    if (image.isNull() || image.size() != QSize(1280, 800))
        return false;
    const QWidget *frame = m_frame.get();
    // Each widget's rectangle is mapped into frame coordinates, the same coordinates as the
    // grabbed image.
    for (const FaintText &faint : faintTexts(image, {m_frame.get()}, [frame](const QWidget *widget) {
             return QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
         }))
        ADD_FAILURE() << name.toStdString() << "-" << m_language.toStdString() << ": " << faint.describe().toStdString();
    // Pictures are drawn in the theme's own style, never taken from the desktop's stock.
    for (const QString &widget : stockIconsIn(m_frame.get()))
        ADD_FAILURE() << name.toStdString() << "-" << m_language.toStdString() << ": " << widget.toStdString()
                      << " shows a stock desktop icon";
    QDir().mkpath(screensDir());
    // For example, name "login" in language "fa" writes login-fa.png. The result is whether the
    // image was written.
    return image.save(QDir(screensDir()).filePath(name + QLatin1Char('-') + m_language + QStringLiteral(".png")));
}

QString TourFrame::screensDir()
{
    // Test programs live in <build>/bin.
    return QDir(qEnvironmentVariable("QUILLET_BIN_DIR")).absoluteFilePath(QStringLiteral("../screens"));
}

} // namespace quillet::test
