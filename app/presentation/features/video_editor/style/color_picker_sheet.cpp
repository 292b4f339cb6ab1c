/*
 * Builds the colour picker as a vertical stack and keeps one colour in two parts: an opaque HSV
 * colour in m_hsv and an opacity fraction from 0 to 1 in m_alpha. The square and the two sliders
 * each replace one part, then rewrite the hex field and refresh. A typed or pasted code replaces
 * both parts but leaves the field as written. refresh pushes the state back into every control.
 * open wraps the sheet in an in-window dialog whose result carries the applied colour, and pick
 * awaits that result.
 */
#include "presentation/features/video_editor/style/color_picker_sheet.h"

#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/style/color_swatch.h"
#include "presentation/features/video_editor/style/hex_color.h"
#include "presentation/features/video_editor/style/saturation_value_square.h"
#include "presentation/features/video_editor/style/style_icons.h"
#include "presentation/features/video_editor/style/track_slider.h"
#include "presentation/shared/close_button.h"
#include "presentation/shared/in_window_dialog.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/plain_label.h"
#include "presentation/shared/sheet_parts.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillet {
namespace {

// The strip at the top: the current colour over the checkerboard.
class PickerPreview : public QWidget
{
public:
    explicit PickerPreview(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(72);
    }
    void setColor(QRgb color)
    {
        m_color = color;
        update();
    }

protected:
    // Clipping to the rounded rectangle first gives both the checkerboard and the fill rounded
    // corners; a translucent colour lets the checkerboard show through.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), 12, 12);
        painter.setClipPath(rounded);
        CheckerboardPainter::paint(painter, QRectF(rect()));
        painter.fillRect(rect(), QColor::fromRgba(m_color));
    }

private:
    QRgb m_color = 0;
};

} // namespace

