/*
 * Builds a full-window language chooser for caption translation: a title, a scrolling row of
 * language entries, an action button with a busy spinner, and a note. The entries come from
 * allLanguageItems in a fixed order: the original, then the existing translations, then the other
 * known languages. A click on an entry goes to selectItem, which records either the original or
 * one language code. refresh pushes that choice and the busy flags into the marks, the button and
 * the spinner. submit acts on the choice: switching closes first, while a new language awaits
 * onTranslate before closing.
 */
#include "presentation/features/video_editor/translation/translation_modal.h"

#include "presentation/features/video_editor/editor_texts.h"
#include "presentation/shared/close_button.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/scrolling_row.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/theme/app_theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

// Matches the code the editor passes for a translation of unknown language; languageByCode answers
// it with a generic entry.
constexpr char kUnknownTranslationCode[] = "translated";
constexpr char kOriginalCode[] = "fa";
constexpr int kContentMaxWidth = 720;
// Names start 8 pixels below the round mark.
constexpr int kNameTop = LanguageItemButton::kMarkSize + 8;

QFont badgeFont()
{
    QFont font = AppTheme::font(AppTheme::TextRole::LabelSmall);
    font.setPixelSize(10);
    return font;
}

// Measured in the same 10-pixel font the badge is painted in, with 5 pixels added on each side of
// the text.
int badgeWidth(const QString &badge)
{
    return QFontMetrics(badgeFont()).horizontalAdvance(badge) + 10;
}

void paintGlobe(QPainter &painter, const QRectF &mark, const QColor &colour)
{
    // The globe keeps the middle 44 percent of the mark's width and height, 28 percent being cut
    // from each side.
    const QRectF globe = mark.adjusted(mark.width() * 0.28, mark.height() * 0.28, -mark.width() * 0.28, -mark.height() * 0.28);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(globe);
    // A narrower ellipse inside reads as a meridian; the two lines are the equator and the central
    // axis.
    painter.drawEllipse(globe.adjusted(globe.width() * 0.28, 0, -globe.width() * 0.28, 0));
    painter.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    painter.drawLine(QPointF(globe.center().x(), globe.top()), QPointF(globe.center().x(), globe.bottom()));
}

} // namespace

// ---- the entries ----

LanguageItemButton::LanguageItemButton(LanguageItem item, QString badge, QWidget *parent)
    : QAbstractButton(parent), m_item(std::move(item)), m_badge(std::move(badge))
{
    // The object name carries the language code, so each entry can be found by its code.
    setObjectName(QStringLiteral("languageItem_") + m_item.code);
    setCursor(Qt::PointingHandCursor);
    // Fixed once to the size worked out from the name and badge given here.
    setFixedSize(sizeHint());
    setToolTip(m_item.name);
}

QFont LanguageItemButton::nameFont(bool selected)
{
    QFont font = AppTheme::font(AppTheme::TextRole::BodySmall);
    font.setBold(selected);
    return font;
}

QSize LanguageItemButton::sizeHint() const
{
    // As wide as the name in either weight (it turns bold when chosen), so that no name is cut
    // and choosing does not move the row; never narrower than the mark's column.
    qreal name = 0;
    for (const bool selected : {false, true})
        name = std::max(name, QFontMetricsF(nameFont(selected)).horizontalAdvance(m_item.name));
    const int badge = m_badge.isEmpty() ? 0 : badgeWidth(m_badge);
    // The width is the largest of the base width, the name plus both margins, and the badge plus
    // both margins; the height is the name's top plus 28. Example: a name 90.3 pixels wide in bold
    // counts as 91 plus twice kNameMargin.
    return {std::max({kWidth, int(std::ceil(name)) + 2 * kNameMargin, badge + 2 * kNameMargin}), kNameTop + 28};
}

QString LanguageItemButton::shownName() const
{
    // The name as painted: whole, since the entry is sized to it; the ellipsis only guards an
    // entry squeezed below its size.
    return QFontMetricsF(nameFont(m_selected)).elidedText(m_item.name, Qt::ElideRight, width() - 2 * kNameMargin);
}

void LanguageItemButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void LanguageItemButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF mark((width() - kMarkSize) / 2.0, 0, kMarkSize, kMarkSize);
    // A chosen mark is a solid disc with no outline; an unchosen one is a faint disc with a faint
    // ring. The half-pixel inset keeps the 1-pixel ring inside the mark.
    painter.setPen(m_selected ? Qt::NoPen : QPen(AppTheme::color(AppTheme::Color::Text, 60), 1));
    painter.setBrush(m_selected ? AppTheme::color(AppTheme::Color::Text) : AppTheme::color(AppTheme::Color::Text, 20));
    painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
    // A flag, when the item has one, is drawn as text in a 34-pixel font, and entries without one
    // get the drawn globe. On the solid chosen disc the symbol switches to the on-light text
    // colour.
    if (m_item.flag) {
        QFont flagFont = font();
        flagFont.setPixelSize(34);
        painter.setFont(flagFont);
        painter.setPen(AppTheme::color(m_selected ? AppTheme::Color::TextOnLight : AppTheme::Color::Text));
        painter.drawText(mark, Qt::AlignCenter, *m_item.flag);
    } else {
        paintGlobe(painter, mark, AppTheme::color(m_selected ? AppTheme::Color::TextOnLight : AppTheme::Color::Text));
    }
    if (!m_badge.isEmpty()) {
        const int width = badgeWidth(m_badge);
        // A 16-pixel pill centred under the mark, overlapping the mark's bottom by 14 pixels.
        const QRectF badge(mark.center().x() - width / 2.0, mark.bottom() - 14, width, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::color(AppTheme::Color::ChosenMark));
        painter.drawRoundedRect(badge, 8, 8);
        painter.setFont(badgeFont());
        painter.setPen(AppTheme::color(AppTheme::Color::Text));
        painter.drawText(badge, Qt::AlignCenter, m_badge);
    }
    painter.setFont(nameFont(m_selected));
    painter.setPen(AppTheme::color(AppTheme::Color::Text));
    // shownName elides with the font of the current weight, so the text measured matches the text
    // drawn.
    painter.drawText(QRectF(0, kNameTop, width(), 24), Qt::AlignHCenter | Qt::AlignTop, shownName());
}

// ---- the chooser ----

std::optional<CaptionLanguage> TranslationModal::languageByCode(const QString &code)
{
    // The generic code is answered before the list lookup. Any other code unknown to
    // CaptionLanguages gives no value.
    if (code == QLatin1String(kUnknownTranslationCode))
        return CaptionLanguage{code, QStringLiteral("Translated"), QStringLiteral("🌐")};
    for (const CaptionLanguage &language : CaptionLanguages::languages()) {
        if (language.code == code)
            return language;
    }
    return std::nullopt;
}

QList<LanguageItem> TranslationModal::allLanguageItems(const QStringList &existingTranslations, const QString &originalName)
{
    QList<LanguageItem> items;
    // The original always comes first, under the name the caller gives, whatever the existing list
    // holds.
    items.append({LanguageItem::Type::Original, QString::fromLatin1(kOriginalCode), originalName, std::nullopt});
    // Existing codes keep the caller's order, and a code with no known language is dropped, so it
    // shows in neither group.
    for (const QString &code : existingTranslations) {
        if (const std::optional<CaptionLanguage> language = languageByCode(code))
            items.append({LanguageItem::Type::Existing, code, language->name, language->flag});
    }
    for (const CaptionLanguage &language : CaptionLanguages::languages()) {
        // Every known language not yet translated becomes a new-translation entry, so a language
        // already translated appears once, in the existing group.
        if (!existingTranslations.contains(language.code))
            items.append({LanguageItem::Type::NewTranslation, language.code, language.name, language.flag});
    }
    return items;
}

