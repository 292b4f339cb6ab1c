/*
 * Tests the full caption style bottom sheet: its font size and vertical position controls,
 * keyboard steps on its sliders, colour tabs and presets, and the preview card. It also covers the
 * colour picker the sheet opens, the font catalogue with custom fonts, focus-ring contrast, and
 * building the sheet in steps. The Sheet fixture places the sheet in a window, hands it a Style
 * and custom fonts through setInputs, and records every call of its styling, position and upload
 * callbacks. Tests can then check both what the sheet shows and exactly what it reports. Inputs
 * handed over by setInputs are never reported back; only user actions are. The last test compares
 * a snapshot of every widget of a sheet built at once with one built section by section, with
 * inputs handed over at different points.
 */
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/style/aspect_grid.h"
#include "presentation/features/video_editor/style/caption_color_presets.h"
#include "presentation/features/video_editor/style/color_picker_sheet.h"
#include "presentation/features/video_editor/style/color_swatch.h"
#include "presentation/features/video_editor/style/full_style_bottom_sheet.h"
#include "presentation/features/video_editor/style/preset_cell.h"
#include "presentation/features/video_editor/style/selectable_button.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/keyboard_focus.h"
#include "support/ink.h"
#include "support/patience.h"
#include "support/text_contrast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quillet;
using Style = FullStyleBottomSheet::Style;
using quillet::test::kPatienceMs;

namespace {

// Arguments of one styling callback, in its order: text, background, active-word colour (empty
// when there is none), size and family.
struct Report
{
    QRgb text;
    QRgb background;
    std::optional<QRgb> activeWord;
    double size;
    QString family;
};

// The sheet in a window, recording what it reports to the editor.
struct Sheet
{
    QWidget window;
    // Created as a child of window, which owns it and deletes it with itself.
    FullStyleBottomSheet *sheet;
    // Every callback is recorded, so tests can count entries to prove that one action reported
    // exactly once and that other callbacks stayed silent.
    QList<Report> styling;
    QList<double> positions;
    int uploads = 0;

    explicit Sheet(const Style &style = {}, const QString &language = QStringLiteral("en"),
                   const QList<CustomCaptionFont> &customFonts = {})
    {
        window.resize(1000, 800);
        sheet = new FullStyleBottomSheet(lookupAppLocalizations(language), &window);
        sheet->setGeometry(0, 0, 280, 800);
        sheet->setOnStylingChanged([this](QRgb t, QRgb b, std::optional<QRgb> a, double s, const QString &f) {
            styling << Report{t, b, a, s, f};
        });
        sheet->setOnVerticalPositionChanged([this](double v) { positions << v; });
        sheet->setOnUploadCustomFont([this] { ++uploads; });
        // Inputs are set before the window is shown and events are processed, so each test begins
        // with the sheet laid out and nothing recorded.
        sheet->setInputs(style, customFonts);
        window.show();
        QApplication::processEvents();
    }

