/*
 * A bottom-sheet form for rewording one caption segment word by word. The constructor splits the
 * segment text on whitespace and lays out one right-to-left field per word, never fewer than
 * wordsPerSegment, in a scrolling column under a title row with a close button. open() caps the
 * content's height against the window, wraps it in a ModalSheet and focuses the first field. Apply
 * joins the non-empty fields with single spaces and hands segmentIndex and that text to the
 * callback, then closes the enclosing sheet if the widget still exists.
 */
#include "presentation/features/video_editor/sheets/caption_edit_bottom_sheet.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/close_button.h"
#include "presentation/shared/sheet_parts.h"
#include "presentation/shared/modal_sheet.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillet {

CaptionEditBottomSheet::CaptionEditBottomSheet(const AppLocalizations &texts, const CaptionSegment &segment,
                                               int segmentIndex, int wordsPerSegment, OnSave onSave, QWidget *parent)
    : QWidget(parent)
    , m_segmentIndex(segmentIndex)
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("captionEditSheet"));
    setStyleSheet(QStringLiteral("#captionEditSheet QLabel { color: %1; }"
                                 "#captionEditFields, #captionEditFieldColumn { background: transparent; }")
                      .arg(AppTheme::css(AppTheme::Color::Text)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->setSpacing(12);

    // The title is the same English text in both languages; it stays centred either way.
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(texts.captionEditTitle(), this);
    title->setObjectName(QStringLiteral("captionEditTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(AppTheme::font(AppTheme::TextRole::TitleLarge));
    auto *close = sheetCloseButton(this, QStringLiteral("captionEditClose"));
    // An empty spacer on the other side from the close button, so the title, which takes the
    // stretch, sits in the middle.
    auto *balance = new QWidget(this);
    balance->setFixedSize(32, 32);
    titleRow->addWidget(balance);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    layout->addWidget(hairLine(this));

    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    // Example: "  hello   world " gives [hello, world]; an empty text gives no words.
    const QStringList words = segment.text().trimmed().split(kBlanks, Qt::SkipEmptyParts);
    // Spare blank fields let the user add words up to wordsPerSegment: 2 words with
    // wordsPerSegment 4 give 4 fields, while 6 words give 6.
    const int fieldCount = std::max(int(words.size()), wordsPerSegment);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("captionEditFields"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fields = new QWidget(scroll);
    fields->setObjectName(QStringLiteral("captionEditFieldColumn"));
    // The word fields are always laid out right to left, whatever the language of the interface.
    fields->setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (int i = 0; i < fieldCount; ++i) {
        auto *field = new QLineEdit(fields);
        field->setObjectName(QStringLiteral("captionEditWord%1").arg(i + 1));
        // value(i) gives an empty string past the last word, so spare fields start blank and show
        // only their hint.
        field->setText(words.value(i));
        field->setPlaceholderText(texts.captionEditWordHint(i + 1));
        field->setLayoutDirection(Qt::RightToLeft);
        // AlignAbsolute keeps AlignRight on the physical right instead of mirroring it with the
        // layout direction.
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
        field->setFont(AppFonts::uiFont(16, QFont::Medium));
        field->setMinimumHeight(44);
        // %1 is filled first, then %2 to %4 in one call, then %5 with the corner radius.
        field->setStyleSheet(QStringLiteral("QLineEdit { background: %2; color: %3;"
                                            " border: 1px solid %4; border-radius: %5px;"
                                            " padding: 0 12px; }"
                                            "QLineEdit:focus { border: 1px solid %1; }")
                                 .arg(AppTheme::css(AppTheme::Color::Accent))
                                 .arg(AppTheme::css(AppTheme::Color::Text, 15), AppTheme::css(AppTheme::Color::Text),
                                      AppTheme::css(AppTheme::Color::Text, 38))
                                 .arg(AppTheme::kCardRadius));
        column->addWidget(field);
        m_wordFields << field;
    }
    column->addStretch();
    scroll->setWidget(fields);
    // Both are transparent, so the sheet's background shows through the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    fields->setAutoFillBackground(false);
    // Room for up to four fields at 52 pixels each (a 44-pixel field plus 8 of spacing); any
    // further fields scroll.
    scroll->setMinimumHeight(std::min(fieldCount, 4) * 52);
    layout->addWidget(scroll, 1);

    auto *apply = new QPushButton(texts.sheetApply(), this);
    apply->setObjectName(QStringLiteral("captionEditApply"));
    apply->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    apply->setMinimumHeight(44);
    connect(apply, &QPushButton::clicked, this, &CaptionEditBottomSheet::applyChanges);
    layout->addWidget(apply);
}

ModalSheet *CaptionEditBottomSheet::open(QWidget *host, const AppLocalizations &texts, const CaptionSegment &segment,
                                         int segmentIndex, int wordsPerSegment, OnSave onSave)
{
    auto *content = new CaptionEditBottomSheet(texts, segment, segmentIndex, wordsPerSegment, std::move(onSave));
    // The sheet adds 16 pixels of margin above and below its content.
    content->setMaximumHeight(std::max(120, host->window()->height() * 7 / 10 - 32));
    ModalSheet *sheet = ModalSheet::open(host, content);
    // The first keys typed go on from the caption's first word.
    if (!content->m_wordFields.isEmpty()) {
        QLineEdit *first = content->m_wordFields.first();
        first->setFocus(Qt::OtherFocusReason);
        // end(false) puts the cursor after the word without selecting it.
        first->end(false);
    }
    return sheet;
}

QString CaptionEditBottomSheet::joinedText() const
{
    QStringList parts;
    // Blank fields are dropped and each word is trimmed, so fields "a", "" and " b " give "a b".
    for (const QLineEdit *field : m_wordFields) {
        const QString part = field->text().trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

void CaptionEditBottomSheet::applyChanges()
{
    const QString text = joinedText();
    // The callback may destroy this widget, so the guard is checked before any member is used
    // again.
    QPointer<CaptionEditBottomSheet> self(this);
    if (m_onSave)
        m_onSave(m_segmentIndex, text);
    if (!self)
        return;
    // of() finds the enclosing sheet; outside a sheet, the widget simply stays open.
    if (ModalSheet *sheet = ModalSheet::of(this))
        sheet->close();
}

} // namespace quillet
