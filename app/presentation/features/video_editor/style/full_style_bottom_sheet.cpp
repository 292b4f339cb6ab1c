/*
 * Builds the caption style editor: a header over a scrolling column of four sections, text size,
 * vertical position, colours and font, made all at once or one per buildNextSection call. The
 * sheet keeps its own style in m_style; setInputs merges the caller's style into it, and each
 * control writes through a setter that clamps, refreshes the controls and reports outward.
 * Position goes to its own callback; colours, size and font go together through the styling
 * callback. refresh touches only sections already built.
 */
#include "presentation/features/video_editor/style/full_style_bottom_sheet.h"

#include "core/utils/caption_layout.h"
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/style/accent_slider.h"
#include "presentation/features/video_editor/style/aspect_grid.h"
#include "presentation/features/video_editor/style/caption_color_presets.h"
#include "presentation/features/video_editor/style/caption_font_catalogue.h"
#include "presentation/features/video_editor/style/color_card.h"
#include "presentation/features/video_editor/style/color_picker_sheet.h"
#include "presentation/features/video_editor/style/color_swatch.h"
#include "presentation/features/video_editor/style/font_tile.h"
#include "presentation/features/video_editor/style/hex_color.h"
#include "presentation/features/video_editor/style/no_background_option.h"
#include "presentation/features/video_editor/style/preset_cell.h"
#include "presentation/features/video_editor/style/style_icons.h"
#include "presentation/features/video_editor/style/tab_button.h"
#include "presentation/shared/sheet_parts.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/plain_label.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

// Sliders move in whole steps; these keep the reported values continuous enough.
constexpr int kSizeSliderScale = 100;
// Font size 24.5 becomes slider value 2450; position, a fraction from 0 to 1, maps 0.35 to 350.
constexpr int kPositionSliderScale = 1000;
// The step buttons and arrow keys move size by 4 and position by 0.05; a Page key moves five such
// steps.
constexpr double kSizeStep = 4.0;
constexpr double kPositionStep = 0.05;
constexpr int kStepsPerPage = 5;

// A 30 by 30 button whose 15px radius is half its side, which makes it a circle.
QToolButton *stepButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(30, 30);
    button->setFont(AppFonts::uiFont(15, QFont::Bold));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 15px;"
                                         " color: %2; }"
                                         "QToolButton:pressed { background: %3; }")
                              .arg(AppTheme::css(AppTheme::Color::Text, 20), AppTheme::css(AppTheme::Color::Text),
                                   AppTheme::css(AppTheme::Color::Accent, 127)));
    return button;
}

// An arrow key moves a scaled slider by its buttons' step, a Page key by several.
void setKeyboardSteps(QSlider *slider, double step, int scale)
{
    // For size, 4 × 100 gives a single step of 400 and a page step of 2000, that is 4 and 20 font
    // units.
    const int scaledStep = int(std::lround(step * scale));
    slider->setSingleStep(scaledStep);
    slider->setPageStep(scaledStep * kStepsPerPage);
}

QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    label->setMinimumWidth(38);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// With Building::Whole all four sections are made here; otherwise the caller builds them one at a
// time with buildNextSection.
FullStyleBottomSheet::FullStyleBottomSheet(const AppLocalizations &texts, QWidget *parent, Building building)
    : QWidget(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("fullStyleSheet"));
    setLayoutDirection(LanguageDirection::of(texts.languageCode()));
    // Colours by style sheet: under the window's style sheet the theme's palette does not reach
    // labels made here.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#fullStyleSheet { background: %1; }"
                                 "#fullStyleSheet QLabel { color: %2; }"
                                 "#styleScroll, #styleScrollContent { background: transparent; }")
                      .arg(AppTheme::css(AppTheme::Color::Dialog), AppTheme::css(AppTheme::Color::Text)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = PlainLabel(texts.styleEditorTitle(), AppTheme::TextRole::TitleMedium).build(this);
    header->setObjectName(QStringLiteral("styleEditorTitle"));
    header->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(header);
    layout->addWidget(hairLine(this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("styleScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setStyleSheet(AppTheme::scrollBarSheet(AppTheme::ScrollBarLook::SlimVertical));
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("styleScrollContent"));
    content->setAutoFillBackground(false);
    // The column always takes the panel's width; long texts wrap or are cut instead of widening it.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 12, 16, 24);
    m_column->setSpacing(12);
    // The stretch goes in first; each section is inserted before it by index.
    m_column->addStretch();
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    if (building == Building::Whole) {
        while (buildNextSection()) {
        }
    }
}

// Builds the section numbered m_sectionsBuilt, in the fixed order size, position, colours, font,
// and returns false when isComplete reports no more to build; past the last section it returns
// false at once. After two calls the next inserts the colours section at index 2, still above the
// stretch. refresh runs right away so the new controls start with the current style. A child added
// to an already visible sheet stays hidden until show() is called.
bool FullStyleBottomSheet::buildNextSection()
{
    QWidget *section = nullptr;
    switch (m_sectionsBuilt) {
    case 0: section = buildTextSizeSection(); break;
    case 1: section = buildPositionSection(); break;
    case 2: section = buildColorsSection(); break;
    case 3: section = buildFontSection(); break;
    default: return false;
    }
    m_column->insertWidget(m_sectionsBuilt++, section); // above the closing stretch
    refresh();
    // Shown in the turn it is built in, not piled on whatever the next turn brings.
    if (isVisible())
        section->show();
    return !isComplete();
}

QLabel *FullStyleBottomSheet::sectionLabel(const QString &text)
{
    auto *label = PlainLabel(text, AppTheme::TextRole::TitleSmall).build(this);
    label->setContentsMargins(0, 8, 0, 2);
    return label;
}

QWidget *FullStyleBottomSheet::buildTextSizeSection()
{
    auto *section = new QWidget(this);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionLabel(m_texts.styleFontSizeLabel()));
    auto *row = new QHBoxLayout;
    auto *decrease = stepButton(QStringLiteral("−"), QStringLiteral("styleSizeDecrease"), section);
    m_sizeSlider = new AccentSlider(section);
    m_sizeSlider->setObjectName(QStringLiteral("styleSizeSlider"));
    // The range is the layout's minimum and maximum font size times 100.
    m_sizeSlider->setRange(int(CaptionLayout::kMinFontSize * kSizeSliderScale),
                           int(CaptionLayout::kMaxFontSize * kSizeSliderScale));
    setKeyboardSteps(m_sizeSlider, kSizeStep, kSizeSliderScale);
    auto *increase = stepButton(QStringLiteral("+"), QStringLiteral("styleSizeIncrease"), section);
    m_sizeValue = valueLabel(QStringLiteral("styleSizeValue"), section);
    row->addWidget(decrease);
    row->addWidget(m_sizeSlider, 1);
    row->addWidget(increase);
    row->addWidget(m_sizeValue);
    layout->addLayout(row);

    // The buttons step from the stored size, not from the slider, and setFontSize clamps, so
    // pressing − at the minimum leaves the size where it is.
    connect(decrease, &QToolButton::clicked, this, [this] { setFontSize(m_style.fontSize - kSizeStep); });
    connect(increase, &QToolButton::clicked, this, [this] { setFontSize(m_style.fontSize + kSizeStep); });
    // m_syncing is set while refresh moves the slider, so only user moves become edits; the value
    // is scaled back, 2450 giving 24.5.
    connect(m_sizeSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_syncing)
            setFontSize(value / double(kSizeSliderScale));
    });
    return section;
}