    template<class T = QWidget>
    T *find(const QString &name) const
    {
        // A missing child is reported as a failure with its name, and null is returned to the
        // caller.
        T *child = sheet->findChild<T *>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    void click(const QString &name) const { find<QAbstractButton>(name)->click(); }
    QString label(const QString &name) const { return find<QLabel>(name)->text(); }
    // Indices of the selected cells in whichever preset grids are visible. The text grid serves
    // tabs 0 and 1 and the background grid serves tab 2, so only the shown tab's grid counts.
    QList<int> markedPresets() const
    {
        QList<int> marked;
        for (auto *grid : {find<AspectGrid>(QStringLiteral("styleTextPresets")),
                           find<AspectGrid>(QStringLiteral("styleBackgroundPresets"))}) {
            if (!grid->isVisible())
                continue;
            for (int i = 0; i < grid->cells().size(); ++i) {
                if (grid->cells()[i]->property("selected").toBool())
                    marked << i;
            }
        }
        return marked;
    }
    // Families of every font tile whose selected property is set; more than one entry means two
    // tiles are marked at once.
    QStringList markedFonts() const
    {
        QStringList marked;
        for (QAbstractButton *tile : sheet->findChildren<QAbstractButton *>(QStringLiteral("fontTile"))) {
            if (tile->property("selected").toBool())
                marked << tile->property("family").toString();
        }
        return marked;
    }
    // How well the keyboard's ring stands out on control, scrolled into view.
    double ringContrastOn(QAbstractButton *control) const
    {
        // Scrolling first puts the control inside the viewport, so the grabbed rectangle really
        // shows it.
        find<QScrollArea>(QStringLiteral("styleScroll"))->ensureWidgetVisible(control);
        QApplication::processEvents(); // the grids laid out for the tab, the panel scrolled
        const QRect area(control->mapTo(sheet, QPoint(0, 0)), control->size());
        const QImage bare = sheet->grab(area).toImage();
        // The same area is grabbed without and with the ring and the two images are compared. The
        // ring lives only until this function returns, so each measurement starts without one.
        FocusRing ring(control);
        ring.show();
        const QImage ringed = sheet->grab(area).toImage();
        return quillet::test::ringContrast(control, bare, ringed);
    }
};

// A default Style with only the size changed.
Style withSize(double size)
{
    Style style;
    style.fontSize = size;
    return style;
}

// A default Style with only the vertical position changed.
Style withPosition(double position)
{
    Style style;
    style.verticalPosition = position;
    return style;
}

} // namespace

TEST(StyleSheet, FontSizeStepsAndSliderStayWithinFortyToTwoHundredFifty)
{
    {
        // 30 is below the range and is shown as 40; the slider holds hundredths, so 40 becomes
        // 4000.
        Sheet low(withSize(30));
        EXPECT_EQ(low.label(QStringLiteral("styleSizeValue")), QStringLiteral("40"));
        EXPECT_EQ(low.find<QSlider>(QStringLiteral("styleSizeSlider"))->value(), 4000);
        EXPECT_TRUE(low.styling.isEmpty()); // nothing reported until the user changes something
    }
    const struct
    {
        double start;
        const char *button;
        double reported;
    } cases[] = {
        {250, "styleSizeIncrease", 250}, {40, "styleSizeDecrease", 40}, {248, "styleSizeIncrease", 250},
        {60, "styleSizeIncrease", 64},   {60, "styleSizeDecrease", 56}, {42.5, "styleSizeDecrease", 40},
    };
    // The buttons step by 4 and clamp: 60 goes to 64 or 56, 248 stops at 250 going up, and 42.5
    // stops at 40 going down. At a limit, the clamped value is still reported once.
    for (const auto &c : cases) {
        Sheet sheet(withSize(c.start));
        sheet.click(QString::fromLatin1(c.button));
        ASSERT_EQ(sheet.styling.size(), 1) << c.start << c.button;
        EXPECT_EQ(sheet.styling.last().size, c.reported) << c.start << c.button;
        EXPECT_EQ(sheet.label(QStringLiteral("styleSizeValue")), QString::number(qRound(c.reported)));
    }

    Sheet sliding(withSize(60));
    auto *slider = sliding.find<QSlider>(QStringLiteral("styleSizeSlider"));
    // Slider values are hundredths of a point, so 12345 reports 123.45, and the label rounds to
    // whole points.
    slider->setValue(12345); // every movement is reported, undebounced
    slider->setValue(12400);
    ASSERT_EQ(sliding.styling.size(), 2);
    EXPECT_DOUBLE_EQ(sliding.styling[0].size, 123.45);
    EXPECT_DOUBLE_EQ(sliding.styling[1].size, 124.0);
    EXPECT_EQ(sliding.label(QStringLiteral("styleSizeValue")), QStringLiteral("124"));
    EXPECT_TRUE(sliding.positions.isEmpty());
}

TEST(StyleSheet, PositionStepsByFivePercentWithinTheFrame)
{
    const struct
    {
        double start;
        const char *button;
        double reported;
        const char *shown;
    } cases[] = {
        {0.98, "stylePositionDown", 1.0, "100%"}, {0.0, "stylePositionUp", 0.0, "0%"},
        {0.5, "stylePositionUp", 0.45, "45%"},    {0.5, "stylePositionDown", 0.55, "55%"},
        {1.0, "stylePositionDown", 1.0, "100%"},
    };
    // Each button moves the caption by 0.05 of the frame, and up lowers the value. Going down from
    // 0.98 clamps to 1.0, and going up from 0.0 stays at 0; each is still reported once.
    for (const auto &c : cases) {
        Sheet sheet(withPosition(c.start));
        sheet.click(QString::fromLatin1(c.button));
        ASSERT_EQ(sheet.positions.size(), 1) << c.start << c.button;
        EXPECT_NEAR(sheet.positions.last(), c.reported, 1e-12) << c.start << c.button;
        EXPECT_EQ(sheet.label(QStringLiteral("stylePositionValue")), QString::fromLatin1(c.shown));
        EXPECT_TRUE(sheet.styling.isEmpty()); // position goes through its own callback
    }
    Sheet sliding(withPosition(0.5));
    // The position slider counts thousandths of the frame, so 250 is 0.25, shown as 25%.
    sliding.find<QSlider>(QStringLiteral("stylePositionSlider"))->setValue(250);
    EXPECT_EQ(sliding.positions, QList<double>{0.25});
    EXPECT_EQ(sliding.label(QStringLiteral("stylePositionValue")), QStringLiteral("25%"));
}

TEST(StyleSheet, AnArrowKeyStepsASliderAsItsButtonsDoAndAPageKeyFiveTimesAsFar)
{
    const struct
    {
        const char *slider;
        const char *language;
        Qt::Key key;
        double reported;
    } cases[] = {
        {"styleSizeSlider", "en", Qt::Key_Right, 104},        {"styleSizeSlider", "en", Qt::Key_Left, 96},
        {"styleSizeSlider", "en", Qt::Key_Up, 104},           {"styleSizeSlider", "fa", Qt::Key_Left, 104},
        {"styleSizeSlider", "en", Qt::Key_PageUp, 120},       {"styleSizeSlider", "en", Qt::Key_PageDown, 80},
        {"stylePositionSlider", "en", Qt::Key_Right, 0.65},   {"stylePositionSlider", "en", Qt::Key_Left, 0.55},
        {"stylePositionSlider", "en", Qt::Key_PageUp, 0.35},  {"stylePositionSlider", "en", Qt::Key_PageDown, 0.85},
        {"stylePositionSlider", "fa", Qt::Key_Right, 0.55},
    };
    // From size 100 and position 0.6, an arrow key moves one button step (4 points or 0.05) and a
    // page key moves five, giving 100 ± 20 and 0.6 ± 0.25. On the size slider, Left in Persian
    // grows the size. On the position slider, Right moves down in English (0.65) and up in Persian
    // (0.55), and PageUp moves up (0.35).
    for (const auto &c : cases) {
        Style style;
        style.fontSize = 100;
        style.verticalPosition = 0.6;
        Sheet sheet(style, QString::fromLatin1(c.language));
        auto *slider = sheet.find<QSlider>(QString::fromLatin1(c.slider));
        slider->setFocus();
        QTest::keyClick(slider, c.key);
        // Size keys report through styling and position keys through positions; exactly one report
        // is expected either way.
        const bool size = std::string(c.slider) == "styleSizeSlider";
        ASSERT_EQ((size ? sheet.styling.size() : sheet.positions.size()), 1) << c.slider << " " << c.key;
        EXPECT_NEAR(size ? sheet.styling.last().size : sheet.positions.last(), c.reported, 1e-9)
            << c.slider << " " << c.language << " " << c.key;
    }
}

TEST(StyleSheet, ThePositionSlidersKeysMoveTheCaptionAsTheArrowButtonsBesideItDo)
{
    // From the middle: each key goes where pressing that button so many times goes.
    const struct
    {
        const char *language;
        Qt::Key key;
        const char *button;
        int presses;
    } cases[] = {
        {"en", Qt::Key_Up, "stylePositionUp", 1},       {"en", Qt::Key_Down, "stylePositionDown", 1},
        {"fa", Qt::Key_Up, "stylePositionUp", 1},       {"fa", Qt::Key_Down, "stylePositionDown", 1},
        {"en", Qt::Key_PageUp, "stylePositionUp", 5},   {"fa", Qt::Key_PageDown, "stylePositionDown", 5},
        // Left and Right: the button on that side, which right to left is the other one.
        {"en", Qt::Key_Left, "stylePositionUp", 1},     {"en", Qt::Key_Right, "stylePositionDown", 1},
        {"fa", Qt::Key_Left, "stylePositionDown", 1},   {"fa", Qt::Key_Right, "stylePositionUp", 1},
        // Home and End: the top and the bottom, as far as the buttons go.
        {"en", Qt::Key_Home, "stylePositionUp", 20},    {"fa", Qt::Key_End, "stylePositionDown", 20},
    };
    // Two sheets start at 0.5: one gets the key, the other the matching number of button presses,
    // and their last positions must agree. Twenty presses of 0.05 more than cover the way from 0.5
    // to either end, so Home and End must reach the clamped ends.
    for (const auto &c : cases) {
        const QString language = QString::fromLatin1(c.language);
        const QString button = QString::fromLatin1(c.button);
        Sheet byKey(withPosition(0.5), language);
        auto *slider = byKey.find<QSlider>(QStringLiteral("stylePositionSlider"));
        slider->setFocus();
        QTest::keyClick(slider, c.key);
        Sheet byButton(withPosition(0.5), language);
        for (int press = 0; press < c.presses; ++press)
            byButton.click(button);
        ASSERT_FALSE(byKey.positions.isEmpty()) << c.language << " " << c.key;
        EXPECT_NEAR(byKey.positions.last(), byButton.positions.last(), 1e-9) << c.language << " " << c.key;
        // For Left and Right, the matching button must also sit on that side of the slider in the
        // laid-out sheet.
        if (c.key == Qt::Key_Left || c.key == Qt::Key_Right) {
            const int buttonX = byKey.find(button)->mapTo(byKey.sheet, QPoint(0, 0)).x();
            const int sliderX = slider->mapTo(byKey.sheet, QPoint(0, 0)).x();
            EXPECT_EQ(buttonX < sliderX, c.key == Qt::Key_Left) << c.language << " " << c.button;
        }
    }
}

// The keyboard's ring stands out on every control of the sheet in every state: on each colour tab,
// each control plain, under the mouse and pressed, and each choice chosen as well.
TEST(StyleSheet, TheFocusRingStandsOutOnEveryControlInEveryState)
{
    Sheet sheet; // styled by itself: the theme would leave its keyboard watch to the tests after this one
    const struct
    {
        const char *name;
        std::function<void(QAbstractButton *, bool)> set;
    } states[] = {
        {"plain", [](QAbstractButton *, bool) {}},
        {"under the mouse", [](QAbstractButton *c, bool on) { c->setAttribute(Qt::WA_UnderMouse, on); }},
        {"pressed", [](QAbstractButton *c, bool on) { c->setDown(on); }},
    };
    // Counts every control, state and choice combination measured, so the final check fails when
    // few controls were found instead of passing on an empty loop.
    int measured = 0;
    for (int tab = 0; tab < 3; ++tab) {
        sheet.click(QStringLiteral("styleColorTab%1").arg(tab));
        // Only visible controls that take Tab focus can show the keyboard ring; all others are
        // skipped.
        for (QAbstractButton *control : sheet.sheet->findChildren<QAbstractButton *>()) {
            if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus))
                continue;
            auto *choice = dynamic_cast<SelectableButton *>(control);
            for (const bool choose : {false, true}) {
                if (choose && !choice)
                    continue;
                // A choice not yet chosen is clicked so that its chosen look gets measured too;
                // the styling report this makes is not checked here.
                if (choose && !choice->isSelected())
                    control->click();
                for (const auto &state : states) {
                    // Each state is set, repainted, measured and undone before the next one, so
                    // states never combine.
                    state.set(control, true);
                    control->update();
                    const double contrast = sheet.ringContrastOn(control);
                    state.set(control, false);
                    ++measured;
                    // 3.0 is the contrast the ring must reach against whatever lies beneath it.
                    EXPECT_GE(contrast, 3.0) << "tab " << tab << ": " << control->objectName().toStdString() << " "
                                             << control->text().toStdString() << (choice && choice->isSelected() ? ", chosen, " : ", ")
                                             << state.name;
                }
            }
        }
    }
    EXPECT_GT(measured, 80);
}

