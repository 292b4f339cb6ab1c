/*
 * Exercises the colour picker sheet both as a plain widget and as an awaited dialog. The Picker
 * fixture builds one at the editor's width and reaches its square, hex field, preview label,
 * opacity label and paste button by object name. Tests type or paste codes, click and drag on the
 * saturation-value square and the hue and opacity sliders, then read back hsvColor, currentColor,
 * alpha and the texts the sheet shows. The dialog test starts ColorPickerSheet::pick as a
 * coroutine, drives the sheet it opens in a window, and checks the colour that the awaited result
 * answers.
 */
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/style/color_picker_sheet.h"
#include "presentation/features/video_editor/style/hex_color.h"
#include "presentation/features/video_editor/style/saturation_value_square.h"
#include "presentation/features/video_editor/style/track_slider.h"
#include "presentation/shared/in_window_dialog.h"
#include "support/patience.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::kPatienceMs;

namespace {

// Every picker here uses English texts, so label texts can be compared literally.
const AppLocalizations &english()
{
    return lookupAppLocalizations(QStringLiteral("en"));
}

// A picker laid out at the width the editor gives it.
struct Picker
{
    ColorPickerSheet sheet;
    Picker(QRgb initial, bool showAlpha)
        : sheet(english(), initial, QStringLiteral("Text Color"), showAlpha)
    {
        // The width is fixed at 392, the height is taken from sizeHint, and events are processed.
        // This gives the square and sliders their final geometry before a test measures marker
        // positions or clicks at coordinates.
        sheet.resize(392, sheet.sizeHint().height());
        sheet.show();
        QApplication::processEvents();
    }
    SaturationValueSquare *square() const { return sheet.findChild<SaturationValueSquare *>(QStringLiteral("pickerSquare")); }
    QLineEdit *hex() const { return sheet.findChild<QLineEdit *>(QStringLiteral("pickerHex")); }
    QString previewText() const { return sheet.findChild<QLabel *>(QStringLiteral("pickerPreviewLabel"))->text(); }
    QString opacityText() const { return sheet.findChild<QLabel *>(QStringLiteral("pickerOpacityPercent"))->text(); }
    // Clearing first makes each call replace the code; keyClicks then sends one key per character,
    // so the sheet sees every partial code on the way.
    void typeHex(const QString &text)
    {
        hex()->clear();
        QTest::keyClicks(hex(), text);
    }
    // Only the clipboard is set, and the paste button is pressed, so the sheet reads the clipboard
    // itself.
    void paste(const QString &clipboard)
    {
        QApplication::clipboard()->setText(clipboard);
        sheet.findChild<QToolButton *>(QStringLiteral("pickerPaste"))->click();
    }
};

// A press and release at an exact point (QTest takes the point (0, 0) for "the centre").
void tapAt(QWidget *widget, QPointF point)
{
    // A press followed by a release at the same point. The press reports the left button as held,
    // and the release reports no button held, as real mouse events do.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

} // namespace

TEST(ColorPicker, StartsFromTheInitialColour)
{
    Picker white(0xFFFFFFFF, false);
    EXPECT_EQ(white.hex()->text(), QStringLiteral("FFFFFF"));
    EXPECT_EQ(white.hex()->maxLength(), 6);
    // White has no hue of its own, and the picker starts it at 0.
    EXPECT_EQ(white.sheet.hsvColor().hue, 0.0);
    EXPECT_EQ(white.square()->markerCenter(), QPointF(10, 10)); // top left, kept inside
    EXPECT_EQ(white.sheet.currentColor(), 0xFFFFFFFFu);
    EXPECT_EQ(white.previewText(), QStringLiteral("#FFFFFF"));
    // Without showAlpha, no opacity slider is created at all.
    EXPECT_EQ(white.sheet.findChild<TrackSlider *>(QStringLiteral("pickerOpacity")), nullptr);

    Picker translucent(0x99000000, true);
    // 0x99 is 153 of 255, which is shown as 60%; with alpha, the hex field holds eight digits,
    // alpha first.
    EXPECT_EQ(translucent.opacityText(), QStringLiteral("60%"));
    EXPECT_EQ(translucent.hex()->text(), QStringLiteral("99000000"));
    EXPECT_EQ(translucent.hex()->maxLength(), 8);
    EXPECT_EQ(translucent.square()->markerCenter(), QPointF(10, 170)); // bottom left
    EXPECT_EQ(translucent.sheet.currentColor(), 0x99000000u);

    // Opacity may only be kept where it may be chosen.
    Picker opaqueOnly(0x80FF0000, false);
    EXPECT_EQ(opaqueOnly.sheet.currentColor(), 0xFFFF0000u);
    EXPECT_EQ(opaqueOnly.hex()->text(), QStringLiteral("FF0000"));
}

TEST(ColorPicker, TypedCodesApplyOnlyWhenCompleteAndHexadecimal)
{
    Picker picker(0xFFFFFFFF, false);
    // Five digits leave the colour alone, but the preview mirrors the partial text behind a '#'.
    picker.typeHex(QStringLiteral("ff880"));
    EXPECT_EQ(picker.sheet.currentColor(), 0xFFFFFFFFu);
    EXPECT_EQ(picker.previewText(), QStringLiteral("#ff880")); // half-typed shows as typed
    QTest::keyClicks(picker.hex(), QStringLiteral("0"));
    // The sixth digit completes the code and applies it at once, without Return.
    EXPECT_EQ(picker.sheet.currentColor(), 0xFFFF8800u);
    EXPECT_EQ(picker.hex()->text(), QStringLiteral("ff8800")); // kept as typed
    // Moving the hue rewrites the field from the colour.
    picker.sheet.findChild<TrackSlider *>(QStringLiteral("pickerHue"))->setFocus();
    // The slider needs focus for Right to reach it. One step changes the hue, after which the
    // field holds currentColor's six digits in upper case, replacing the lower-case code that was
    // typed.
    QTest::keyClick(picker.sheet.findChild<TrackSlider *>(QStringLiteral("pickerHue")), Qt::Key_Right);
    EXPECT_EQ(picker.hex()->text(), HexColor::digits(picker.sheet.currentColor(), false));
    EXPECT_EQ(picker.hex()->text(), picker.hex()->text().toUpper());

    const QRgb before = picker.sheet.currentColor();
    // Letters outside hex are rejected even at full length.
    picker.typeHex(QStringLiteral("GG0000"));
    EXPECT_EQ(picker.sheet.currentColor(), before);
    picker.typeHex(QStringLiteral("12"));
    QTest::keyClick(picker.hex(), Qt::Key_Return); // submitting a short code changes nothing
    EXPECT_EQ(picker.sheet.currentColor(), before);

    Picker withAlpha(0xFFFFFFFF, true);
    // With alpha shown, six digits are too short, so even Return leaves white. Eight digits apply,
    // and 0x80 is 128 of 255, shown as 50%.
    withAlpha.typeHex(QStringLiteral("ff8800"));
    QTest::keyClick(withAlpha.hex(), Qt::Key_Return);
    EXPECT_EQ(withAlpha.sheet.currentColor(), 0xFFFFFFFFu);
    withAlpha.typeHex(QStringLiteral("80FF0000"));
    EXPECT_EQ(withAlpha.sheet.currentColor(), 0x80FF0000u);
    EXPECT_EQ(withAlpha.opacityText(), QStringLiteral("50%"));
}

TEST(ColorPicker, PastesOnlyCodesOfTheRightLength)
{
    Picker picker(0xFFFFFFFF, false);
    // Pasted text is stripped of spaces, '#' and the newline, and the field is rewritten in upper
    // case, unlike a typed code.
    picker.paste(QStringLiteral("  #ff8800 \n"));
    EXPECT_EQ(picker.hex()->text(), QStringLiteral("FF8800"));
    EXPECT_EQ(picker.sheet.currentColor(), 0xFFFF8800u);

    const struct
    {
        const char *clipboard;
        bool withAlpha;
    } ignored[] = {{"", false}, {"#ff88", false}, {"#ff8800", true}, {"ff880011", false}, {"GG000000", true}};
    for (const auto &c : ignored) {
        Picker other(0xFF123456, c.withAlpha);
        const QString textBefore = other.hex()->text();
        other.paste(QString::fromLatin1(c.clipboard));
        EXPECT_EQ(other.sheet.currentColor(), 0xFF123456u) << c.clipboard;
        // For GG000000 only the colour is compared; the field text is not checked.
        if (QString::fromLatin1(c.clipboard) != QLatin1String("GG000000")) {
            EXPECT_EQ(other.hex()->text(), textBefore) << c.clipboard;
        }
    }
}

TEST(ColorPicker, SquareAndSlidersClampToTheirRanges)
{
    // Red with alpha shown, so the opacity slider exists for the end of the test.
    Picker picker(0xFFFF0000, true);
    SaturationValueSquare *square = picker.square();
    const int width = square->width();
    ASSERT_GT(width, 100);
    EXPECT_EQ(square->height(), 180);

    // The square is 180 tall and keeps the marker 10 pixels from each edge, so value spans y from
    // 10 to 170. y 90 is (90-10)/160 = 0.5 of the way down, giving value 0.5, and x 0 is clamped
    // to saturation 0. The hue stays 0.
    QTest::mouseClick(square, Qt::LeftButton, {}, QPoint(0, 90));
    EXPECT_DOUBLE_EQ(picker.sheet.hsvColor().saturation, 0.0);
    EXPECT_DOUBLE_EQ(picker.sheet.hsvColor().value, 0.5);
    EXPECT_DOUBLE_EQ(picker.sheet.hsvColor().hue, 0.0);

    // A drag that leaves the square below and to the right ends at full saturation, value 0.
    QTest::mousePress(square, Qt::LeftButton, {}, QPoint(width / 2, 90));
    // The move carries the left button in its button state, so the square treats it as part of the
    // drag begun by the press; its point lies 40 pixels past the right edge and well below the
    // bottom.
    QMouseEvent move(QEvent::MouseMove, QPointF(width + 40, 260), square->mapToGlobal(QPointF(width + 40, 260)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(square, &move);
    QTest::mouseRelease(square, Qt::LeftButton, {}, QPoint(width + 40, 260));
    EXPECT_DOUBLE_EQ(picker.sheet.hsvColor().saturation, 1.0);
    EXPECT_DOUBLE_EQ(picker.sheet.hsvColor().value, 0.0);
    // The marker stops 10 pixels inside the bottom right corner, matching the clamped saturation
    // and value.
    EXPECT_EQ(square->markerCenter(), QPointF(width - 10, 170));

    // A grey keeps its hue: moving the hue of a grey and then adding saturation shows that hue.
    auto *hue = picker.sheet.findChild<TrackSlider *>(QStringLiteral("pickerHue"));
    // Tapping the top left makes white, with saturation 0 and value 1. The hue slider is then
    // clicked at the x that positionOf gives for 120. The colour stays white while the hue is
    // kept, so the tap at the top right afterwards gives a saturated green.
    tapAt(square, QPointF(0, 0));
    QTest::mouseClick(hue, Qt::LeftButton, {}, QPoint(int(hue->positionOf(120)), hue->height() / 2));
    EXPECT_NEAR(picker.sheet.hsvColor().hue, 120, 1.0);
    EXPECT_EQ(picker.sheet.currentColor() & 0xFFFFFF, 0xFFFFFFu);
    tapAt(square, QPointF(width, 0));
    EXPECT_EQ(qGreen(picker.sheet.currentColor()), 255);
    EXPECT_LT(qRed(picker.sheet.currentColor()), 20);

    auto *opacity = picker.sheet.findChild<TrackSlider *>(QStringLiteral("pickerOpacity"));
    // Clicks 30 pixels beyond either end clamp the opacity to 0 or 1, and the hex field's leading
    // alpha byte follows as 00 and FF.
    QTest::mouseClick(opacity, Qt::LeftButton, {}, QPoint(-30, opacity->height() / 2));
    EXPECT_EQ(picker.sheet.alpha(), 0.0);
    EXPECT_EQ(picker.opacityText(), QStringLiteral("0%"));
    EXPECT_EQ(picker.hex()->text().left(2), QStringLiteral("00"));
    QTest::mouseClick(opacity, Qt::LeftButton, {}, QPoint(opacity->width() + 30, opacity->height() / 2));
    EXPECT_EQ(picker.sheet.alpha(), 1.0);
    EXPECT_EQ(picker.hex()->text().left(2), QStringLiteral("FF"));
}

TEST(ColorPicker, AsADialogApplyAnswersTheColourAndCancelNothing)
{
    QWidget window;
    window.resize(1000, 800);
    window.show();
    // run opens a picker on white, optionally types a code, presses the named button and returns
    // the answer. The outer optional records that the coroutine finished; the inner one holds the
    // colour, or nothing.
    const auto run = [&](const QString &button, const QString &typed) {
        std::optional<std::optional<QRgb>> answer;
        auto task = [&]() -> QCoro::Task<> {
            answer = co_await ColorPickerSheet::pick(&window, english(), 0xFFFFFFFF, QStringLiteral("Text Color"), false);
        };
        // Calling the coroutine starts it, and it runs until pick suspends with the sheet open, so
        // the sheet can be found and driven straight after.
        task();
        auto *picker = window.findChild<ColorPickerSheet *>();
        EXPECT_NE(picker, nullptr);
        if (!picker)
            return std::optional<QRgb>();
        if (!typed.isEmpty()) {
            auto *hex = picker->findChild<QLineEdit *>(QStringLiteral("pickerHex"));
            hex->clear();
            QTest::keyClicks(hex, typed);
        }
        // Close is a tool button rather than a push button, so the lookup falls back to
        // QToolButton.
        if (auto *push = picker->findChild<QPushButton *>(button))
            push->click();
        else
            picker->findChild<QToolButton *>(button)->click();
        // The answer arrives only when the coroutine resumes after the click, so the test waits up
        // to kPatienceMs for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kPatienceMs));
        // Deleting the closed picker now means the next run's findChild can only find the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return answer.value_or(std::nullopt);
    };
    // Apply with nothing typed answers the starting white, and Apply after typing answers the
    // typed code made opaque. Cancel and Close answer nothing even after a code was typed.
    EXPECT_EQ(run(QStringLiteral("pickerApply"), QString()), 0xFFFFFFFFu);
    EXPECT_EQ(run(QStringLiteral("pickerApply"), QStringLiteral("40c4ff")), 0xFF40C4FFu);
    EXPECT_EQ(run(QStringLiteral("pickerCancel"), QStringLiteral("40c4ff")), std::nullopt);
    EXPECT_EQ(run(QStringLiteral("pickerClose"), QStringLiteral("40c4ff")), std::nullopt);
}