QWidget *FullStyleBottomSheet::buildPositionSection()
{
    auto *section = new QWidget(this);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionLabel(m_texts.styleVerticalPositionLabel()));
    auto *row = new QHBoxLayout;
    auto *up = stepButton(QStringLiteral("▲"), QStringLiteral("stylePositionUp"), section);
    auto *slider = new AccentSlider(section);
    slider->setObjectName(QStringLiteral("stylePositionSlider"));
    slider->setRange(0, kPositionSliderScale); // 0 is the top of the frame
    slider->setValuesRunDownwards(true);
    m_positionSlider = slider;
    setKeyboardSteps(m_positionSlider, kPositionStep, kPositionSliderScale);
    auto *down = stepButton(QStringLiteral("▼"), QStringLiteral("stylePositionDown"), section);
    m_positionValue = valueLabel(QStringLiteral("stylePositionValue"), section);
    row->addWidget(up);
    row->addWidget(m_positionSlider, 1);
    row->addWidget(down);
    row->addWidget(m_positionValue);
    layout->addLayout(row);

    // Since 0 is the top, up subtracts a step and down adds one; the setter clamps to 0–1, so 0.98
    // plus 0.05 stops at 1.
    connect(up, &QToolButton::clicked, this, [this] { setVerticalPosition(m_style.verticalPosition - kPositionStep); });
    connect(down, &QToolButton::clicked, this,
            [this] { setVerticalPosition(m_style.verticalPosition + kPositionStep); });
    connect(m_positionSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_syncing)
            setVerticalPosition(value / double(kPositionSliderScale));
    });
    return section;
}