// The initial colour is split: its alpha byte is forced to full before conversion, so m_hsv holds
// only hue, saturation and value, and the alpha goes to m_alpha as a fraction. For 0x80FF0000,
// m_hsv is opaque red and m_alpha is 128/255, about 0.502.
ColorPickerSheet::ColorPickerSheet(const AppLocalizations &texts, QRgb initialColor, const QString &title,
                                   bool showAlpha, QWidget *parent)
    : QWidget(parent)
    , m_showAlpha(showAlpha)
    , m_hsv(HsvColor::fromRgb(initialColor | 0xFF000000u))
    , m_alpha(qAlpha(initialColor) / 255.0)
{
    setObjectName(QStringLiteral("colorPicker"));
    // The rules are scoped by the object name, so they reach only labels and line edits inside
    // this picker.
    setStyleSheet(QStringLiteral("#colorPicker QLabel { color: %1; }"
                                 "#colorPicker QLineEdit { color: %1; background: %2;"
                                 " border: 1px solid %3; border-radius: %4px; padding: 6px 8px; }")
                      .arg(AppTheme::css(AppTheme::Color::Text), AppTheme::css(AppTheme::Color::Text, 15),
                           AppTheme::css(AppTheme::Color::Text, 38))
                          .arg(AppTheme::kButtonRadius)
                      + AppTheme::fieldFocusRule(QStringLiteral("#colorPicker QLineEdit")));
    setLayoutDirection(LanguageDirection::of(texts.languageCode()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    layout->addWidget(grabHandle(this), 0, Qt::AlignHCenter);
    // Built top to bottom: the order of building is the order of the Tab key.
    addTitleRow(layout, title);
    addPreview(layout);
    addSquareAndHue(layout, texts);
    if (m_showAlpha)
        addOpacity(layout, texts);
    addHexRow(layout, texts);
    addButtons(layout, texts);

    // The hex text must be written before refresh, which copies the field into the preview label;
    // rewriteHexText blocks the field's signals, so refresh is not triggered by it and is called
    // here.
    rewriteHexText();
    refresh();
}

void ColorPickerSheet::addTitleRow(QVBoxLayout *layout, const QString &title)
{
    auto *titleRow = new QHBoxLayout;
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("pickerTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(AppTheme::font(AppTheme::TextRole::TitleMedium));
    auto *close = new CloseButton(CloseButton::Look::Disc, QStringLiteral("pickerClose"), this);
    titleRow->addWidget(titleLabel, 1);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    // The close disc and Cancel both emit cancelled, so open closes the dialog with no result
    // either way.
    connect(close, &QPushButton::clicked, this, &ColorPickerSheet::cancelled);
}

void ColorPickerSheet::addPreview(QVBoxLayout *layout)
{
    m_preview = new PickerPreview(this);
    m_preview->setObjectName(QStringLiteral("pickerPreview"));
    // The label is a child of the strip, drawn over the colour, and is kept left to right so the #
    // always leads the digits.
    m_previewLabel = new QLabel(m_preview);
    m_previewLabel->setObjectName(QStringLiteral("pickerPreviewLabel"));
    m_previewLabel->setTextFormat(Qt::PlainText);
    m_previewLabel->setAlignment(Qt::AlignCenter);
    m_previewLabel->setLayoutDirection(Qt::LeftToRight);
    m_previewLabel->setFont(AppFonts::uiFont(18, QFont::Bold));
    auto *previewLayout = new QVBoxLayout(m_preview);
    previewLayout->addWidget(m_previewLabel);
    layout->addWidget(m_preview);
}

void ColorPickerSheet::addSquareAndHue(QVBoxLayout *layout, const AppLocalizations &texts)
{
    m_square = new SaturationValueSquare(this);
    m_square->setObjectName(QStringLiteral("pickerSquare"));
    layout->addWidget(m_square);
    connect(m_square, &SaturationValueSquare::picked, this,
            [this](double s, double v) { updateFromHsv(m_hsv.withSaturationValue(s, v)); });

    layout->addWidget(PlainLabel(texts.colorPickerHue(), AppTheme::TextRole::LabelLarge).build(this));
    // The hue track runs from 0 to 360. Its gradient has seven evenly spaced stops at i/6, the
    // first and last equal, so the strip wraps like the hue circle.
    m_hue = new TrackSlider(360.0, [](QPainter &painter, const QRectF &track) {
        QLinearGradient gradient(track.topLeft(), track.topRight());
        const QRgb stops[] = {0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};
        for (int i = 0; i < 7; ++i)
            gradient.setColorAt(i / 6.0, QColor::fromRgba(stops[i]));
        painter.fillRect(track, gradient);
    });
    m_hue->setObjectName(QStringLiteral("pickerHue"));
    layout->addWidget(m_hue);
    connect(m_hue, &TrackSlider::moved, this, [this](double hue) { updateFromHsv(m_hsv.withHue(hue)); });
}

void ColorPickerSheet::addOpacity(QVBoxLayout *layout, const AppLocalizations &texts)
{
    auto *alphaRow = new QHBoxLayout;
    alphaRow->addWidget(PlainLabel(texts.colorPickerOpacity(), AppTheme::TextRole::LabelLarge).build(this));
    m_alphaPercent = PlainLabel(QString(), AppTheme::TextRole::LabelLarge).build(this);
    m_alphaPercent->setObjectName(QStringLiteral("pickerOpacityPercent"));
    alphaRow->addWidget(m_alphaPercent);
    alphaRow->addStretch();
    layout->addLayout(alphaRow);
    // The track reads m_hsv at paint time: the current colour with its alpha byte cleared at the
    // left, fully opaque at the right, over the checkerboard. Because it stores nothing, refresh
    // calls update() on the slider after each change.
    m_alphaSlider = new TrackSlider(1.0, [this](QPainter &painter, const QRectF &track) {
        CheckerboardPainter::paint(painter, track);
        QLinearGradient gradient(track.topLeft(), track.topRight());
        const QRgb opaque = m_hsv.toRgb();
        gradient.setColorAt(0, QColor::fromRgba(opaque & 0x00FFFFFFu));
        gradient.setColorAt(1, QColor::fromRgba(opaque));
        painter.fillRect(track, gradient);
    });
    m_alphaSlider->setObjectName(QStringLiteral("pickerOpacity"));
    layout->addWidget(m_alphaSlider);
    connect(m_alphaSlider, &TrackSlider::moved, this, &ColorPickerSheet::updateAlpha);
}

void ColorPickerSheet::addHexRow(QVBoxLayout *layout, const AppLocalizations &texts)
{
    layout->addWidget(PlainLabel(texts.colorPickerHexCode(), AppTheme::TextRole::LabelLarge).build(this));
    auto *hexRow = new QHBoxLayout;
    auto *hexBox = new QWidget(this);
    hexBox->setLayoutDirection(Qt::LeftToRight);
    auto *hexBoxLayout = new QHBoxLayout(hexBox);
    hexBoxLayout->setContentsMargins(0, 0, 0, 0);
    hexBoxLayout->setSpacing(4);
    auto *hash = new QLabel(QStringLiteral("#"), hexBox);
    hash->setFont(AppFonts::uiFont(16, QFont::Bold));
    m_hex = new QLineEdit(hexBox);
    m_hex->setObjectName(QStringLiteral("pickerHex"));
    m_hex->setLayoutDirection(Qt::LeftToRight);
    m_hex->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With opacity the code has eight digits, without it six; the same counts decide when typing
    // or pasting is applied.
    m_hex->setMaxLength(m_showAlpha ? 8 : 6);
    m_hex->setFont(AppFonts::uiFont(16, QFont::DemiBold));
    hexBoxLayout->addWidget(hash);
    hexBoxLayout->addWidget(m_hex, 1);
    auto *paste = new QToolButton(this);
    paste->setObjectName(QStringLiteral("pickerPaste"));
    paste->setIcon(StyleIcons::paste());
    paste->setToolTip(texts.colorPickerPaste());
    paste->setAutoRaise(true);
    hexRow->addWidget(hexBox, 1);
    hexRow->addWidget(paste);
    layout->addLayout(hexRow);
    // Only a complete code changes the colour while typing; a partial one waits for Return, which
    // tries whatever is there and ignores a code the parser rejects. textEdited fires only for
    // user edits, not for setText.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.size() == (m_showAlpha ? 8 : 6))
            updateFromHex(text);
    });
    connect(m_hex, &QLineEdit::returnPressed, this, [this] { updateFromHex(m_hex->text()); });
    // Every text change, partial typing included, refreshes so the preview label mirrors the
    // field.
    connect(m_hex, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(paste, &QToolButton::clicked, this, &ColorPickerSheet::pasteFromClipboard);
}

void ColorPickerSheet::addButtons(QVBoxLayout *layout, const AppLocalizations &texts)
{
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(texts.sheetCancel(), this);
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    cancel->setFlat(true);
    cancel->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    auto *apply = new QPushButton(texts.sheetApply(), this);
    apply->setObjectName(QStringLiteral("pickerApply"));
    apply->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(apply, 1);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &ColorPickerSheet::cancelled);
    connect(apply, &QPushButton::clicked, this, [this] { emit applied(currentColor()); });
}

QRgb ColorPickerSheet::currentColor() const
{
    // Without the opacity slider the result is always fully opaque, whatever m_alpha holds.
    return m_hsv.toRgb(m_showAlpha ? alphaFromOpacity(m_alpha) : 255);
}

void ColorPickerSheet::updateFromHsv(const HsvColor &hsv)
{
    m_hsv = hsv;
    rewriteHexText();
    refresh();
}

void ColorPickerSheet::updateAlpha(double alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    rewriteHexText();
    refresh();
}

// The parsed colour replaces both parts, split as in the constructor. The field is not rewritten,
// so the user's own spelling of the code, lower case included, stays as typed. Without opacity,
// m_alpha goes back to 1.
void ColorPickerSheet::updateFromHex(const QString &text)
{
    const std::optional<QRgb> color = HexColor::parse(text, m_showAlpha);
    if (!color)
        return;
    m_hsv = HsvColor::fromRgb(*color | 0xFF000000u);
    m_alpha = m_showAlpha ? qAlpha(*color) / 255.0 : 1.0;
    refresh();
}

// A clipboard code is taken only when, after stripping, it has exactly the field's length;
// anything else leaves the picker unchanged. Setting the field in upper case refreshes through
// textChanged, then the same code is parsed.
void ColorPickerSheet::pasteFromClipboard()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    const QString code = HexColor::stripped(text);
    if (code.size() != (m_showAlpha ? 8 : 6))
        return;
    m_hex->setText(code.toUpper());
    updateFromHex(code);
}

