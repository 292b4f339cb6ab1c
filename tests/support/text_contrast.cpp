/*
 * Measures text and focus-ring contrast on rendered pictures of the interface. faintTexts visits
 * each visible, enabled widget with text under each root and shrinks its visible rectangle. It
 * skips widgets covered at the centre or listed in kExceptions, and scores the matching area of
 * the picture with paintedTextContrast. paintedTextContrast takes the most common colour as
 * background and reports the contrast the strongest few pixels reach. ringContrast compares a
 * control painted with and without its focus ring, line by line and sector by sector.
 */
#include "support/text_contrast.h"

#include "presentation/theme/keyboard_focus.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quillet::test {
namespace {

// Texts that are not measured, by object name (a pattern), each with its reason.
struct Exception
{
    QRegularExpression name;
    const char *why;
};
// Names must match the whole pattern: "stylePreset12" matches the first entry, but "stylePreset"
// alone does not.
const Exception kExceptions[] = {
    {QRegularExpression(QStringLiteral("^stylePreset\\d+$")),
     "a colour swatch: its name is the tooltip and the accessible name, never painted"},
    {QRegularExpression(QStringLiteral("^pickerPreviewLabel$")),
     "the colour's own code on the colour: near-black above a luminance of 0.5, white below it, as "
     "designed, which leaves mid-tones such as orange under 3:1"},
    {QRegularExpression(QStringLiteral("^openInTelegram$")),
     "white on the messaging service's own blue (0xFF2AABEE), its brand's button: 2.7:1"},
};

bool excepted(const QWidget *widget)
{
    return std::any_of(std::begin(kExceptions), std::end(kExceptions), [widget](const Exception &e) {
        return e.name.match(widget->objectName()).hasMatch();
    });
}

double luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        // Linearizes each channel; for example, 10/255 ≈ 0.0392 is at or below 0.03928, so it
        // scales to about 0.0030, while brighter values follow the 2.4 power curve.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// Whether a widget stacked above widget, or above one of its parents, covers point (in the
// window's coordinates). Mouse transparency does not matter: what counts is what is painted.
bool covered(const QWidget *widget, const QPoint &point)
{
    // Climbs from widget to its window; at each level, siblings listed after w in the parent's
    // children are painted above it. A non-window widget always has a parent, so parent is never
    // null here.
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        const QObjectList &siblings = parent->children();
        bool above = false;
        for (const QObject *object : siblings) {
            if (object == w) {
                above = true;
                continue;
            }
            const auto *sibling = qobject_cast<const QWidget *>(object);
            if (!above || !sibling || sibling->isWindow() || !sibling->isVisible())
                continue;
            const QRect area(sibling->mapTo(widget->window(), QPoint(0, 0)), sibling->size());
            if (area.contains(point))
                return true;
        }
    }
    return false;
}

} // namespace

QString FaintText::describe() const
{
    return QStringLiteral("%1 \"%2\" %3:1").arg(widget, text).arg(ratio, 0, 'f', 2);
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // White (1.0) on black (0.0) gives 1.05 / 0.05 = 21, and identical colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double paintedTextContrast(const QImage &picture, const QRect &rect)
{
    const QImage pixels = picture.copy(rect.intersected(picture.rect())).convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull())
        return 0.0;
    // Each colour is counted with its alpha forced opaque, so the same RGB at different alphas
    // counts as one colour.
    QHash<QRgb, int> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[line[x] | 0xFF000000];
    }
    // The most frequent colour is the background; on a tie, the one met first in hash order wins.
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // The strongest colours, counted until a few pixels have been seen.
    QList<std::pair<double, int>> ratios;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ratios.append({contrastRatio(it.key(), background), it.value()});
    std::sort(ratios.begin(), ratios.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // Going from highest contrast down, pixel counts add up until five are seen. For example, 2
    // pixels at 9:1 and 4 at 6:1 give 6:1, so a couple of stray pixels cannot set the result.
    constexpr int kFewPixels = 5;
    int seen = 0;
    for (const auto &[ratio, count] : ratios) {
        seen += count;
        if (seen >= kFewPixels)
            return ratio;
    }
    // Reached only when the whole region has fewer than five pixels.
    return 1.0;
}