TranslationModal::TranslationModal(QWidget *host, QStringList existingTranslations, bool isTranslating, Actions actions)
    : WindowOverlay(host)
    , m_existing(std::move(existingTranslations))
    , m_isTranslating(isTranslating)
    , m_actions(std::move(actions))
    , m_close(new CloseButton(CloseButton::Look::Large, QStringLiteral("translationClose")))
    , m_row(new ScrollingRow)
    , m_action(new QPushButton)
    , m_spinner(new SpinnerWidget(m_action, AppTheme::color(AppTheme::Color::TextOnLight), 22))
{
    // The spinner was created as a child of the action button and is laid over its centre below.
    setObjectName(QStringLiteral("translationModal"));
    const AppLocalizations &texts = editorTexts(host);
    // The code is kept so actionLabel can look texts up later without the host.
    m_languageCode = texts.languageCode();
    setLayoutDirection(LanguageDirection::of(texts.languageCode()));
    // The items are built once here, and each button's index into them is captured when the row is
    // filled.
    m_items = allLanguageItems(m_existing, texts.translationOriginalLanguage());
    panel()->setStyleSheet(QStringLiteral("#overlayPanel { background: %1; } #overlayPanel QLabel { color: %2; }")
                               .arg(AppTheme::css(AppTheme::Color::Backdrop), AppTheme::css(AppTheme::Color::Text))
                           + AppTheme::scrollBarSheet(AppTheme::ScrollBarLook::SlimHorizontal));

    auto *outer = new QVBoxLayout(panel());
    outer->setContentsMargins(24, 16, 24, 24);
    auto *topBar = new QWidget;
    topBar->setLayoutDirection(Qt::LeftToRight); // the cross stays at the top right in both languages
    auto *top = new QHBoxLayout(topBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    top->addWidget(m_close);
    outer->addWidget(topBar);
    // The cross only closes; no action callback runs.
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });

    auto *content = new QWidget;
    content->setMaximumWidth(kContentMaxWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *title = new QLabel(texts.translationTitle());
    title->setFont(AppTheme::font(AppTheme::TextRole::HeadlineSmall));
    auto *description = new QLabel(texts.translationDescription());
    description->setFont(AppTheme::font(AppTheme::TextRole::BodyMedium));
    description->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text, 191)));
    for (QLabel *label : {title, description}) {
        // Plain text keeps the localised strings from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addSpacing(16);

    m_row->setObjectName(QStringLiteral("languageRow"));
    m_row->setEntryMargins(4, 8);
    for (int i = 0; i < m_items.size(); ++i) {
        const LanguageItem &item = m_items.at(i);
        // Only existing translations carry the generated badge. The captured index i is the
        // entry's place in m_items, which selectItem looks up.
        auto *button = new LanguageItemButton(item, item.type == LanguageItem::Type::Existing ? texts.translationGeneratedBadge() : QString());
        connect(button, &LanguageItemButton::clicked, this, [this, i] { selectItem(i); });
        m_row->addEntry(button);
        m_itemButtons.append(button);
    }
    // The row is fixed to its content's height plus 14 pixels, so its height does not change with
    // its width.
    m_row->setFixedHeight(m_row->widget()->sizeHint().height() + 14);
    m_row->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }")
                             .arg(AppTheme::css(AppTheme::Color::Backdrop)));
    column->addWidget(m_row);
    column->addSpacing(16);

    m_action->setObjectName(QStringLiteral("translationAction"));
    m_action->setMinimumHeight(48);
    m_action->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    // The spinner sits in a layout inside the button, and refresh clears the button's text while
    // it shows.
    auto *busyLayout = new QHBoxLayout(m_action);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    column->addWidget(m_action);
    connect(m_action, &QPushButton::clicked, this, [this] { submit(); });
    auto *note = new QLabel(texts.translationNote());
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setFont(AppTheme::font(AppTheme::TextRole::BodySmall));
    note->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::FaintText)));
    column->addWidget(note);

    // Equal stretches above and below centre the content vertically; the content, at most 720
    // pixels wide, is centred horizontally.
    outer->addStretch(1);
    outer->addWidget(content, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    // The first refresh sets the label and leaves the action disabled, since nothing is chosen
    // yet.
    refresh();
}

TranslationModal *TranslationModal::open(QWidget *host, QStringList existingTranslations, bool isTranslating, Actions actions)
{
    auto *modal = new TranslationModal(host, std::move(existingTranslations), isTranslating, std::move(actions));
    modal->showOverlay();
    return modal;
}

bool TranslationModal::isSelected(const LanguageItem &item) const
{
    // The original is tracked by its own flag, not by code; choosing it clears the code, so it
    // never marks a language entry too.
    if (item.type == LanguageItem::Type::Original)
        return m_isOriginalSelected;
    return m_selectedLanguageCode == item.code;
}