QWidget *FullStyleBottomSheet::buildColorsSection()
{
    auto *section = new QWidget(this);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(6);
    // The loop value is both the tab passed to setColorTab and the number in the object name.
    for (int tab = TextColorTab; tab <= BackgroundColorTab; ++tab) {
        auto *button = new TabButton(tabName(tab), section);
        button->setObjectName(QStringLiteral("styleColorTab%1").arg(tab));
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setColorTab(tab); });
        tabs->addWidget(button, 1);
        m_tabs.append(button);
    }
    layout->addLayout(tabs);

    auto *card = new ColorCard(section);
    card->setObjectName(QStringLiteral("styleColorCard"));
    auto *cardLayout = new QHBoxLayout(card);
    cardLayout->setContentsMargins(10, 10, 12, 10);
    cardLayout->setSpacing(12);
    // The card's swatch starts transparent; refreshColors fills it with the active colour.
    m_cardSwatch = new ColorSwatch(0, 52, 12, card);
    m_cardSwatch->setObjectName(QStringLiteral("styleCardSwatch"));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_cardName = PlainLabel(QString(), AppTheme::TextRole::TitleSmall).build(card);
    m_cardName->setObjectName(QStringLiteral("styleCardName"));
    m_cardName->setWordWrap(true);
    m_cardName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_cardHex = PlainLabel(QString(), AppTheme::TextRole::LabelMedium).build(card);
    m_cardHex->setObjectName(QStringLiteral("styleCardHex"));
    m_cardHex->setLayoutDirection(Qt::LeftToRight);
    // The code always reads left to right, but AlignAbsolute keeps the alignment from being
    // mirrored, so in a right-to-left sheet it sits at the right edge, the same side as the name.
    m_cardHex->setAlignment(Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignVCenter);
    auto *marker = PlainLabel(m_texts.styleChooseColor(), AppTheme::TextRole::LabelSmall).build(card);
    marker->setObjectName(QStringLiteral("styleCardChoose"));
    marker->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Accent)));
    names->addWidget(m_cardName);
    names->addWidget(m_cardHex);
    names->addWidget(marker);
    cardLayout->addWidget(m_cardSwatch);
    cardLayout->addLayout(names, 1);
    // Making the children transparent to the mouse sends every press on the card to the card
    // button itself.
    for (QWidget *child : card->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(card, &QAbstractButton::clicked, this, [this] { pickActiveColor(); });
    layout->addWidget(card);

    auto *option = new NoBackgroundOption(section);
    option->setObjectName(QStringLiteral("styleNoBackground"));
    auto *optionLayout = new QHBoxLayout(option);
    optionLayout->setContentsMargins(12, 10, 40, 10);
    optionLayout->setSpacing(12);
    // Its swatch has zero alpha, so it draws the checkerboard with the stroke.
    auto *optionSwatch = new ColorSwatch(0x00000000, 36, 10, option);
    auto *optionTexts = new QVBoxLayout;
    optionTexts->setSpacing(2);
    auto *optionTitle = PlainLabel(m_texts.styleNoBackground(), AppTheme::TextRole::TitleSmall).build(option);
    auto *optionHint = PlainLabel(m_texts.styleNoBackgroundHint(), AppTheme::TextRole::BodySmall).build(option);
    optionHint->setWordWrap(true);
    optionHint->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::FaintText)));
    optionTexts->addWidget(optionTitle);
    optionTexts->addWidget(optionHint);
    optionLayout->addWidget(optionSwatch);
    optionLayout->addLayout(optionTexts, 1);
    for (QWidget *child : option->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The option is shown only on the background tab, so this sets the background colour to zero
    // alpha.
    connect(option, &QAbstractButton::clicked, this, [this] { setActiveColor(0x00000000); });
    m_noBackground = option;
    layout->addWidget(option);

    layout->addWidget(sectionLabel(m_texts.stylePresetsLabel()));
    // Both preset grids are built now; refreshColors shows the one for the current tab. Each
    // cell's name comes from the localised list at the same index, blank if the list is shorter,
    // and only a background preset with zero alpha gets true as the third argument.
    const auto makeGrid = [&](const QList<QRgb> &colors, const QStringList &names, bool background) {
        auto *grid = new AspectGrid(4, 1.0, 8, section);
        for (int i = 0; i < colors.size(); ++i) {
            auto *cell = new PresetCell(colors[i], names.value(i), background && qAlpha(colors[i]) == 0, grid);
            cell->setObjectName(QStringLiteral("stylePreset%1").arg(i));
            const QRgb color = colors[i];
            connect(cell, &QAbstractButton::clicked, this, [this, color] { setActiveColor(color); });
            grid->addCell(cell);
        }
        layout->addWidget(grid);
        return grid;
    };
    m_textPresets = makeGrid(CaptionColorPresets::textColors(), m_texts.styleTextColorNames(), false);
    m_textPresets->setObjectName(QStringLiteral("styleTextPresets"));
    m_backgroundPresets = makeGrid(CaptionColorPresets::backgroundColors(), m_texts.styleBackgroundColorNames(), true);
    m_backgroundPresets->setObjectName(QStringLiteral("styleBackgroundPresets"));

    // Opens the picker for the active tab, like pressing the card.
    auto *custom = new QPushButton(StyleIcons::colorWheel(), m_texts.styleCustomColor(), section);
    custom->setObjectName(QStringLiteral("styleCustomColor"));
    custom->setIconSize(QSize(22, 22));
    custom->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    custom->setCursor(Qt::PointingHandCursor);
    custom->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2;"
                                         " border: 1px solid %3; border-radius: %4px;"
                                         " padding: 10px; }")
                              .arg(AppTheme::css(AppTheme::Color::Text, 20), AppTheme::css(AppTheme::Color::Text),
                                   AppTheme::css(AppTheme::Color::Text, 40))
                              .arg(AppTheme::kDialogRadius));
    connect(custom, &QPushButton::clicked, this, [this] { pickActiveColor(); });
    layout->addWidget(custom);
    return section;
}