// A swatch can be of any colour (a custom one too), and the ring stands out on each, chosen or
// not. The hardest: white as the ring's edge, the accent as its band and the chosen swatch's
// border, the greys that contrast least with both black and white, the sheet's own colour, and
// the see-through ones over the checkerboard.
TEST(StyleSheet, TheFocusRingStandsOutOnASwatchOfAnyColour)
{
    Sheet sheet;
    sheet.click(QStringLiteral("styleColorTab2")); // the background colours, over the checkerboard when see-through
    auto *grid = sheet.find<AspectGrid>(QStringLiteral("styleBackgroundPresets"));
    ASSERT_TRUE(grid->isVisible());
    // One real preset cell provides the parent and geometry; a new PresetCell of each test colour
    // is laid exactly over it and raised, and is destroyed at the end of its iteration.
    QWidget *preset = grid->cells().first(); // each swatch of the table is laid over it in turn
    sheet.find<QScrollArea>(QStringLiteral("styleScroll"))->ensureWidgetVisible(preset);
    QApplication::processEvents(); // the grid laid out
    const struct
    {
        const char *name;
        QRgb color;
    } swatches[] = {
        {"white", 0xFFFFFFFF},
        {"the accent", AppTheme::color(AppTheme::Color::Accent).rgba()},
        {"mid grey", 0xFF767676},
        {"light grey", 0xFF9E9E9E},
        {"the sheet's colour", AppTheme::color(AppTheme::Color::Dialog).rgba()},
        {"half white", 0x80FFFFFF},
        {"transparent", 0x00000000},
    };
    for (const auto &swatch : swatches) {
        for (const bool chosen : {false, true}) {
            // The last constructor argument is true only for the fully transparent colour.
            PresetCell cell(swatch.color, QString::fromLatin1(swatch.name), qAlpha(swatch.color) == 0, grid);
            cell.setGeometry(preset->geometry());
            cell.setSelected(chosen);
            cell.show();
            cell.raise();
            EXPECT_GE(sheet.ringContrastOn(&cell), 3.0) << swatch.name << (chosen ? ", chosen" : "");
        }
    }
}