void TranslationModal::selectItem(int index)
{
    // An index outside m_items is ignored.
    if (index < 0 || index >= m_items.size())
        return;
    const LanguageItem &item = m_items.at(index);
    if (item.type == LanguageItem::Type::Original) {
        m_isOriginalSelected = true;
        // The two kinds of choice exclude each other: recording one clears the other.
        m_selectedLanguageCode.reset();
    } else {
        m_isOriginalSelected = false;
        m_selectedLanguageCode = item.code;
    }
    refresh();
}

QString TranslationModal::actionLabel() const
{
    // Texts come from the stored language code, since the host is not kept.
    const AppLocalizations &texts = lookupAppLocalizations(m_languageCode);
    if (m_isOriginalSelected)
        return texts.translationUseOriginal();
    if (!m_selectedLanguageCode)
        return texts.translationTranslateTo();
    const std::optional<CaptionLanguage> language = languageByCode(*m_selectedLanguageCode);
    // A code missing from the language list is shown as the code itself.
    const QString name = language ? language->name : *m_selectedLanguageCode;
    // An existing translation is labelled by its name alone, since choosing it only switches. A
    // new one reads as the translate prefix followed directly by the name.
    if (m_existing.contains(*m_selectedLanguageCode))
        return name;
    return texts.translationTranslateTo() + name;
}

bool TranslationModal::isBusy() const
{
    // Busy covers this chooser's own request and a translation already running when it opened;
    // that second flag is set only in the constructor.
    return m_isSubmitting || m_isTranslating;
}

void TranslationModal::refresh()
{
    for (LanguageItemButton *button : m_itemButtons) {
        button->setSelected(isSelected(button->item()));
        if (button->isSelected())
            m_row->setCurrentEntry(button); // where Tab enters the row
    }
    const bool busy = isBusy();
    // While busy the label is emptied so only the spinner shows, and the button is disabled.
    // Otherwise the button is enabled once anything is chosen.
    m_action->setText(busy ? QString() : actionLabel());
    m_action->setEnabled(!busy && (m_isOriginalSelected || m_selectedLanguageCode));
    m_spinner->setVisible(busy);
}

QCoro::Task<void> TranslationModal::submit()
{
    if (isBusy())
        co_return;
    if (m_isOriginalSelected) {
        // The callback is copied before close(), so running it does not rely on the chooser's
        // members after closing.
        const auto onSelectOriginal = m_actions.onSelectOriginal;
        close();
        if (onSelectOriginal)
            onSelectOriginal();
        co_return;
    }
    if (!m_selectedLanguageCode)
        co_return;
    const QString code = *m_selectedLanguageCode;
    if (m_existing.contains(code)) {
        const auto onSelectExisting = m_actions.onSelectExisting;
        close();
        if (onSelectExisting)
            onSelectExisting(code);
        co_return;
    }
    const std::optional<CaptionLanguage> language = languageByCode(code);
    // An unknown code or a missing callback leaves the chooser open and idle.
    if (!language || !m_actions.onTranslate)
        co_return;
    QPointer<TranslationModal> self(this);
    // Marked busy before the await, so further clicks are refused and the spinner shows.
    m_isSubmitting = true;
    refresh();
    // Copied, so the awaited task does not refer into m_actions while the chooser may be
    // destroyed.
    const auto onTranslate = m_actions.onTranslate;
    co_await onTranslate(language->name, code);
    // Only this chooser closes, and only when it is still open: the user may have closed it
    // while the translation ran.
    if (!self)
        co_return;
    // The busy flag is cleared and shown before closing, so the chooser is never left marked busy.
    m_isSubmitting = false;
    refresh();
    close();
}

void TranslationModal::placePanel()
{
    // The panel covers the whole overlay; the layout's stretches and the content's maximum width
    // do the centring.
    panel()->setGeometry(rect());
}

void TranslationModal::paintEvent(QPaintEvent *)
{
    // The overlay is filled with the same backdrop colour the panel's sheet uses.
    QPainter(this).fillRect(rect(), AppTheme::color(AppTheme::Color::Backdrop));
}

} // namespace quillet