QWidget *FullStyleBottomSheet::buildFontSection()
{
    auto *section = new QWidget(this);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(sectionLabel(m_texts.styleFontFamilyLabel()));

    const auto groupLabel = [&](const QString &text) {
        auto *label = PlainLabel(text, AppTheme::TextRole::LabelMedium).build(section);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::FaintText)));
        // Group labels sit at the start edge of the sheet's direction, left or right.
        label->setAlignment(Qt::AlignVCenter | LanguageDirection::startEdge(layoutDirection()));
        return label;
    };
    // Every font grid, the custom one included, is kept in m_fontGrids so refresh can mark the
    // selected family in all of them; a family present in two grids is marked in both.
    const auto makeGrid = [&](const QList<CaptionFontEntry> &entries) {
        auto *grid = new AspectGrid(2, 2.2, 8, section);
        for (const CaptionFontEntry &entry : entries) {
            auto *tile = new FontTile(entry, m_texts.styleNewBadge(), grid);
            const QString family = entry.name;
            connect(tile, &QAbstractButton::clicked, this, [this, family] { setFontFamily(family); });
            grid->addCell(tile);
        }
        m_fontGrids.append(grid);
        return grid;
    };
    auto *persianLabel = groupLabel(m_texts.styleFontGroupPersian());
    persianLabel->setObjectName(QStringLiteral("styleFontGroupPersian"));
    layout->addWidget(persianLabel);
    layout->addWidget(makeGrid(CaptionFontCatalogue::persianFonts()));
    auto *englishLabel = groupLabel(m_texts.styleFontGroupEnglish());
    englishLabel->setObjectName(QStringLiteral("styleFontGroupEnglish"));
    layout->addWidget(englishLabel);
    layout->addWidget(makeGrid(CaptionFontCatalogue::englishFonts()));

    m_customFontsLabel = groupLabel(m_texts.styleCustomColor());
    m_customFontsLabel->setObjectName(QStringLiteral("styleFontGroupCustom"));
    layout->addWidget(m_customFontsLabel);
    // The custom grid starts empty and stays hidden until rebuildCustomFonts finds fonts.
    m_customFontsGrid = makeGrid({});
    m_customFontsGrid->setObjectName(QStringLiteral("styleCustomFonts"));
    layout->addWidget(m_customFontsGrid);

    auto *upload = new QPushButton(StyleIcons::upload(), m_texts.styleUploadFont(), section);
    upload->setObjectName(QStringLiteral("styleUploadFont"));
    upload->setIconSize(QSize(18, 18));
    upload->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    upload->setCursor(Qt::PointingHandCursor);
    upload->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1;"
                                         " border: 1px solid %2; border-radius: %3px;"
                                         " padding: 10px; }")
                              .arg(AppTheme::css(AppTheme::Color::Text), AppTheme::css(AppTheme::Color::Text, 89))
                              .arg(AppTheme::kDialogRadius));
    // Uploading is left to the owner's callback; with none set the button does nothing.
    connect(upload, &QPushButton::clicked, this, [this] {
        if (m_onUploadCustomFont)
            m_onUploadCustomFont();
    });
    layout->addWidget(upload);
    m_uploadFont = upload;
    // Fills the custom grid from any fonts setInputs delivered before this section existed.
    rebuildCustomFonts();
    return section;
}

// Null until the font section is built.
QWidget *FullStyleBottomSheet::lastTabStop() const
{
    return m_uploadFont;
}

// Replaces every custom tile with a fresh one without a badge, and hides both the label and the
// grid when the list is empty.
void FullStyleBottomSheet::rebuildCustomFonts()
{
    if (!m_customFontsGrid)
        return; // the font section shows them when it is built
    m_customFontsGrid->clear();
    for (const CaptionFontEntry &entry : CaptionFontCatalogue::customFonts(m_customFonts)) {
        auto *tile = new FontTile(entry, QString(), m_customFontsGrid);
        const QString family = entry.name;
        connect(tile, &QAbstractButton::clicked, this, [this, family] { setFontFamily(family); });
        m_customFontsGrid->addCell(tile);
    }
    const bool any = !m_customFonts.isEmpty();
    m_customFontsLabel->setVisible(any);
    m_customFontsGrid->setVisible(any);
}