void ColorPickerSheet::rewriteHexText()
{
    // Blocking signals keeps this setText from reaching the textChanged handler; every caller
    // refreshes itself.
    const QSignalBlocker blocker(m_hex);
    m_hex->setText(HexColor::digits(currentColor(), m_showAlpha));
}

void ColorPickerSheet::refresh()
{
    const QRgb color = currentColor();
    // m_preview is held as a plain QWidget because PickerPreview is local to this file; addPreview
    // always creates a PickerPreview, so the cast holds.
    static_cast<PickerPreview *>(m_preview)->setColor(color);
    const QString typed = m_hex->text();
    m_previewLabel->setText(typed.isEmpty() ? QString() : QLatin1Char('#') + typed);
    // Colours with relative luminance above 0.5 get the dark text colour, others the theme text
    // colour, so the code stays readable on the strip.
    const bool light = relativeLuminance(color) > 0.5;
    const QRgb text = light ? AppTheme::rgba(AppTheme::Color::TextOnLight, 221) : AppTheme::rgba(AppTheme::Color::Text);
    m_previewLabel->setProperty("textColor", text);
    m_previewLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(text)));
    m_square->setColor(m_hsv.hue, m_hsv.saturation, m_hsv.value);
    m_hue->setValue(m_hsv.hue);
    // Both opacity widgets exist only when showAlpha was set. The percent is rounded, so 0.502
    // shows as 50%.
    if (m_alphaSlider) {
        m_alphaSlider->setValue(m_alpha);
        m_alphaSlider->update();
        m_alphaPercent->setText(QString::number(std::lround(m_alpha * 100)) + QLatin1Char('%'));
    }
}

