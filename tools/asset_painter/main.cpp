// Draws the application's pictures and the frames of its two animations. The caption of the
// welcome picture is painted by the program's own caption painter, in the editor's default style,
// so the first picture a person sees looks like what the editor makes.
//
//   quillet-asset-painter <output folder>
// writes images/demo.png, images/up.png and frames/<run|upload>/NNN.png; make_assets.sh turns
// the frames into the animations.
#include "core/utils/caption_painter.h"
#include "presentation/theme/app_fonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

using namespace quillet;

namespace {

constexpr QRgb kHighlight = 0xFFFFEB3B;

QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A gif keeps one bit of alpha: soft edges are blended with the colour the animation is shown on
// and then made opaque, so they stay smooth there.
QImage mattedForGif(const QImage &frame, QColor matte)
{
    QImage out = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a < 40) {
                line[x] = 0;
                continue;
            }
            const auto mix = [a](int c, int m) { return (c * a + m * (255 - a)) / 255; };
            line[x] = qRgb(mix(qRed(p), matte.red()), mix(qGreen(p), matte.green()), mix(qBlue(p), matte.blue()));
        }
    }
    return out;
}

// A seaside afternoon as a phone would film it, with a caption whose third word is being said.
QImage welcomePicture()
{
    const QSize size(640, 400);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double horizon = 238;

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(0x1D, 0x2B, 0x5E));
    sky.setColorAt(0.55, QColor(0x6A, 0x4C, 0x93));
    sky.setColorAt(0.85, QColor(0xE0, 0x7A, 0x5F));
    sky.setColorAt(1.0, QColor(0xF6, 0xB2, 0x6B));
    p.fillRect(QRectF(0, 0, size.width(), horizon), sky);

    const QPointF sun(430, horizon - 40);
    QRadialGradient glow(sun, 150);
    glow.setColorAt(0.0, QColor(255, 214, 140, 170));
    glow.setColorAt(1.0, QColor(255, 214, 140, 0));
    p.fillRect(QRectF(0, 0, size.width(), horizon), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x9A));
    p.drawEllipse(sun, 34, 34);

    // Far hills on the left.
    QPainterPath hills;
    hills.moveTo(0, horizon);
    hills.cubicTo(40, horizon - 50, 110, horizon - 62, 170, horizon - 30);
    hills.cubicTo(210, horizon - 12, 250, horizon - 18, 290, horizon);
    hills.closeSubpath();
    p.setBrush(QColor(0x3B, 0x2C, 0x55));
    p.drawPath(hills);

    QLinearGradient sea(0, horizon, 0, size.height());
    sea.setColorAt(0.0, QColor(0x2E, 0x5C, 0x8A));
    sea.setColorAt(1.0, QColor(0x0E, 0x1F, 0x3A));
    p.fillRect(QRectF(0, horizon, size.width(), size.height() - horizon), sea);
    // The sun's path on the water.
    p.setBrush(QColor(255, 210, 140, 150));
    for (int i = 0; i < 7; ++i) {
        const double y = horizon + 6 + i * i * 2.2;
        const double half = 26 + i * 7 + (i % 2) * 9;
        p.drawRoundedRect(QRectF(sun.x() - half, y, 2 * half, 2.5 + i * 0.35), 2, 2);
    }

    // A sail boat.
    const QPointF boat(180, horizon + 22);
    p.setBrush(QColor(0x1A, 0x14, 0x2A));
    QPainterPath hull;
    hull.moveTo(boat + QPointF(-30, 0));
    hull.lineTo(boat + QPointF(30, 0));
    hull.lineTo(boat + QPointF(20, 9));
    hull.lineTo(boat + QPointF(-22, 9));
    hull.closeSubpath();
    p.drawPath(hull);
    QPainterPath sail;
    sail.moveTo(boat + QPointF(-2, -4));
    sail.lineTo(boat + QPointF(-2, -58));
    sail.lineTo(boat + QPointF(-26, -4));
    sail.closeSubpath();
    sail.moveTo(boat + QPointF(2, -4));
    sail.lineTo(boat + QPointF(2, -50));
    sail.lineTo(boat + QPointF(22, -4));
    sail.closeSubpath();
    p.drawPath(sail);

    // Two gulls.
    p.setPen(QPen(QColor(0x2A, 0x1E, 0x40), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (const QPointF &at : {QPointF(250, 78), QPointF(282, 96)}) {
        QPainterPath gull;
        gull.moveTo(at + QPointF(-11, 2));
        gull.quadTo(at + QPointF(-5, -6), at);
        gull.quadTo(at + QPointF(5, -6), at + QPointF(11, 2));
        p.drawPath(gull);
    }

    // The player's time line along the bottom edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(QRectF(24, size.height() - 16, size.width() - 48, 4), 2, 2);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(QRectF(24, size.height() - 16, (size.width() - 48) * 0.38, 4), 2, 2);
    p.drawEllipse(QPointF(24 + (size.width() - 48) * 0.38, size.height() - 14), 6, 6);

    // The caption in the editor's default style, with the word being said highlighted; its size
    // is one a person would pick for a wide frame (sizes are relative to the frame's height).
    CaptionStyle style;
    style.fontFamily = QStringLiteral("Kalameh");
    style.fontSize = 110.0;
    style.textColor = 0xFFFFFFFF;
    style.backgroundColor = 0x99000000;
    style.activeWordColor = kHighlight;
    style.verticalPosition = 0.86;
    const QStringList words{QStringLiteral("یک"), QStringLiteral("روز"), QStringLiteral("آفتابی"),
                            QStringLiteral("کنار"), QStringLiteral("دریا")};
    CaptionContent caption;
    caption.text = words.join(QLatin1Char(' '));
    caption.words = TimedCaptionWord::spreadEvenly(words, 0.0, 2.5);
    caption.activeWordIndex = 2;
    CaptionPainter(style, CaptionWidthRule::LimitBox).paint(p, QSizeF(size), caption);
    p.end();
    return image;
}

// The empty projects picture: an arrow rising out of an open tray. Drawn white on transparent at
// twice its 120 x 120 size, for sharp edges on dense screens.
QImage uploadArrow()
{
    QImage image = transparentImage(QSize(240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath tray;
    tray.moveTo(40, 140);
    tray.lineTo(40, 184);
    tray.quadTo(40, 200, 56, 200);
    tray.lineTo(184, 200);
    tray.quadTo(200, 200, 200, 184);
    tray.lineTo(200, 140);
    p.drawPath(tray);
    p.drawLine(QPointF(120, 152), QPointF(120, 44));
    QPainterPath head;
    head.moveTo(76, 86);
    head.lineTo(120, 40);
    head.lineTo(164, 86);
    p.drawPath(head);
    p.end();
    return image;
}

void drawCloud(QPainter &p, QPointF centre, double scale)
{
    QPainterPath cloud;
    cloud.setFillRule(Qt::WindingFill);
    const auto circle = [&](double x, double y, double r) {
        cloud.addEllipse(centre + QPointF(x, y) * scale, r * scale, r * scale);
    };
    circle(-22, 6, 16);
    circle(-4, -8, 22);
    circle(20, 2, 17);
    cloud.addRoundedRect(QRectF(centre + QPointF(-38, 4) * scale, QSizeF(76, 18) * scale), 9 * scale, 9 * scale);
    p.drawPath(cloud.simplified());
}

// Sending the sound away: a cloud, and arrows that rise into it one after another.
QImage uploadFrame(int index, int count)
{
    const double t = double(index) / count;
    QImage image = transparentImage(QSize(120, 120));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    drawCloud(p, QPointF(60, 38), 1.05);

    // The cloud's inside is not drawn over, so the arrows seem to enter it.
    p.setClipRegion(QRegion(0, 52, 120, 68));
    for (int arrow = 0; arrow < 2; ++arrow) {
        const double phase = std::fmod(t + arrow * 0.5, 1.0);
        const double tip = 118 - phase * 70;
        const int alpha = int(255 * std::min(1.0, std::min(phase * 4, (1.0 - phase) * 4)));
        QColor colour(255, 255, 255, alpha);
        p.setPen(QPen(colour, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(60, tip + 4), QPointF(60, tip + 30));
        QPainterPath head;
        head.moveTo(47, tip + 14);
        head.lineTo(60, tip + 1);
        head.lineTo(73, tip + 14);
        p.drawPath(head);
    }
    p.end();
    return image;
}

// Captions being burnt into a video: film runs through, and a caption's words light up one by
// one in the editor's colours, with a spinning ring around it while the work goes on.
QImage renderFrame(int index, int count)
{
    const double t = double(index) / count;
    QImage image = transparentImage(QSize(120, 120));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The spinning ring, drawn with the progress bar's colours.
    const QRectF ring(6, 6, 108, 108);
    QConicalGradient colours(ring.center(), -360.0 * t);
    const QList<QRgb> stops{0xFF6B6B, 0xFFA500, 0xFFD700, 0x32CD32, 0x00CED1, 0x4169E1, 0x9370DB};
    for (int i = 0; i < stops.size(); ++i)
        colours.setColorAt(double(i) / stops.size(), QColor(stops.at(i)));
    colours.setColorAt(1.0, QColor(stops.first()));
    p.setPen(QPen(QBrush(colours), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, int(-360.0 * t * 16), 270 * 16);

    // The film: a frame with perforations along both edges, running left.
    const QRectF film(24, 36, 72, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(film, 6, 6);
    p.setBrush(QColor(0x1C, 0x1C, 0x1F));
    const double shift = std::fmod(t * 2, 1.0) * 12;
    p.save();
    p.setClipRect(film.adjusted(3, 0, -3, 0));
    for (double x = film.left() + 4 - shift; x < film.right(); x += 12) {
        p.drawRoundedRect(QRectF(x, film.top() + 3, 6, 5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(x, film.bottom() - 8, 6, 5), 1.5, 1.5);
    }
    p.restore();
    const QRectF picture(film.left() + 5, film.top() + 11, film.width() - 10, film.height() - 22);
    p.setBrush(QColor(0x2E, 0x5C, 0x8A));
    p.drawRoundedRect(picture, 2, 2);

    // The caption: three words, lit one after another from the right, as a Persian line is read.
    const double wordWidths[] = {14, 18, 12};
    const int lit = int(t * 4) % 4; // 0..3 words said
    double x = picture.center().x() - (14 + 18 + 12 + 2 * 3) / 2.0;
    for (int word = 0; word < 3; ++word) {
        const int said = 2 - word;
        QColor colour = said < lit ? QColor(said == lit - 1 ? kHighlight : 0xFFFFFFFF) : QColor(255, 255, 255, 70);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(x, picture.bottom() - 9, wordWidths[word], 5), 2.5, 2.5);
        x += wordWidths[word] + 3;
    }
    p.end();
    return image;
}

bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    AppFonts::loadBundledFonts();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = save(welcomePicture(), out.filePath(QStringLiteral("images/demo.png")))
              && save(uploadArrow(), out.filePath(QStringLiteral("images/up.png")));
    constexpr int kFrames = 24;
    for (int i = 0; ok && i < kFrames; ++i) {
        const QString name = QStringLiteral("%1.png").arg(i, 3, 10, QLatin1Char('0'));
        ok = save(mattedForGif(renderFrame(i, kFrames), QColor(0x1C, 0x1C, 0x1F)),
                  out.filePath(QStringLiteral("frames/run/") + name))
             && save(mattedForGif(uploadFrame(i, kFrames), QColor(0x12, 0x12, 0x12)),
                     out.filePath(QStringLiteral("frames/upload/") + name));
    }
    return ok ? 0 : 1;
}
