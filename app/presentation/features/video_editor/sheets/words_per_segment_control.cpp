/*
 * Implements a pill-shaped button that shows a words-per-segment value and opens
 * WordsPerSegmentBottomSheet when clicked. The editor pushes its current value, change callback
 * and caption list through setInputs. The control stores them and updates its value label, and
 * each click opens a sheet from those stored values. Its own value changes only through setInputs,
 * so a pick made in the sheet appears here only once the editor calls setInputs again.
 */
#include "presentation/features/video_editor/sheets/words_per_segment_control.h"

#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/sheets/words_per_segment_bottom_sheet.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace quillet {

WordsPerSegmentControl::WordsPerSegmentControl(const AppLocalizations &texts, QWidget *parent)
    : QAbstractButton(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("wordsPerSegmentControl"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#wordsPerSegmentControl QLabel { color: %1; }").arg(AppTheme::css(AppTheme::Color::Text)));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(6);
    auto *icon = new QLabel(QStringLiteral("T"), this);
    icon->setFont(AppFonts::uiFont(14, QFont::Black));
    auto *label = new QLabel(texts.wordsPerSegmentTitle(), this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    // At this point m_wordsPerSegment holds its default of 3, until setInputs replaces it.
    m_value = new QLabel(QString::number(m_wordsPerSegment), this);
    m_value->setObjectName(QStringLiteral("wordsPerSegmentControlValue"));
    m_value->setFont(AppFonts::uiFont(14, QFont::Bold));
    layout->addWidget(icon);
    layout->addWidget(label);
    layout->addWidget(m_value);
    // The labels let mouse events pass, so a click anywhere on the control reaches the button and
    // fires clicked.
    for (QLabel *child : {icon, label, m_value})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, &WordsPerSegmentControl::showWordsPerSegmentSheet);
}

void WordsPerSegmentControl::setInputs(int wordsPerSegment, std::function<void(int)> onChanged,
                                       QList<CaptionSegment> segments)
{
    m_wordsPerSegment = wordsPerSegment;
    m_onChanged = std::move(onChanged);
    m_segments = std::move(segments);
    m_value->setText(QString::number(wordsPerSegment));
}

QSize WordsPerSegmentControl::sizeHint() const
{
    // The height never falls below 36; the width follows the layout.
    return layout()->sizeHint().expandedTo(QSize(0, 36));
}

void WordsPerSegmentControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::color(AppTheme::Color::Text, 40), 1));
    // While the button is held down it uses the stronger fill (40), so the tap shows.
    painter.setBrush(AppTheme::color(AppTheme::Color::Text, isDown() ? 40 : 18));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void WordsPerSegmentControl::showWordsPerSegmentSheet()
{
    // The sheet receives the callback and segments held at the moment of the click; values given
    // to setInputs later do not reach an open sheet.
    WordsPerSegmentBottomSheet::open(this, m_texts, m_wordsPerSegment, m_onChanged, m_segments);
}

} // namespace quillet