TEST(StyleSheet, SlidersFillTheAccentFromTheMinimumsSideInBothLanguages)
{
    // The accent the filled part of a track is expected to use, compared pixel for pixel.
    const QColor accent(0x6C, 0x63, 0xFF);
    for (const char *language : {"en", "fa"}) {
        // Size 50 within 40 to 250, and position 0, keep both fills short, so a point near the
        // maximum end must show the bare track.
        Sheet sheet(withSize(50), QString::fromLatin1(language)); // near the minimum of 40
        sheet.find<QSlider>(QStringLiteral("stylePositionSlider"))->setValue(0); // pos 0 = the top
        for (const char *name : {"styleSizeSlider", "stylePositionSlider"}) {
            auto *slider = sheet.find<QSlider>(QString::fromLatin1(name));
            const QImage picture = slider->grab().toImage();
            const int y = picture.height() / 2;
            // Columns two pixels in from each edge sample the track ends away from the widget's
            // outermost pixels. The minimum lies on the left in English and on the right in
            // Persian.
            const int minimumSide = std::string(language) == "fa" ? picture.width() - 3 : 2;
            const int maximumSide = std::string(language) == "fa" ? 2 : picture.width() - 3;
            // The far end, towards the maximum, shows the bare track and never the accent.
            EXPECT_NE(picture.pixelColor(maximumSide, y).rgb(), accent.rgb()) << language << " " << name;
            EXPECT_EQ(picture.pixelColor(minimumSide, y).rgb(), accent.rgb()) << language << " " << name;
        }
    }
}

