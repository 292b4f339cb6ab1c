/*
 * Drives the caption edit bottom sheet through a real window: it opens the sheet for one caption,
 * reads its per-word fields, types into them, and presses its buttons or Escape. Each test builds
 * an EditSheet. That fixture opens the sheet for caption index 4 and appends every (index, text)
 * pair the apply callback receives to saved. A test can then check both what the fields show and
 * what Apply hands back, if anything. The tests cover how caption text is split into fields and
 * joined again on Apply, that Close and Escape report nothing, and where the focus and caret
 * start.
 */
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/sheets/caption_edit_bottom_sheet.h"
#include "presentation/shared/modal_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// One call of the apply callback: the caption index it named and the joined text it handed over.
struct Saved
{
    int index;
    QString text;
};

// The sheet opened over a window for one caption, recording what Apply hands over.
struct EditSheet
{
    QWidget window;
    CaptionEditBottomSheet *sheet = nullptr;
    ModalSheet *modal = nullptr;
    QList<Saved> saved;

    // The apply lambda captures this, so an EditSheet must stay where it was built; the tests only
    // ever construct it in place. The caption is given index 4, which the Apply test expects back
    // unchanged.
    EditSheet(const QString &text, int wordsPerSegment, const QString &language = QStringLiteral("en"))
    {
        // The window is shown at a fixed size before the sheet opens, so the modal has a visible,
        // laid-out parent and focus can go into the sheet.
        window.resize(1000, 800);
        window.show();
        modal = CaptionEditBottomSheet::open(&window, lookupAppLocalizations(language), CaptionSegment(text, 1, 2), 4,
                                             wordsPerSegment, [this](int i, const QString &t) { saved << Saved{i, t}; });
        // open returns the modal rather than the sheet, so the sheet is found among the window's
        // children; both are kept, for the fields and for the closed state.
        sheet = window.findChild<CaptionEditBottomSheet *>();
    }
    // Texts of the word fields in the sheet's order, so a whole expected list can be compared at
    // once.
    QStringList fieldTexts() const
    {
        QStringList texts;
        for (QLineEdit *field : sheet->wordFields())
            texts << field->text();
        return texts;
    }
};

} // namespace

TEST(CaptionEditSheet, OneFieldPerWordPaddedToTheWordsPerSegment)
{
    const struct
    {
        const char *text;
        int wordsPerSegment;
        QStringList fields;
    } cases[] = {
        {"سلام دنیا", 3, {"سلام", "دنیا", ""}},
        {"a b c d e", 3, {"a", "b", "c", "d", "e"}},
        {"  a   b\t\tc ", 1, {"a", "b", "c"}},
        {"", 2, {"", ""}},
    };
    // Persian words get one field each, and one empty field pads them to three. Five words with
    // three per segment give five fields, with none dropped. Runs of spaces and tabs never make
    // empty fields, and an empty caption gives only padding.
    for (const auto &c : cases) {
        EditSheet edit(QString::fromUtf8(c.text), c.wordsPerSegment);
        ASSERT_NE(edit.sheet, nullptr);
        EXPECT_EQ(edit.fieldTexts(), c.fields) << c.text;
        const QList<QLineEdit *> &fields = edit.sheet->wordFields();
        // Placeholders count from 1, so field i reads "word #i+1".
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_EQ(fields[i]->placeholderText(), QStringLiteral("word #%1").arg(i + 1));
    }
    // Opened with the fa localization, the sheet is still expected to show these English title and
    // placeholder texts, and a panel no taller than 560.
    EditSheet persian(QStringLiteral("a"), 1, QStringLiteral("fa"));
    EXPECT_EQ(persian.sheet->findChild<QLabel *>(QStringLiteral("captionEditTitle"))->text(), QStringLiteral("Edit Caption"));
    EXPECT_EQ(persian.sheet->wordFields()[0]->placeholderText(), QStringLiteral("word #1"));
    EXPECT_LE(persian.modal->panel()->height(), 560);
}

