// The language chooser: its entries, its button and how it closes.
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/translation/translation_modal.h"
#include "presentation/shared/scrolling_row.h"
#include "presentation/theme/app_theme.h"
#include "support/await_task.h"
#include "support/patience.h"
#include "support/program_window.h"

#include <QApplication>
#include <QCoroSignal>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::kPatienceMs;

namespace {

using Type = LanguageItem::Type;

// Each test opens its chooser over m_editor. m_calls records, in order, every action the chooser
// triggers. m_translationDone decides when a scripted translation may end, so the test controls
// how long the chooser stays busy.
class TranslationModalTest : public ::testing::Test
{
protected:
    // The frame language is set on m_editor before the modal opens, so the modal takes its texts
    // and layout direction from it: "fa" gives right to left and Persian labels. isTranslating
    // opens the chooser already busy.
    TranslationModal *open(QStringList existing, bool isTranslating = false, const QString &language = QStringLiteral("en"))
    {
        AppLocalizations::setFrameLanguage(&m_editor, language);
        m_editor.resize(1280, 800);
        m_editor.show();
        TranslationModal::Actions actions;
        actions.onSelectOriginal = [this] { m_calls << QStringLiteral("original"); };
        actions.onSelectExisting = [this](const QString &code) { m_calls << QStringLiteral("existing ") + code; };
        // The coroutine records the call and then suspends on the timer's timeout. Until a test
        // starts m_translationDone, the translation never ends and the chooser stays busy.
        actions.onTranslate = [this](QString name, QString code) -> QCoro::Task<void> {
            m_calls << QStringLiteral("translate %1 %2").arg(name, code);
            // The coroutine resumes only on a timeout emitted after it began waiting. It captures
            // the fixture, not the modal, so it can still resume after the modal has been deleted.
            co_await qCoro(&this->m_translationDone, &QTimer::timeout);
            m_translationEnded = true;
        };
        return TranslationModal::open(&m_editor, std::move(existing), isTranslating, std::move(actions));
    }

    // The entry must match on both code and type, because one code can appear twice: "fa" is the
    // Original at index 0 and also a NewTranslation further on. The function returns -1 when
    // nothing matches, which callers either assert against or pass straight to at().
    int indexOf(TranslationModal *modal, const QString &code, Type type)
    {
        const QList<LanguageItem> items = modal->items();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).code == code && items.at(i).type == type)
                return i;
        }
        return -1;
    }

    QWidget m_editor;
    QStringList m_calls;
    QTimer m_translationDone; // ends the scripted translation when it fires
    // This is set only after the timer has fired and the coroutine has run to its end, so a test
    // can see the translation finish after its chooser is gone.
    bool m_translationEnded = false;
};

} // namespace