TEST(StyleSheet, TheWheelOverASliderScrollsThePanelUntilTheSliderHasTheFocus)
{
    Sheet sheet(withSize(100), QStringLiteral("en"));
    // Shrinking the sheet to 300 tall gives the panel something to scroll, which the next assert
    // requires.
    sheet.sheet->resize(280, 300); // short enough to scroll
    QApplication::processEvents();
    auto *slider = sheet.find<QSlider>(QStringLiteral("styleSizeSlider"));
    auto *scroll = sheet.find<QAbstractScrollArea>(QStringLiteral("styleScroll"));
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    const auto turnWheel = [&] {
        const QPointF centre = QRectF(slider->rect()).center();
        QWheelEvent wheel(centre, slider->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel); // as from the mouse: it may travel on to the panel
        qApp->notify(slider, &wheel); // sendEvent would take the mouse's mark away
    };

    // Without focus the wheel moves the panel and no size is reported; once the slider has focus,
    // it takes the wheel and reports one size.
    turnWheel();
    EXPECT_TRUE(sheet.styling.isEmpty()) << "the style changed under a scrolling wheel";
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);

    slider->setFocus();
    turnWheel();
    EXPECT_EQ(sheet.styling.size(), 1) << "a focused slider takes the wheel";
}

TEST(StyleSheet, FontGroupNamesStartAtTheLayoutsStartEdgeWhateverTheirScript)
{
    for (const char *language : {"en", "fa"}) {
        Sheet sheet(Style{}, QString::fromLatin1(language));
        auto *scroll = sheet.find<QScrollArea>(QStringLiteral("styleScroll"));
        const bool rightToLeft = std::string(language) == "fa";
        for (const char *name : {"styleFontGroupPersian", "styleFontGroupEnglish"}) {
            auto *label = sheet.find<QLabel>(QString::fromLatin1(name));
            scroll->ensureWidgetVisible(label);
            // inkBounds gives the extent of the drawn text within the label. The gap on the start
            // side (left in English, right in Persian) must be the smaller one, so each name hugs
            // the start edge even though one name is Persian script and the other Latin.
            const QRect ink = test::inkBounds(label, sheet.sheet);
            ASSERT_FALSE(ink.isEmpty()) << language << " " << name;
            const int startGap = rightToLeft ? label->width() - 1 - ink.right() : ink.left();
            const int endGap = rightToLeft ? ink.left() : label->width() - 1 - ink.right();
            EXPECT_LT(startGap, endGap) << language << " " << name;
        }
    }
}

TEST(StyleSheet, PreviewCardNamesTheColourOfTheSelectedTab)
{
    const struct
    {
        const char *language;
        QRgb text;
        QRgb background;
        int tab;
        const char *name;
        const char *hex;
        QList<int> marked;
    } cases[] = {
        {"en", 0xFFFFFFFF, 0x99000000, 2, "60% Black", "#99000000", {1}},
        {"fa", 0xFFFFFFFF, 0x99000000, 2, "مشکی ۶۰٪", "#99000000", {1}},
        {"en", 0xFFFFFFFF, 0x99000000, 0, "White", "#FFFFFF", {0}},
        {"fa", 0xFFFFFFFF, 0x99000000, 0, "سفید", "#FFFFFF", {0}},
        {"en", 0xFF123456, 0x99000000, 0, "Custom", "#123456", {}},
        {"fa", 0xFF123456, 0x99000000, 0, "سفارشی", "#123456", {}},
        {"en", 0xFFFFFFFF, 0x77102030, 2, "Custom", "#77102030", {}},
        {"en", 0xFFFFFFFF, 0x00000000, 2, "No background", "#00000000", {0}},
        {"en", 0x80FF0000, 0x99000000, 0, "Custom", "#FF0000", {}}, // alpha dropped from the hex only
        {"en", 0xFFFF9800, 0x99000000, 1, "Orange", "#FF9800", {11}}, // active word follows the text colour
    };
    // Each case pairs a tab with the colour it names: presets by name in each language, Custom for
    // colours off the table, and No background for a transparent background. On tab 1, with no
    // active-word colour, the text colour stands in. The text hex drops alpha, while the
    // background hex keeps it.
    for (const auto &c : cases) {
        Style style;
        style.textColor = c.text;
        style.backgroundColor = c.background;
        Sheet sheet(style, QString::fromLatin1(c.language));
        // setColorTab is called directly, not through the tab buttons, and it reports nothing,
        // just as setInputs does.
        sheet.sheet->setColorTab(c.tab);
        const std::string what = std::string(c.language) + " " + c.name;
        EXPECT_EQ(sheet.label(QStringLiteral("styleCardName")), QString::fromUtf8(c.name)) << what;
        EXPECT_EQ(sheet.label(QStringLiteral("styleCardHex")), QString::fromLatin1(c.hex)) << what;
        EXPECT_EQ(sheet.markedPresets(), c.marked) << what;
        // The card's swatch shows the background on tab 2 and the text colour on tabs 0 and 1.
        EXPECT_EQ(sheet.find<ColorSwatch>(QStringLiteral("styleCardSwatch"))->color(), c.tab == 2 ? c.background : c.text);
        auto *option = sheet.find<QAbstractButton>(QStringLiteral("styleNoBackground"));
        // The No background option appears only on tab 2 and is selected exactly when the
        // background's alpha is 0.
        EXPECT_EQ(option->isVisible(), c.tab == 2) << what;
        EXPECT_EQ(option->property("selected").toBool(), qAlpha(c.background) == 0) << what;
        EXPECT_TRUE(sheet.styling.isEmpty()) << what;
    }
}