// Any value other than the active-word and background tabs names the text tab.
QString FullStyleBottomSheet::tabName(int tab) const
{
    switch (tab) {
    case ActiveWordTab: return m_texts.styleActiveWordTab();
    case BackgroundColorTab: return m_texts.styleBackgroundColorTab();
    default: return m_texts.styleTextColorTab();
    }
}

// The first call takes the whole style. Later calls copy only fields that differ from the previous
// input, so an edit made here survives an update that did not touch it: if the user set size 40
// and the caller then sends a new text colour with the old size 32, the size stays 40. Font size
// is clamped on the way in; custom tiles are rebuilt only when the font list differs.
void FullStyleBottomSheet::setInputs(const Style &style, const QList<CustomCaptionFont> &customFonts)
{
    if (!m_previousInputs) {
        m_style = style;
        m_style.fontSize = CaptionLayout::clampFontSize(style.fontSize);
    } else {
        const Style &previous = *m_previousInputs;
        if (style.textColor != previous.textColor)
            m_style.textColor = style.textColor;
        if (style.backgroundColor != previous.backgroundColor)
            m_style.backgroundColor = style.backgroundColor;
        if (style.activeWordColor != previous.activeWordColor)
            m_style.activeWordColor = style.activeWordColor;
        if (style.fontSize != previous.fontSize)
            m_style.fontSize = CaptionLayout::clampFontSize(style.fontSize);
        if (style.fontFamily != previous.fontFamily)
            m_style.fontFamily = style.fontFamily;
        if (style.verticalPosition != previous.verticalPosition)
            m_style.verticalPosition = style.verticalPosition;
    }
    m_previousInputs = style;
    if (customFonts != m_customFonts) {
        m_customFonts = customFonts;
        rebuildCustomFonts();
    }
    refresh();
}

void FullStyleBottomSheet::setColorTab(int tab)
{
    m_colorTab = std::clamp(tab, int(TextColorTab), int(BackgroundColorTab));
    refresh();
}

QRgb FullStyleBottomSheet::activeColor() const
{
    switch (m_colorTab) {
    // Without a colour of its own the active word uses the text colour, and the card and preset
    // marks follow that.
    case ActiveWordTab: return m_style.activeWordColor.value_or(m_style.textColor);
    case BackgroundColorTab: return m_style.backgroundColor;
    default: return m_style.textColor;
    }
}

const QList<QRgb> &FullStyleBottomSheet::activePresets() const
{
    return m_colorTab == BackgroundColorTab ? CaptionColorPresets::backgroundColors()
                                            : CaptionColorPresets::textColors();
}

void FullStyleBottomSheet::setActiveColor(QRgb color)
{
    setColorForTab(m_colorTab, color);
}

void FullStyleBottomSheet::setColorForTab(int tab, QRgb color)
{
    // Every colour change reports all styling fields through updateStyling.
    switch (tab) {
    case ActiveWordTab: m_style.activeWordColor = color; break;
    case BackgroundColorTab: m_style.backgroundColor = color; break;
    default: m_style.textColor = color; break;
    }
    refresh();
    updateStyling();
}

// m_picking allows one picker at a time; a second press while it is open returns at once. The tab
// is captured before the wait, so the result goes to the tab the picker was opened for even if the
// user switches tabs meanwhile. If the sheet is destroyed during the wait, no member is touched.
// Only the background tab offers opacity.
QCoro::Task<> FullStyleBottomSheet::pickActiveColor()
{
    if (m_picking)
        co_return;
    m_picking = true;
    const int tab = m_colorTab;
    QPointer<FullStyleBottomSheet> self(this);
    const std::optional<QRgb> picked =
        co_await ColorPickerSheet::pick(this, m_texts, activeColor(), tabName(tab), tab == BackgroundColorTab);
    if (!self)
        co_return;
    m_picking = false;
    if (picked)
        setColorForTab(tab, *picked);
}