double ringContrast(const QWidget *control, const QImage &bare, const QImage &ringed)
{
    if (bare.size() != ringed.size() || bare.isNull())
        return 0.0;
    const QImage under = bare.convertToFormat(QImage::Format_RGB32);
    const QImage over = ringed.convertToFormat(QImage::Format_RGB32);
    // The ring in sectors round the control's centre: in each, the line that shows best there,
    // by the contrast three in four of its pixels reach.
    constexpr int kSectors = 32;
    const QPointF centre(bare.width() / 2.0, bare.height() / 2.0);
    const auto sectorOf = [&](int x, int y) {
        const double angle = std::atan2(y + 0.5 - centre.y(), x + 0.5 - centre.x()); // -pi to pi
        // Angles from -pi to pi map onto sectors 0 to 31: a pixel straight right of the centre
        // (angle 0) falls in sector 16, and the min keeps an angle of exactly pi in sector 31.
        return std::min(kSectors - 1, int((angle + M_PI) / (2 * M_PI) * kSectors));
    };
    QList<double> shown(kSectors, 0.0);
    const qreal cornerRadius = FocusRing::cornerRadiusOn(control);
    for (int line = 0; line < FocusRing::kLines; ++line) {
        QImage covered(bare.size(), QImage::Format_ARGB32_Premultiplied);
        covered.fill(Qt::transparent);
        {
            QPainter painter(&covered);
            // Each ring line is painted alone on a transparent image of the control's size, so its
            // opaque pixels mark where that line lies.
            FocusRing::paintLine(painter, QRectF(QPointF(0, 0), QSizeF(covered.size())), cornerRadius, line);
        }
        QList<QList<double>> bySector(kSectors);
        for (int y = 0; y < covered.height(); ++y) {
            for (int x = 0; x < covered.width(); ++x) {
                if (qAlpha(covered.pixel(x, y)) >= 128) // at least half the pixel
                    bySector[sectorOf(x, y)].append(contrastRatio(over.pixel(x, y), under.pixel(x, y)));
            }
        }
        for (int sector = 0; sector < kSectors; ++sector) {
            QList<double> &ratios = bySector[sector];
            if (ratios.isEmpty())
                continue;
            std::sort(ratios.begin(), ratios.end());
            // For example, 8 ratios sorted ascending give index 2, so six of the eight are at
            // least that value; each sector keeps its best line's value.
            shown[sector] = std::max(shown[sector], ratios[ratios.size() / 4]);
        }
    }
    // All the way round but for the odd sector.
    std::sort(shown.begin(), shown.end());
    // With 32 sectors this is index 3 of the ascending list, so the three weakest sectors are
    // ignored; sectors no line touched count as 0.
    return shown[kSectors / 10];
}

QList<FaintText> faintTexts(const QImage &picture, const QList<QWidget *> &roots,
                            const std::function<QRect(const QWidget *)> &where, double minimum)
{
    QList<FaintText> faint;
    for (QWidget *root : roots) {
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.prepend(root);
        for (const QWidget *widget : std::as_const(widgets)) {
            const QString text = textOf(widget).trimmed();
            if (text.isEmpty() || !widget->isVisible() || !widget->isEnabled()
                || excepted(widget))
                continue;
            QRect shown = widget->visibleRegion().boundingRect();
            // The corners of a rounded control show what is behind it, not its own colour.
            const int inset = std::min(6, shown.height() / 4);
            shown.adjust(inset, inset, -inset, -inset);
            if (shown.width() < 4 || shown.height() < 4)
                continue;
            // Only the centre of the shrunk rectangle is tested, so a widget partly hidden by a
            // sibling is still measured.
            if (covered(widget, widget->mapTo(widget->window(), shown.center())))
                continue;
            // shown is in the widget's coordinates; where() gives the widget's place in the
            // picture, and its top left shifts the rectangle onto the picture.
            const double ratio = paintedTextContrast(picture, shown.translated(where(widget).topLeft()));
            if (ratio < minimum) {
                const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                                    : widget->objectName();
                faint.append({name, text.left(60), ratio});
            }
        }
    }
    return faint;
}

double shownTextContrast(const QWidget *widget)
{
    QWidget *window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // grab paints the area afresh into a pixmap whose origin is the area's top left, so the whole
    // pixmap is measured from (0, 0).
    return paintedTextContrast(window->grab(area).toImage(), QRect(QPoint(0, 0), area.size()));
}

} // namespace quillet::test