TEST(StyleSheet, ColoursGoToTheSlotOfTheSelectedTab)
{
    Sheet sheet;
    // The active-word tab without a colour of its own shows the text colour...
    sheet.click(QStringLiteral("styleColorTab1"));
    EXPECT_EQ(sheet.sheet->colorTab(), 1);
    EXPECT_EQ(sheet.markedPresets(), QList<int>{0});
    EXPECT_TRUE(sheet.styling.isEmpty()); // switching tabs reports nothing
    // ...and a preset sets only the active-word colour.
    static_cast<QAbstractButton *>(sheet.find<AspectGrid>(QStringLiteral("styleTextPresets"))->cells()[3])->click();
    ASSERT_EQ(sheet.styling.size(), 1);
    EXPECT_EQ(sheet.styling[0].text, 0xFFFFFFFFu);
    EXPECT_EQ(sheet.styling[0].activeWord, 0xFFFFEB3Bu);
    EXPECT_EQ(sheet.styling[0].background, 0x99000000u);
    EXPECT_EQ(sheet.label(QStringLiteral("styleCardName")), QStringLiteral("Yellow"));

    sheet.click(QStringLiteral("styleColorTab2"));
    // Choosing No background reports alpha 0, keeps the active-word colour, and marks background
    // cell 0.
    sheet.click(QStringLiteral("styleNoBackground"));
    ASSERT_EQ(sheet.styling.size(), 2);
    EXPECT_EQ(sheet.styling[1].background, 0x00000000u);
    EXPECT_EQ(sheet.styling[1].activeWord, 0xFFFFEB3Bu);
    EXPECT_EQ(sheet.markedPresets(), QList<int>{0});
    // Background cell 17 is 0xCC1A237E; choosing it clears No background.
    static_cast<QAbstractButton *>(sheet.find<AspectGrid>(QStringLiteral("styleBackgroundPresets"))->cells()[17])->click();
    EXPECT_EQ(sheet.styling.last().background, 0xCC1A237Eu);
    EXPECT_FALSE(sheet.find<QAbstractButton>(QStringLiteral("styleNoBackground"))->property("selected").toBool());

    sheet.click(QStringLiteral("styleColorTab0"));
    // Back on tab 0, text cell 10 changes only the text colour, to 0xFFFF5252, and the other two
    // slots keep their earlier choices.
    static_cast<QAbstractButton *>(sheet.find<AspectGrid>(QStringLiteral("styleTextPresets"))->cells()[10])->click();
    EXPECT_EQ(sheet.styling.last().text, 0xFFFF5252u);
    EXPECT_EQ(sheet.styling.last().activeWord, 0xFFFFEB3Bu);
    EXPECT_EQ(sheet.styling.last().background, 0xCC1A237Eu);
}

TEST(StyleSheet, ThePickerOpensOnTheTabsColourAndOnlyApplyChangesIt)
{
    Sheet sheet;
    sheet.click(QStringLiteral("styleColorTab2"));
    // The card opens the picker for tab 2: titled for the background, starting on its 0x99000000,
    // and with opacity offered.
    sheet.click(QStringLiteral("styleColorCard"));
    auto *picker = sheet.window.findChild<ColorPickerSheet *>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChild<QLabel *>(QStringLiteral("pickerTitle"))->text(), QStringLiteral("Text Background Color"));
    EXPECT_EQ(picker->currentColor(), 0x99000000u);
    EXPECT_NE(picker->findChild<QWidget *>(QStringLiteral("pickerOpacity")), nullptr); // opacity on this tab only
    sheet.click(QStringLiteral("styleColorCard")); // a second trigger while the picker is open does nothing
    EXPECT_EQ(sheet.window.findChildren<ColorPickerSheet *>().size(), 1);
    // After Cancel, the picker is deleted straight away, so the next findChild can only find the
    // new picker; nothing has been reported.
    picker->findChild<QPushButton *>(QStringLiteral("pickerCancel"))->click();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.styling.isEmpty());

    sheet.click(QStringLiteral("styleColorTab0"));
    // On tab 0 the custom colour button opens a picker without opacity.
    sheet.click(QStringLiteral("styleCustomColor"));
    picker = sheet.window.findChild<ColorPickerSheet *>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChild<QWidget *>(QStringLiteral("pickerOpacity")), nullptr);
    auto *hex = picker->findChild<QLineEdit *>(QStringLiteral("pickerHex"));
    hex->clear();
    QTest::keyClicks(hex, QStringLiteral("123456"));
    picker->findChild<QPushButton *>(QStringLiteral("pickerApply"))->click();
    // Apply answers through the awaited pick, so the report comes later and the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.styling.isEmpty(); }, kPatienceMs));
    EXPECT_EQ(sheet.styling.last().text, 0xFF123456u);
    EXPECT_EQ(sheet.styling.last().background, 0x99000000u);
    // 0xFF123456 is not a preset, so the card says Custom and no cell is marked.
    EXPECT_EQ(sheet.label(QStringLiteral("styleCardName")), QStringLiteral("Custom"));
    EXPECT_TRUE(sheet.markedPresets().isEmpty());
}