void FullStyleBottomSheet::setFontSize(double size)
{
    m_style.fontSize = CaptionLayout::clampFontSize(size);
    refresh();
    updateStyling();
}

// Position is reported alone through its own callback, not with the styling fields.
void FullStyleBottomSheet::setVerticalPosition(double position)
{
    m_style.verticalPosition = std::clamp(position, 0.0, 1.0);
    refresh();
    if (m_onVerticalPositionChanged)
        m_onVerticalPositionChanged(m_style.verticalPosition);
}

void FullStyleBottomSheet::setFontFamily(const QString &family)
{
    m_style.fontFamily = family;
    refresh();
    updateStyling();
}

// Sends the three colours, size and family; position is not part of it.
void FullStyleBottomSheet::updateStyling()
{
    if (m_onStylingChanged)
        m_onStylingChanged(m_style.textColor, m_style.backgroundColor, m_style.activeWordColor, m_style.fontSize,
                           m_style.fontFamily);
}

void FullStyleBottomSheet::refresh()
{
    // Sections built in steps are refreshed as they come; until then they are not there.
    m_syncing = true;
    if (m_sizeSlider) {
        m_sizeSlider->setValue(int(std::lround(m_style.fontSize * kSizeSliderScale)));
        // The label rounds half away from zero, so 24.5 shows as 25.
        m_sizeValue->setText(QString::number(std::lround(m_style.fontSize)));
    }
    if (m_positionSlider) {
        // setInputs stores the caller's position unclamped, so it is clamped here to keep the
        // slider value in 0–1000; the percent label shows the stored value, 0.353 as 35%.
        m_positionSlider->setValue(
            int(std::lround(std::clamp(m_style.verticalPosition, 0.0, 1.0) * kPositionSliderScale)));
        m_positionValue->setText(QString::number(std::lround(m_style.verticalPosition * 100)) + QLatin1Char('%'));
    }
    m_syncing = false;
    // The colours section counts as built once its card swatch exists.
    if (m_cardSwatch)
        refreshColors();
    for (AspectGrid *grid : m_fontGrids) {
        for (QWidget *cell : grid->cells()) {
            auto *tile = static_cast<FontTile *>(cell);
            tile->setSelected(tile->entry().name == m_style.fontFamily);
        }
    }
}

void FullStyleBottomSheet::refreshColors()
{
    for (int i = 0; i < m_tabs.size(); ++i)
        static_cast<SelectableButton *>(m_tabs[i])->setSelected(i == m_colorTab);

    const QRgb color = activeColor();
    const bool background = m_colorTab == BackgroundColorTab;
    // The card names the matching preset from the active tab's list, or reads as a custom colour;
    // background codes are formatted with their alpha.
    const std::optional<int> preset = CaptionColorPresets::indexOf(color, activePresets());
    const QStringList names = background ? m_texts.styleBackgroundColorNames() : m_texts.styleTextColorNames();
    m_cardSwatch->setColor(color);
    m_cardName->setText(preset ? names.value(*preset) : m_texts.styleCustomColor());
    m_cardHex->setText(HexColor::format(color, background));

    m_noBackground->setVisible(background);
    // The option is marked whenever the background alpha is zero, whatever the other channels
    // hold.
    static_cast<SelectableButton *>(m_noBackground)->setSelected(qAlpha(m_style.backgroundColor) == 0);
    m_textPresets->setVisible(!background);
    m_backgroundPresets->setVisible(background);
    // Cells in both grids are compared with the active colour by exact value; only the visible
    // grid's mark is seen.
    for (AspectGrid *grid : {m_textPresets, m_backgroundPresets}) {
        for (QWidget *cell : grid->cells()) {
            auto *presetCell = static_cast<PresetCell *>(cell);
            presetCell->setSelected(presetCell->color() == color);
        }
    }
}

} // namespace quillet