TEST(CaptionEditSheet, ApplyJoinsTheTrimmedNonEmptyFieldsForItsCaption)
{
    const struct
    {
        const char *text;
        int wordsPerSegment;
        QList<std::pair<int, const char *>> typed; // field, new text
        const char *saved;
    } cases[] = {
        {"one two", 3, {}, "one two"},
        {"one  two   three", 3, {}, "one two three"},
        {"one two", 3, {{0, "  un  deux "}, {2, "trois"}}, "un  deux two trois"},
        {"one two", 3, {{0, ""}, {1, "   "}}, ""},
        {"one two three", 3, {{1, ""}}, "one three"},
    };
    // Untouched fields rejoin with single spaces even when the caption had runs of them. A field's
    // ends are trimmed but its inner spaces survive, so "  un  deux " becomes "un  deux". Fields
    // left empty or blank are dropped, so clearing both words saves an empty string.
    for (const auto &c : cases) {
        EditSheet edit(QString::fromLatin1(c.text), c.wordsPerSegment);
        for (const auto &[field, text] : c.typed) {
            // Each typed entry replaces the field's whole text (select all, delete, then type), so
            // an empty entry just clears the field.
            QLineEdit *line = edit.sheet->wordFields()[field];
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Delete);
            QTest::keyClicks(line, QString::fromLatin1(text));
        }
        edit.sheet->findChild<QPushButton *>(QStringLiteral("captionEditApply"))->click();
        ASSERT_EQ(edit.saved.size(), 1) << c.text;
        // The callback gets the index given at open, whatever was typed.
        EXPECT_EQ(edit.saved[0].index, 4);
        EXPECT_EQ(edit.saved[0].text, QString::fromLatin1(c.saved)) << c.text;
        EXPECT_TRUE(edit.modal->isClosed());
    }
    // And the edit's own split makes timed words of what was typed in one field.
    EXPECT_EQ(CaptionSegment("one two", 1, 2).withEditedText(QStringLiteral("un  deux two")).words().size(), 3);
}

TEST(CaptionEditSheet, ClosingOrDismissingAfterTypingChangesNothing)
{
    // Both ways out, the Close button and Escape on the modal, are tried after a third word is
    // typed; either must close the sheet without calling apply.
    for (const bool dismiss : {false, true}) {
        EditSheet edit(QStringLiteral("one two"), 3);
        QTest::keyClicks(edit.sheet->wordFields()[2], QStringLiteral("three"));
        if (dismiss)
            QTest::keyClick(edit.modal, Qt::Key_Escape);
        else
            edit.sheet->findChild<QPushButton *>(QStringLiteral("captionEditClose"))->click();
        EXPECT_TRUE(edit.modal->isClosed());
        EXPECT_TRUE(edit.saved.isEmpty());
    }
}

TEST(CaptionEditSheet, OpensWithTheFirstFieldFocusedAndTheCaretAtItsEnd)
{
    const struct
    {
        const char *text;
        const char *language;
        const char *saved; // after "s" is typed into whatever has the focus
    } cases[] = {
        {"one two", "en", "ones two"},
        {"سلام دنیا", "fa", "سلامs دنیا"},
        {"", "en", "s"},
    };
    for (const auto &c : cases) {
        EditSheet edit(QString::fromUtf8(c.text), 3, QString::fromLatin1(c.language));
        // The first field must hold the focus, with its caret after the last character and nothing
        // selected, so a typed key appends rather than replaces. In Persian the caret at the
        // logical end also appends, giving the Persian word followed by "s".
        QLineEdit *first = edit.sheet->wordFields().first();
        EXPECT_EQ(edit.window.focusWidget(), first) << c.text;
        EXPECT_EQ(first->cursorPosition(), first->text().size()) << c.text;
        EXPECT_FALSE(first->hasSelectedText()) << c.text;

        // If nothing has focus, the key goes to the window instead, so the empty-caption case
        // still reaches the saved-text check.
        QWidget *focus = edit.window.focusWidget();
        QTest::keyClicks(focus ? focus : &edit.window, QStringLiteral("s"));
        edit.sheet->findChild<QPushButton *>(QStringLiteral("captionEditApply"))->click();
        ASSERT_EQ(edit.saved.size(), 1) << c.text;
        EXPECT_EQ(edit.saved[0].text.toStdString(), c.saved);
    }
}