TEST(StyleSheet, RefreshTakesOnlyTheInputsThatChangedAndKeepsTheTab)
{
    Sheet sheet;
    sheet.click(QStringLiteral("styleColorTab2"));
    sheet.click(QStringLiteral("styleSizeIncrease")); // the sheet now shows 64
    Style inputs; // the editor has not answered yet and hands the old values again
    inputs.fontFamily = QStringLiteral("Vazirmatn"); // but changed the family itself
    sheet.sheet->setInputs(inputs, {});
    // The size stays at the sheet's own 64 because the inputs' size matches the last inputs. The
    // family did change, so it is taken and marked, and the tab stays on 2.
    EXPECT_EQ(sheet.sheet->style().fontSize, 64.0);
    EXPECT_EQ(sheet.sheet->style().fontFamily, QStringLiteral("Vazirmatn"));
    EXPECT_EQ(sheet.markedFonts(), QStringList{QStringLiteral("Vazirmatn")});
    EXPECT_EQ(sheet.sheet->colorTab(), 2);

    inputs.fontSize = 400; // a changed size is clamped again
    inputs.backgroundColor = 0xFF000000;
    sheet.sheet->setInputs(inputs, {});
    // 400 differs from the previous inputs, so it is taken and clamped to 250, and the new black
    // background names the card on tab 2.
    EXPECT_EQ(sheet.sheet->style().fontSize, 250.0);
    EXPECT_EQ(sheet.label(QStringLiteral("styleCardName")), QStringLiteral("Black"));
    EXPECT_EQ(sheet.styling.size(), 1); // inputs are never reported back
}

TEST(StyleSheet, FontCatalogueInOrderWithCustomFontsAndUpload)
{
    Style style;
    style.fontFamily = QStringLiteral("Kalameh");
    Sheet sheet(style);
    QStringList families;
    for (QAbstractButton *tile : sheet.sheet->findChildren<QAbstractButton *>(QStringLiteral("fontTile")))
        families << tile->property("family").toString();
    // Thirteen built-in tiles, in this order, with GoogleSans last; the style's Kalameh is the
    // only one marked.
    EXPECT_EQ(families, (QStringList{"Hasti", "Abar", "Kaghaz", "Leila", "IRANSans", "Bakh", "Doran", "Farhang",
                                     "Kalameh", "Peyda", "Sarbaz", "Vazirmatn", "GoogleSans"}));
    EXPECT_EQ(sheet.markedFonts(), QStringList{QStringLiteral("Kalameh")});
    EXPECT_EQ(sheet.label(QStringLiteral("styleFontGroupPersian")), QStringLiteral("فارسی")); // in English too
    EXPECT_EQ(sheet.label(QStringLiteral("styleFontGroupEnglish")), QStringLiteral("English"));
    // With no custom fonts, both the custom group's title and its grid are hidden.
    EXPECT_FALSE(sheet.find<QWidget>(QStringLiteral("styleFontGroupCustom"))->isVisible());
    EXPECT_FALSE(sheet.find<QWidget>(QStringLiteral("styleCustomFonts"))->isVisible());

    for (QAbstractButton *tile : sheet.sheet->findChildren<QAbstractButton *>(QStringLiteral("fontTile"))) {
        // Clicking the GoogleSans tile reports that family and moves the mark to it.
        if (tile->property("family") == QStringLiteral("GoogleSans"))
            tile->click();
    }
    ASSERT_EQ(sheet.styling.size(), 1);
    EXPECT_EQ(sheet.styling[0].family, QStringLiteral("GoogleSans"));
    EXPECT_EQ(sheet.markedFonts(), QStringList{QStringLiteral("GoogleSans")});

    // The upload button calls the upload callback once per click.
    sheet.click(QStringLiteral("styleUploadFont"));
    EXPECT_EQ(sheet.uploads, 1);

    // The editor appends an uploaded font and selects it: the custom group lists it, marked.
    style.fontFamily = QStringLiteral("Custom_MyFont_1");
    // Each custom font pairs a family with a display name, and the tiles keep the order given. The
    // Persian display name makes the first tile right to left.
    sheet.sheet->setInputs(style, {{QStringLiteral("Custom_Other_2"), QStringLiteral("نستعلیق من")},
                                   {QStringLiteral("Custom_MyFont_1"), QStringLiteral("MyFont")}});
    QApplication::processEvents();
    EXPECT_TRUE(sheet.find<QWidget>(QStringLiteral("styleFontGroupCustom"))->isVisible());
    const auto &custom = sheet.find<AspectGrid>(QStringLiteral("styleCustomFonts"))->cells();
    ASSERT_EQ(custom.size(), 2);
    EXPECT_EQ(custom[0]->property("family").toString(), QStringLiteral("Custom_Other_2"));
    EXPECT_TRUE(custom[0]->property("rightToLeft").toBool()); // a Persian name reads right to left
    EXPECT_FALSE(custom[1]->property("rightToLeft").toBool());
    EXPECT_EQ(sheet.markedFonts(), QStringList{QStringLiteral("Custom_MyFont_1")});
    EXPECT_EQ(sheet.styling.size(), 1);

    // A family that no tile offers (a custom font of an earlier visit) marks nothing.
    style.fontFamily = QStringLiteral("Custom_Gone_3");
    // Handing over no custom fonts hides the custom group again.
    sheet.sheet->setInputs(style, {});
    EXPECT_TRUE(sheet.markedFonts().isEmpty());
    EXPECT_FALSE(sheet.find<QWidget>(QStringLiteral("styleFontGroupCustom"))->isVisible());
}

