/*
 * Builds a centred information dialog over a window: a header row with a wrapping title and a
 * close button, a scrolling column of titled plain-text sections, and an optional action row. The
 * constructor fills the WindowOverlay panel and keeps the header layout, the sections' column and
 * the action button. placePanel later measures these to size the panel to its content, within
 * kMaxWidth and kMaxHeight. open builds and shows the dialog, and showInfoBottomSheet awaits its
 * result.
 */
#include "presentation/features/info_sheets/info_bottom_sheet.h"

#include "presentation/shared/close_button.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

namespace {

// Room at both sides for letters whose ink reaches past their advance, such as a Persian final
// noon ending a line at the left edge, which the label would otherwise cut off.
void keepInkInside(QLabel *label)
{
    // A negative minimum bearing means some glyph's ink reaches past its box, so its negation is
    // the overhang. Zero is the floor when nothing overhangs. For example, bearings of -3 and -1
    // give a 3-pixel margin on both sides, which works in either text direction.
    const QFontMetrics metrics(label->font());
    const int overhang = std::max({0, -metrics.minLeftBearing(), -metrics.minRightBearing()});
    label->setContentsMargins(overhang, 0, overhang, 0);
}

} // namespace

InfoSheetDialog::InfoSheetDialog(QWidget *context, const QList<InfoBottomSheetSection> &sections,
                                 const QString &title, const QString &actionLabel, std::function<void()> onAction)
    : WindowOverlay(context)
    , m_close(new CloseButton(CloseButton::Look::Quiet, QStringLiteral("infoSheetClose")))
    , m_sections(new QVBoxLayout)
{
    setObjectName(QStringLiteral("infoSheet"));
    // Taken from the context so the sheet mirrors with the screen it covers. It must be set before
    // the scroll-bar inset below reads layoutDirection().
    setLayoutDirection(LanguageDirection::at(context));
    panel()->setStyleSheet(QStringLiteral("#overlayPanel { background: %1; border-radius: %2px; }"
                                          "QLabel { color: %3; background: transparent; }"
                                          "QScrollArea, #infoSheetSections { background: transparent; }")
                               .arg(AppTheme::css(AppTheme::Color::Dialog))
                               .arg(AppTheme::kSheetRadius)
                               .arg(AppTheme::css(AppTheme::Color::Text))
                           + AppTheme::scrollBarSheet(AppTheme::ScrollBarLook::SlimVertical));
    auto *layout = new QVBoxLayout(panel());
    // placePanel repeats these numbers (16 + 16, width - 40, the 12 spacing) in its height sum, so
    // a change here must be made there too.
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("infoSheetTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(AppFonts::uiFont(18, QFont::Bold));
    keepInkInside(titleLabel);
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    header->addWidget(titleLabel, 1);
    // AlignTop keeps the button level with the first line when the title wraps onto several lines.
    header->addWidget(m_close, 0, Qt::AlignTop);
    layout->addLayout(header);
    // Kept so placePanel can ask the header's height for a given width.
    m_header = header;

    auto *column = new QWidget;
    m_column = column;
    column->setObjectName(QStringLiteral("infoSheetSections"));
    column->setLayout(m_sections);
    // A button is made only when there is both a label and a callable; if either is missing there
    // is no action row.
    const bool withAction = !actionLabel.isEmpty() && onAction;
    // The inset follows the label alone, as the button needs both.
    // Room for the scroll bar, which sits at the end edge (margins themselves are never mirrored).
    const int scrollBarRoom = 12;
    // QLayout margins are set as left and right, so the scroll-bar side is chosen by hand. In
    // right-to-left layouts the margins become (12, 0, 0, bottom); otherwise (0, 0, 12, bottom).
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_sections->setContentsMargins(rightToLeft ? scrollBarRoom : 0, 0, rightToLeft ? 0 : scrollBarRoom,
                                   actionLabel.isEmpty() ? 20 : 12);
    m_sections->setSpacing(0);
    // Each section adds a title, 6 pixels, then a body. Every section after the first is preceded
    // by 18 pixels, so three sections add 36 pixels of separation.
    for (int i = 0; i < sections.size(); ++i) {
        if (i > 0)
            m_sections->addSpacing(18);
        auto *sectionTitle = new QLabel(sections[i].title);
        sectionTitle->setObjectName(QStringLiteral("infoSectionTitle"));
        sectionTitle->setTextFormat(Qt::PlainText);
        sectionTitle->setWordWrap(true);
        sectionTitle->setFont(AppFonts::uiFont(14, QFont::Bold));
        // The UI font's own line height is about 1.5 times its size.
        auto *body = new QLabel;
        body->setObjectName(QStringLiteral("infoSectionBody"));
        body->setTextFormat(Qt::PlainText);
        body->setText(sections[i].body);
        body->setWordWrap(true);
        body->setFont(AppFonts::uiFont(13));
        keepInkInside(sectionTitle);
        keepInkInside(body);
        m_sections->addWidget(sectionTitle);
        m_sections->addSpacing(6);
        m_sections->addWidget(body);
    }
    // The stretch keeps the sections at the top when the viewport is taller than they are.
    m_sections->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // With widgetResizable the column takes the viewport's width, so labels wrap to it. The
    // horizontal bar is off because text wraps rather than scrolls sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    // The scroll area is hidden when there is nothing to show, and placePanel then leaves its
    // height out.
    scroll->setVisible(!sections.isEmpty() || withAction);
    layout->addWidget(scroll, 1);

    if (withAction) {
        m_action = new QPushButton(actionLabel);
        m_action->setObjectName(QStringLiteral("infoSheetAction"));
        m_action->setFont(AppFonts::uiFont(14, QFont::DemiBold));
        m_action->setCursor(Qt::PointingHandCursor);
        // close() runs before the action, so the dialog is already closing when onAction starts.
        connect(m_action, &QPushButton::clicked, this, [this, onAction = std::move(onAction)] {
            close();
            onAction();
        });
        auto *row = new QHBoxLayout;
        // AlignAbsolute makes AlignRight mean the physical right edge, even in a right-to-left
        // layout.
        row->addWidget(m_action, 0, Qt::AlignRight | Qt::AlignAbsolute);
        layout->addLayout(row);
    }
}

InfoSheetDialog *InfoSheetDialog::open(QWidget *context, const QList<InfoBottomSheetSection> &sections,
                                       const QString &title, const QString &actionLabel, std::function<void()> onAction)
{
    auto *dialog = new InfoSheetDialog(context, sections, title, actionLabel, std::move(onAction));
    dialog->showOverlay();
    return dialog;
}

int InfoSheetDialog::sectionsBottomInset() const
{
    // 20 without an action label, 12 with one, as set in the constructor.
    return m_sections->contentsMargins().bottom();
}

void InfoSheetDialog::placePanel()
{
    // The width is at most kMaxWidth, with 24 pixels left at each side on narrow windows. For
    // example, a 400-pixel window gives 352.
    const int width = qMin(kMaxWidth, this->width() - 48);
    // As high as the content needs, within the limits; the sections scroll beyond them.
    int natural = 16 + 16 + m_header->totalHeightForWidth(width - 40);
    // After setWidget the column sits in the viewport, whose parent is the scroll area.
    // isVisibleTo therefore reads the visibility chosen in the constructor even before the panel
    // is shown.
    if (m_column->parentWidget()->parentWidget()->isVisibleTo(panel()))
        natural += 12 + m_column->layout()->totalHeightForWidth(width - 40 - 12);
    if (m_action)
        natural += 12 + m_action->sizeHint().height();
    // The smallest of kMaxHeight, the window height less 48, and the content's own height; zero is
    // the floor for tiny windows. For example, natural 700 in an 800-pixel window gives 560, and
    // the sections scroll.
    const int height = qMax(0, std::min({kMaxHeight, this->height() - 48, natural}));
    // Centred in the overlay.
    panel()->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

QCoro::Task<> showInfoBottomSheet(QWidget *context, QList<InfoBottomSheetSection> sections, QString title,
                                  QString actionLabel, std::function<void()> onAction)
{
    // The QPointer tracks the dialog's lifetime. Awaiting result() ends this task when the dialog
    // finishes.
    QPointer<InfoSheetDialog> dialog = InfoSheetDialog::open(context, sections, title, actionLabel, std::move(onAction));
    co_await dialog->result();
}

} // namespace quillet