InWindowDialog *ColorPickerSheet::open(QWidget *host, const AppLocalizations &texts, QRgb initialColor,
                                       const QString &title, bool showAlpha)
{
    auto *dialog = InWindowDialog::open(host, QString(), QString(), 440);
    auto *picker = new ColorPickerSheet(texts, initialColor, title, showAlpha, dialog->panel());
    picker->show(); // a hidden child would not count when the dialog sizes its panel
    dialog->addContent(picker);
    // The guard lets the lambdas skip closing a dialog that has already been destroyed.
    QPointer<InWindowDialog> guard(dialog);
    // The colour travels in the result as a quint32; a cancel closes without a value, which pick
    // turns into nullopt.
    connect(picker, &ColorPickerSheet::applied, dialog, [guard](QRgb color) {
        if (guard)
            guard->close(QVariant::fromValue(quint32(color)));
    });
    connect(picker, &ColorPickerSheet::cancelled, dialog, [guard] {
        if (guard)
            guard->close();
    });
    return dialog;
}

QCoro::Task<std::optional<QRgb>> ColorPickerSheet::pick(QWidget *host, const AppLocalizations &texts,
                                                        QRgb initialColor, const QString &title, bool showAlpha)
{
    InWindowDialog *dialog = open(host, texts, initialColor, title, showAlpha);
    const QVariant result = co_await dialog->result();
    if (!result.isValid())
        co_return std::nullopt;
    co_return QRgb(result.value<quint32>());
}

} // namespace quillet