namespace {

// What each of a sheet's widgets shows, in the order they were made.
QStringList shown(const FullStyleBottomSheet &sheet)
{
    // One line per widget: class, object name, and shown or hidden relative to the sheet, plus
    // label text, button text with its selected property, and slider value. This lets two sheets
    // be compared in full.
    QStringList lines;
    for (const QWidget *widget : sheet.findChildren<QWidget *>()) {
        QString line = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName()
                       + (widget->isVisibleTo(&sheet) ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            line += QLatin1Char(' ') + label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            line += QLatin1Char(' ') + button->text() + QLatin1Char(' ') + button->property("selected").toString();
        if (const auto *slider = qobject_cast<const QSlider *>(widget))
            line += QLatin1Char(' ') + QString::number(slider->value());
        lines << line;
    }
    return lines;
}

} // namespace

TEST(StyleSheet, BuiltInStepsItShowsWhatTheWholeSheetShowsWhateverArrivedBetweenTheSteps)
{
    Style style;
    style.fontSize = 72;
    style.verticalPosition = 0.3;
    style.backgroundColor = 0x00000000;
    style.activeWordColor = 0xFFFFEB3B;
    style.fontFamily = QStringLiteral("Custom_MyFont_1");
    const QList<CustomCaptionFont> fonts{{QStringLiteral("Custom_MyFont_1"), QStringLiteral("MyFont")}};

    // The reference sheet is built at once, in Persian, with a custom font chosen, a transparent
    // background and the background tab, and it must report itself complete.
    Sheet whole(style, QStringLiteral("fa"), fonts);
    whole.sheet->setColorTab(FullStyleBottomSheet::BackgroundColorTab);
    ASSERT_TRUE(whole.sheet->isComplete());
    const QStringList want = shown(*whole.sheet);

    // The editor's values and the tab, handed over before any section, between them, or at the end.
    for (int before : {0, 2, 4}) {
        QWidget window;
        window.resize(1000, 800);
        auto *sheet = new FullStyleBottomSheet(lookupAppLocalizations(QStringLiteral("fa")), &window,
                                               FullStyleBottomSheet::Building::InSteps);
        sheet->setGeometry(0, 0, 280, 800);
        window.show();
        QList<bool> more;
        for (int step = 0; step < 4; ++step) {
            if (step == before) {
                sheet->setInputs(style, fonts);
                sheet->setColorTab(FullStyleBottomSheet::BackgroundColorTab);
            }
            // buildNextSection returns whether sections remain: true after each of the first
            // three, false after the fourth, and false again on any further call.
            more << sheet->buildNextSection();
            QApplication::processEvents();
        }
        if (before == 4) {
            sheet->setInputs(style, fonts);
            sheet->setColorTab(FullStyleBottomSheet::BackgroundColorTab);
        }
        EXPECT_EQ(more, QList<bool>({true, true, true, false})) << before;
        EXPECT_TRUE(sheet->isComplete()) << before;
        EXPECT_FALSE(sheet->buildNextSection()) << "nothing is built twice";
        // Whatever the timing of the inputs, the stepwise sheet must end up showing exactly what
        // the sheet built at once shows.
        EXPECT_EQ(shown(*sheet), want) << "values handed over before section " << before;
    }
}
