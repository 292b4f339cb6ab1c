#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

namespace quillet::test {

// A text a person must read that is too faint on what is painted behind it.
struct FaintText
{
    QString widget; // object name, or class name when it has none
    QString text;
    double ratio = 0.0;
    QString describe() const;
};

// The contrast of two colours as the web's accessibility guidelines define it (1 to 21).
double contrastRatio(QRgb a, QRgb b);

// The contrast of a text with what is painted behind it, from the pixels of picture inside
// rect: the colour most pixels have is the background, and the text is the colour furthest
// from it that at least a few pixels have (so a stray pixel does not count).
double paintedTextContrast(const QImage &picture, const QRect &rect);

// The same measure for a widget as its window paints it now.
double shownTextContrast(const QWidget *widget);

// How well the focus ring stands out on control, from two pictures of the control as its window
// shows it, bare and wearing the ring. Round the ring, each line of it (FocusRing::paintLine with
// the control's corners) is measured by the contrast of its pixels with what the bare control shows
// under them; at each place the line that shows best counts, and the result is what nine places
// in ten reach. It is about 1 for a ring that vanishes into what the control paints there; 3 is
// the usual least for what is not text.
double ringContrast(const QWidget *control, const QImage &bare, const QImage &ringed);

// Checks every enabled label and button with text under roots that is visible and not covered,
// at the place `where` gives for it in picture. Disabled controls are skipped, and so are the few
// texts listed with their reasons in the source (painted dimmer on purpose, or not painted).
QList<FaintText> faintTexts(const QImage &picture, const QList<QWidget *> &roots,
                            const std::function<QRect(const QWidget *)> &where, double minimum = 3.0);

} // namespace quillet::test