// allLanguageItems is checked statically and the badges on a live modal. An existing "es" takes
// the place of its new entry, so the total stays 21. An existing "translated" adds a 22nd entry.
// "xx" adds nothing, and English stays second.
TEST_F(TranslationModalTest, listsTheOriginalTheExistingTranslationAndEveryOtherLanguage)
{
    struct Case
    {
        const char *name;
        QStringList existing;
        int total;
        std::optional<LanguageItem> second;
    };
    const Case cases[] = {
        {"no translation", {}, 21, LanguageItem{Type::NewTranslation, "en", "English", QString::fromUtf8("🇬🇧")}},
        {"Spanish", {"es"}, 21, LanguageItem{Type::Existing, "es", "Spanish", QString::fromUtf8("🇪🇸")}},
        {"unknown language", {"translated"}, 22, LanguageItem{Type::Existing, "translated", "Translated", QString::fromUtf8("🌐")}},
        {"a code the table does not know", {"xx"}, 21, LanguageItem{Type::NewTranslation, "en", "English", QString::fromUtf8("🇬🇧")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is built without opening a modal. The label passed here becomes the name of the
        // Original entry.
        const QList<LanguageItem> items = TranslationModal::allLanguageItems(c.existing, QStringLiteral("Original Language"));
        ASSERT_EQ(items.size(), c.total);
        // The Original entry is first in every case, carries the code "fa" and has no flag.
        EXPECT_EQ(items.first(), (LanguageItem{Type::Original, "fa", "Original Language", std::nullopt}));
        EXPECT_EQ(items.at(1), *c.second);
        int spanish = 0;
        int persian = 0;
        for (const LanguageItem &item : items) {
            // Adding the comparison counts 1 for each match, so a duplicated "es" would give 2.
            spanish += item.code == QLatin1String("es");
            // Only the NewTranslation type is counted, because the Original entry at index 0 also
            // carries "fa".
            persian += item.code == QLatin1String("fa") && item.type == Type::NewTranslation;
        }
        EXPECT_EQ(spanish, 1); // once, as existing or as new
        EXPECT_EQ(persian, 1); // Persian is offered beside the original
    }
    // The badge is only on the existing entry.
    TranslationModal *modal = open({QStringLiteral("es")});
    for (LanguageItemButton *button : modal->itemButtons())
        EXPECT_EQ(button->badge().isEmpty(), button->item().type != Type::Existing) << button->item().code.toStdString();
    // With "es" existing, index 1 is that existing entry, so it alone carries this badge.
    EXPECT_EQ(modal->itemButtons().at(1)->badge(), QStringLiteral("Generated"));
    modal->close();
}

// Each case opens a fresh chooser with "es" and "translated" already existing, picks one entry and
// presses the button. Original and existing entries close the chooser at once. A new translation
// first shows the chooser busy until the scripted translation ends.
TEST_F(TranslationModalTest, theButtonSaysWhatItWillDoAndDoesIt)
{
    struct Case
    {
        const char *code; // nullptr: the original
        Type type;
        const char *label;
        const char *call;
    };
    const Case cases[] = {
        {nullptr, Type::Original, "Use Original Language", "original"},
        {"es", Type::Existing, "Spanish", "existing es"},
        {"translated", Type::Existing, "Translated", "existing translated"},
        {"fr", Type::NewTranslation, "Translate to French", "translate French fr"},
        {"fa", Type::NewTranslation, "Translate to Persian", "translate Persian fa"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        m_calls.clear();
        // A QPointer lets the test see the modal become null once its deferred deletion runs.
        QPointer<TranslationModal> modal = open({QStringLiteral("es"), QStringLiteral("translated")});
        EXPECT_EQ(modal->actionLabel(), QStringLiteral("Use Original Language")); // the original is chosen at first
        // A null code stands for the Original entry, which is always at index 0.
        const int index = c.code ? indexOf(modal, QString::fromLatin1(c.code), c.type) : 0;
        ASSERT_GE(index, 0);
        QTest::mouseClick(modal->itemButtons().at(index), Qt::LeftButton);
        EXPECT_TRUE(modal->itemButtons().at(index)->isSelected());
        EXPECT_EQ(modal->actionButton()->text(), QString::fromUtf8(c.label));
        QTest::mouseClick(modal->actionButton(), Qt::LeftButton);
        EXPECT_EQ(m_calls, QStringList{QString::fromLatin1(c.call)});
        if (c.type == Type::NewTranslation) {
            // Busy while it runs: a spinner in place of the label, the button disabled.
            EXPECT_FALSE(modal->isClosed());
            EXPECT_TRUE(modal->actionButton()->text().isEmpty());
            EXPECT_FALSE(modal->actionButton()->isEnabled());
            // A click on the disabled button is ignored, so m_calls still holds a single call.
            QTest::mouseClick(modal->actionButton(), Qt::LeftButton);
            EXPECT_EQ(m_calls.size(), 1);
            // With an interval of 0 the timer fires on the next event-loop pass. The spy is
            // created before that pass runs, inside wait(), so the closed signal cannot be missed.
            m_translationDone.start(0);
            QSignalSpy closed(modal.data(), &WindowOverlay::closed);
            ASSERT_TRUE(closed.wait(kPatienceMs));
        }
        EXPECT_TRUE(modal->isClosed());
        // A closed modal is deleted only once deferred deletions are processed. Only then does the
        // QPointer read null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(modal.isNull());
    }
}

// Closing the chooser through its cross while a translation runs deletes only the chooser. The
// sibling widget and the editor stay visible, and the translation still runs to its end.
TEST_F(TranslationModalTest, closingDuringATranslationLeavesEverythingElseOpen)
{
    QPointer<TranslationModal> modal = open({});
    // Another layer opened over the editor meanwhile must not be closed by the chooser.
    QWidget other(&m_editor);
    other.show();
    QTest::mouseClick(modal->itemButtons().at(indexOf(modal, QStringLiteral("de"), Type::NewTranslation)), Qt::LeftButton);
    QTest::mouseClick(modal->actionButton(), Qt::LeftButton);
    // Only the action button is disabled while busy. The close button still works.
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(modal->isClosed());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(modal.isNull());

    // The coroutine is still suspended after its chooser was deleted. This timer resumes it.
    m_translationDone.start(0);
    // The translation ends after its chooser is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_translationEnded; }, kPatienceMs));
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("translate German de")});
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(m_editor.isVisible());
}

// A chooser opened with a translation already running is busy from the start, ignores clicks, and
// still shows the Persian label of the original.
TEST_F(TranslationModalTest, aTranslationAlreadyRunningKeepsTheButtonBusy)
{
    TranslationModal *modal = open({}, true, QStringLiteral("fa"));
    EXPECT_EQ(modal->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(modal->isBusy());
    EXPECT_FALSE(modal->actionButton()->isEnabled());
    QTest::mouseClick(modal->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(modal->actionLabel(), QString::fromUtf8("استفاده از زبان اصلی"));
    modal->close();
}

TEST_F(TranslationModalTest, theButtonSpeaksTheEditorsLanguageInTheProgramsOwnWindow)
{
    // In the program the modal sits on the host's main window, outside the frame that holds the
    // editor's language.
    quillet::test::ProgramWindow program(QStringLiteral("en"));
    QWidget *editor = program.show(new QWidget, QStringLiteral("editor"));
    // Default Actions are passed because the action button is never clicked. The labels must come
    // out in English, the editor's language inside ProgramWindow.
    QPointer<TranslationModal> modal = TranslationModal::open(editor, {QStringLiteral("es")}, false, {});
    EXPECT_EQ(modal->actionButton()->text(), QStringLiteral("Use Original Language"));
    QTest::mouseClick(modal->itemButtons().at(indexOf(modal, QStringLiteral("fr"), Type::NewTranslation)), Qt::LeftButton);
    EXPECT_EQ(modal->actionButton()->text(), QStringLiteral("Translate to French"));
    modal->close();
}

// Every choice of the row shows its whole name, in both languages of the interface, at the
// window's narrowest width: the "Original Language" entry was cut to "Original Langu…". The row
// still scrolls to reach the rest.
TEST_F(TranslationModalTest, everyChoiceOfTheRowShowsItsWholeName)
{
    AppTheme::applyDark(&m_editor);
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        // A translation of unknown language and one of the table's (each with its badge).
        for (const QStringList &existing : {QStringList{QStringLiteral("translated")}, QStringList{QStringLiteral("es")}}) {
            SCOPED_TRACE(language.toStdString() + " with " + existing.join(QLatin1Char(' ')).toStdString());
            QPointer<TranslationModal> modal = open(existing, false, language);
            // The window is shrunk after opening to the narrowest size, and the pending events let
            // the layout settle before widths are measured.
            m_editor.resize(1024, 768);
            QCoreApplication::processEvents();
            const QList<LanguageItemButton *> entries = modal->itemButtons();
            // A "translated" translation adds an entry, while "es" replaces its new entry, as in
            // the first test.
            ASSERT_EQ(entries.size(), existing.first() == QStringLiteral("translated") ? 22 : 21);
            EXPECT_EQ(entries.first()->item().name, lookupAppLocalizations(language).translationOriginalLanguage());
            QStringList names;
            for (LanguageItemButton *entry : entries) {
                names << entry->item().name;
                // Plain and chosen (bold): the entry keeps its width and the name stays whole.
                for (const bool chosen : {false, true}) {
                    // A chosen entry draws its name in the chosen font, which is wider, so both
                    // states are checked. For example, a name 120 pixels wide with a margin of 8
                    // needs a width of at least 136.
                    entry->setSelected(chosen);
                    const std::string what = entry->item().name.toStdString() + (chosen ? " (chosen)" : "");
                    // shownName must equal the full name. Any elision, such as "Original Langu…",
                    // fails here.
                    EXPECT_EQ(entry->shownName().toStdString(), entry->item().name.toStdString()) << what;
                    const qreal advance = QFontMetricsF(LanguageItemButton::nameFont(chosen)).horizontalAdvance(entry->item().name);
                    EXPECT_GE(entry->width(), advance + 2 * LanguageItemButton::kNameMargin) << what;
                }
                // Only the Original entry is left chosen, as when the modal opened, so the next
                // entry is measured from the same starting state.
                entry->setSelected(entry->item().type == Type::Original);
            }
            // Every language of the table is among them.
            for (const CaptionLanguage &table : CaptionLanguages::languages())
                EXPECT_TRUE(names.contains(table.name)) << table.name.toStdString();
            // Even with every name whole, the row must still be wider than its viewport, so it has
            // to scroll.
            EXPECT_GT(modal->languageRow()->horizontalScrollBar()->maximum(), 0) << "the row scrolls";
            EXPECT_LE(modal->languageRow()->width(), 1024);
            modal->close();
            // The modal is deleted before the next pass, so two choosers never sit over the editor
            // at the same time.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Every language of the row within reach: the wheel scrolls it on to its end in whichever way it
// turns, and the keyboard walks it with the arrow keys (mirrored right to left) and chooses with
// Space or Enter, with the row as one Tab stop between the cross and the button.
TEST_F(TranslationModalTest, everyLanguageOfTheRowIsReachedByTheWheelAndTheKeyboard)
{
    AppTheme::applyDark(&m_editor); // the application's keyboard behaviour
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        QPointer<TranslationModal> modal = open({}, false, language);
        // Key clicks go to the focus widget of the active window, so the editor's window must be
        // active first.
        QApplication::setActiveWindow(&m_editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_editor));
        ScrollingRow *row = modal->languageRow();
        QScrollBar *bar = row->horizontalScrollBar();
        const QList<LanguageItemButton *> entries = modal->itemButtons();
        // An entry counts as visible only if its whole rectangle, mapped into viewport
        // coordinates, lies inside the viewport.
        const auto inView = [row](const QWidget *entry) {
            return row->viewport()->rect().contains(QRect(entry->mapTo(row->viewport(), QPoint(0, 0)), entry->size()));
        };
        ASSERT_GT(bar->maximum(), 0) << "the row is wider than the window";
        // At scroll position 0 the last entry starts out of view, so the checks below prove that
        // scrolling happened.
        EXPECT_FALSE(inView(entries.last()));

        struct Wheel
        {
            const char *name;
            QPoint angle;
            Qt::KeyboardModifiers modifiers;
        };
        // Three wheel inputs are tried: a vertical notch, a vertical notch with Shift, and a
        // horizontal notch. Each one alone must carry the row to its end.
        const Wheel wheels[] = {
            {"turned down", {0, -120}, Qt::NoModifier},
            {"turned down with Shift", {0, -120}, Qt::ShiftModifier},
            {"turned sideways", {-120, 0}, Qt::NoModifier},
        };
        for (const Wheel &wheel : wheels) {
            SCOPED_TRACE(wheel.name);
            bar->setValue(0);
            const QPointF at = row->viewport()->rect().center();
            // At most 60 notches are sent, and the loop stops early once the scroll bar is at its
            // maximum. The cap keeps a row that never moves from looping forever.
            for (int turn = 0; turn < 60 && bar->value() < bar->maximum(); ++turn) {
                // An angle of -120 is one standard wheel notch. The pixel delta is empty and the
                // event is not inverted.
                QWheelEvent event(at, row->viewport()->mapToGlobal(at), QPoint(), wheel.angle, Qt::NoButton,
                                  wheel.modifiers, Qt::NoScrollPhase, false);
                // The event is sent straight to the viewport, so it is handled before the loop
                // checks the scroll bar again.
                QCoreApplication::sendEvent(row->viewport(), &event);
            }
            EXPECT_EQ(bar->value(), bar->maximum());
            EXPECT_TRUE(inView(entries.last()));
        }

        bar->setValue(0);
        // Each key goes to whatever widget has focus at that moment, so a press follows the focus
        // as earlier keys move it.
        const auto press = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(m_editor.window()->focusWidget(), Qt::Key(key), modifiers);
        };
        // In Persian the row runs right to left, so Left moves onward and Right moves back.
        const int onward = language == QStringLiteral("fa") ? Qt::Key_Left : Qt::Key_Right;
        const int back = language == QStringLiteral("fa") ? Qt::Key_Right : Qt::Key_Left;
        // Starting on the cross, one Tab must land on the chosen entry, which is the Original at
        // index 0, not on any other entry.
        modal->closeButton()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), entries.at(0)) << "Tab enters the row at the chosen entry";
        press(onward);
        EXPECT_EQ(QApplication::focusWidget(), entries.at(1));
        press(Qt::Key_Space);
        EXPECT_TRUE(entries.at(1)->isSelected());
        press(onward);
        // Return chooses entry 2 here and the keypad Enter chooses the last entry below, so both
        // keys are covered.
        press(Qt::Key_Return);
        EXPECT_TRUE(entries.at(2)->isSelected());
        press(Qt::Key_End);
        EXPECT_EQ(QApplication::focusWidget(), entries.last());
        EXPECT_TRUE(inView(entries.last())) << "the focused entry is scrolled into view";
        press(Qt::Key_Enter);
        EXPECT_TRUE(entries.last()->isSelected());
        EXPECT_EQ(modal->actionLabel(), modal->actionButton()->text());
        press(back);
        EXPECT_EQ(QApplication::focusWidget(), entries.at(entries.size() - 2));
        // A single Tab leaves the row from any entry, which shows the whole row is one Tab stop.
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), modal->actionButton()) << "the row is one stop";
        // Shift+Tab returns into the row. Any entry passes, so the exact entry that takes focus is
        // not pinned.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_TRUE(entries.contains(QApplication::focusWidget()));
        modal->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
