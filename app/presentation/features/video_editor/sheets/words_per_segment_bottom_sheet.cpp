/*
 * Builds the words-per-segment picker: a grab handle, a title row with a close button, one round
 * ValueButton for each value from 1 to kMaxOffered, a description, and a preview box of example
 * caption lines. A click on a button goes through select. select stores the value, rebuilds the
 * preview through refresh, calls onChanged and then asks the enclosing ModalSheet to refit.
 * refresh is the one place where button highlighting and preview rows are brought in line with
 * m_selectedValue; the constructor calls it once so the sheet opens already showing its starting
 * value.
 */
#include "presentation/features/video_editor/sheets/words_per_segment_bottom_sheet.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/close_button.h"
#include "presentation/shared/sheet_parts.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/modal_sheet.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QAbstractButton>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace quillet {
namespace {

// One of the round value buttons; the selected one is filled and bold.
class ValueButton : public QAbstractButton
{
public:
    // The selected state lives in a dynamic property that paintEvent reads back; it starts false
    // and only setSelected changes it.
    ValueButton(int value, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(QString::number(value));
        setFixedSize(48, 48);
        setCursor(Qt::PointingHandCursor);
        setProperty("selected", false);
    }
    void setSelected(bool selected)
    {
        setProperty("selected", selected);
        // The weight follows the state, and update() schedules a repaint so the changed fill
        // shows.
        setFont(AppFonts::uiFont(16, selected ? QFont::Bold : QFont::Normal));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool selected = property("selected").toBool();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Selected draws a filled disc in the text colour with no outline; unselected draws the
        // fainter fill (20) inside a 1px outline (60).
        painter.setPen(selected ? Qt::NoPen : QPen(AppTheme::color(AppTheme::Color::Text, 60), 1));
        painter.setBrush(selected ? AppTheme::color(AppTheme::Color::Text) : AppTheme::color(AppTheme::Color::Text, 20));
        // Inset by one pixel so that the 1px outline is not clipped at the widget's edge.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        // On the filled disc the number switches to TextOnLight so that it stays readable against
        // the fill.
        painter.setPen(AppTheme::color(selected ? AppTheme::Color::TextOnLight : AppTheme::Color::Text));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Trims, then splits on any run of whitespace and drops empty parts: "  a  b " gives [a, b], and a
// blank text gives an empty list. The regex is static so that it is built only once.
QStringList wordsOf(const QString &text)
{
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    return text.trimmed().split(kBlanks, Qt::SkipEmptyParts);
}

// Takes words n at a time and stops after three lines. With 7 words and n = 3 the lines hold 3, 3
// and 1 words; with 10 words and n = 2 only the first six words appear. n must be at least 1, or i
// never advances.
QStringList linesOf(const QStringList &words, int n)
{
    QStringList lines;
    for (qsizetype i = 0; i < words.size() && lines.size() < 3; i += n)
        lines << words.mid(i, n).join(QLatin1Char(' '));
    return lines;
}

} // namespace

// A fixed sample sentence, used only when the captions hold no words.
QString WordsPerSegmentBottomSheet::sampleSentence()
{
    return QStringLiteral("این یک متن نمونه است که نشان میدهد چگونه کلمات در هر بخش نمایش داده میشوند");
}

QStringList WordsPerSegmentBottomSheet::generateExampleSegments(const QList<CaptionSegment> &segments, int n)
{
    // Clamps n so that the step in linesOf is positive; a pick of 0 or below behaves as 1.
    n = std::max(1, n);
    QStringList words;
    // Words of all segments are pooled in order, so one example line can span the boundary between
    // two segments.
    for (const CaptionSegment &segment : segments)
        words << wordsOf(segment.text());
    // The sample sentence is used only when every segment is blank or there are no segments.
    return linesOf(words.isEmpty() ? wordsOf(sampleSentence()) : words, n);
}

WordsPerSegmentBottomSheet::WordsPerSegmentBottomSheet(const AppLocalizations &texts, int wordsPerSegment,
                                                       std::function<void(int)> onChanged,
                                                       QList<CaptionSegment> segments, QWidget *parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_segments(std::move(segments))
    , m_selectedValue(wordsPerSegment)
{
    setObjectName(QStringLiteral("wordsPerSegmentSheet"));
    // The stylesheet is scoped by object name, so it colours only the labels inside this sheet.
    setStyleSheet(QStringLiteral("#wordsPerSegmentSheet QLabel { color: %1; }").arg(AppTheme::css(AppTheme::Color::Text)));
    const Qt::LayoutDirection direction = LanguageDirection::of(texts.languageCode());
    // The sheet follows the direction of the UI language; refresh overrides the direction for each
    // example row.
    setLayoutDirection(direction);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->setSpacing(14);

    layout->addWidget(grabHandle(this), 0, Qt::AlignHCenter);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(texts.wordsPerSegmentTitle(), this);
    title->setObjectName(QStringLiteral("wordsPerSegmentTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(AppTheme::font(AppTheme::TextRole::TitleLarge));
    auto *close = sheetCloseButton(this, QStringLiteral("wordsPerSegmentClose"));
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    layout->addWidget(hairLine(this));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    // Button i in m_buttons stands for value i + 1. refresh relies on this order to highlight the
    // right one.
    for (int value = 1; value <= kMaxOffered; ++value) {
        auto *button = new ValueButton(value, this);
        button->setObjectName(QStringLiteral("wordsPerSegmentValue%1").arg(value));
        // The value is captured by copy. Because the connection's context is this, the connection
        // goes away with the sheet.
        connect(button, &QAbstractButton::clicked, this, [this, value] { select(value); });
        buttons->addWidget(button);
        m_buttons << button;
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *description = new QLabel(texts.wordsPerSegmentDescription(), this);
    description->setObjectName(QStringLiteral("wordsPerSegmentDescription"));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setFont(AppTheme::font(AppTheme::TextRole::BodyMedium));
    description->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::MutedText)));
    layout->addWidget(description);

    m_previewBox = new QFrame(this);
    m_previewBox->setObjectName(QStringLiteral("wordsPerSegmentPreview"));
    m_previewBox->setStyleSheet(QStringLiteral("#wordsPerSegmentPreview { background: %1;"
                                               " border-radius: %2px; }")
                                    .arg(AppTheme::css(AppTheme::Color::Text, 12))
                                    .arg(AppTheme::kDialogRadius));
    auto *previewLayout = new QVBoxLayout(m_previewBox);
    previewLayout->setContentsMargins(12, 12, 12, 12);
    previewLayout->setSpacing(8);
    auto *heading = new QLabel(texts.wordsPerSegmentPreview(), m_previewBox);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    previewLayout->addWidget(heading);
    // The example rows get their own layout, apart from the heading, so that refresh can replace
    // them without touching the heading.
    m_previewRows = new QVBoxLayout;
    m_previewRows->setSpacing(6);
    previewLayout->addLayout(m_previewRows);
    layout->addWidget(m_previewBox);

    // Sets the initial highlight and example rows from the starting value.
    refresh();
}

// Builds a parentless sheet and hands it to ModalSheet::open over host; the ModalSheet that call
// returns is passed back.
ModalSheet *WordsPerSegmentBottomSheet::open(QWidget *host, const AppLocalizations &texts, int wordsPerSegment,
                                            std::function<void(int)> onChanged, QList<CaptionSegment> segments)
{
    return ModalSheet::open(
        host, new WordsPerSegmentBottomSheet(texts, wordsPerSegment, std::move(onChanged), std::move(segments)));
}

// Reads the text back from the row labels currently shown, so the result reflects the last
// refresh.
QStringList WordsPerSegmentBottomSheet::exampleLines() const
{
    QStringList lines;
    for (const QLabel *row : m_rows)
        lines << row->text();
    return lines;
}

// Any value is stored; a value outside 1 to kMaxOffered highlights no button. The preview is
// rebuilt before onChanged runs. The QPointer guards refitSheet in case the callback deletes this
// sheet, since refitting would then touch a destroyed widget.
void WordsPerSegmentBottomSheet::select(int value)
{
    m_selectedValue = value;
    refresh();
    QPointer<WordsPerSegmentBottomSheet> self(this);
    if (m_onChanged)
        m_onChanged(value);
    if (self)
        refitSheet();
}

void WordsPerSegmentBottomSheet::refitSheet()
{
    // The sheet sizes its panel to the content whenever it is laid out; fewer or more example
    // rows ask for that again, so that they are never squeezed.
    ModalSheet *sheet = ModalSheet::of(this);
    if (!sheet)
        return;
    layout()->activate(); // takes the new rows in now, not on the next pass of the event loop
    // sendEvent delivers the event synchronously, so the sheet refits before select returns. An
    // event whose old and new sizes are equal runs the sheet's resize handling without asking for
    // another size.
    QResizeEvent sameSize(sheet->size(), sheet->size());
    QCoreApplication::sendEvent(sheet, &sameSize);
}

void WordsPerSegmentBottomSheet::refresh()
{
    // With m_selectedValue 3, only the button at index 2 becomes bold and filled.
    for (int i = 0; i < m_buttons.size(); ++i)
        static_cast<ValueButton *>(m_buttons[i])->setSelected(i + 1 == m_selectedValue);

    const QStringList lines = generateExampleSegments(m_segments, m_selectedValue);
    // Old rows are deleted rather than hidden; a deleted widget also leaves the layout it was in.
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const QString &line : lines) {
        auto *row = new QLabel(line, m_previewBox);
        row->setObjectName(QStringLiteral("wordsPerSegmentExample"));
        row->setTextFormat(Qt::PlainText);
        // Every row is forced right-to-left. AlignAbsolute keeps Right meaning the right edge even
        // under a left-to-right sheet.
        row->setLayoutDirection(Qt::RightToLeft);
        row->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
        row->setFont(AppFonts::uiFont(14, QFont::Medium));
        row->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;"
                                          " padding: 8px 12px;")
                               .arg(AppTheme::css(AppTheme::Color::Text), AppTheme::css(AppTheme::Color::Text, 20))
                               .arg(AppTheme::kButtonRadius));
        m_previewRows->addWidget(row);
        // A widget added to an already visible parent stays hidden until shown; showing it here
        // lets the refit measure it.
        row->show(); // at once, so that the sheet measures it
        m_rows << row;
    }
    // The box hides when there are no lines. With the sample sentence as the fallback, that
    // happens only if the sample also yields no words.
    m_previewBox->setVisible(!lines.isEmpty());
}

} // namespace quillet
