// The language chooser: its entries, its button and how it closes.
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/translation/translation_modal.h"
#include "support/await_task.h"
#include "support/program_window.h"

#include <QCoroSignal>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

using Type = LanguageItem::Type;

class TranslationModalTest : public ::testing::Test
{
protected:
    TranslationModal *open(QStringList existing, bool isTranslating = false, const QString &language = QStringLiteral("en"))
    {
        AppLocalizations::setFrameLanguage(&m_editor, language);
        m_editor.resize(1280, 800);
        m_editor.show();
        TranslationModal::Actions actions;
        actions.onSelectOriginal = [this] { m_calls << QStringLiteral("original"); };
        actions.onSelectExisting = [this](const QString &code) { m_calls << QStringLiteral("existing ") + code; };
        actions.onTranslate = [this](QString name, QString code) -> QCoro::Task<void> {
            m_calls << QStringLiteral("translate %1 %2").arg(name, code);
            co_await qCoro(&this->m_translationDone, &QTimer::timeout);
        };
        return TranslationModal::open(&m_editor, std::move(existing), isTranslating, std::move(actions));
    }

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
};

} // namespace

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
        const QList<LanguageItem> items = TranslationModal::allLanguageItems(c.existing, QStringLiteral("Original Language"));
        ASSERT_EQ(items.size(), c.total);
        EXPECT_EQ(items.first(), (LanguageItem{Type::Original, "fa", "Original Language", std::nullopt}));
        EXPECT_EQ(items.at(1), *c.second);
        int spanish = 0;
        int persian = 0;
        for (const LanguageItem &item : items) {
            spanish += item.code == QLatin1String("es");
            persian += item.code == QLatin1String("fa") && item.type == Type::NewTranslation;
        }
        EXPECT_EQ(spanish, 1); // once, as existing or as new
        EXPECT_EQ(persian, 1); // Persian is offered beside the original
    }
    // The badge is only on the existing entry.
    TranslationModal *modal = open({QStringLiteral("es")});
    for (LanguageItemButton *button : modal->itemButtons())
        EXPECT_EQ(button->badge().isEmpty(), button->item().type != Type::Existing) << button->item().code.toStdString();
    EXPECT_EQ(modal->itemButtons().at(1)->badge(), QStringLiteral("Generated"));
    modal->close();
}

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
        QPointer<TranslationModal> modal = open({QStringLiteral("es"), QStringLiteral("translated")});
        EXPECT_EQ(modal->actionLabel(), QStringLiteral("Use Original Language")); // the original is chosen at first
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
            QTest::mouseClick(modal->actionButton(), Qt::LeftButton);
            EXPECT_EQ(m_calls.size(), 1);
            m_translationDone.start(0);
            QSignalSpy closed(modal.data(), &WindowOverlay::closed);
            ASSERT_TRUE(closed.wait(2000));
        }
        EXPECT_TRUE(modal->isClosed());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(modal.isNull());
    }
}

TEST_F(TranslationModalTest, closingDuringATranslationLeavesEverythingElseOpen)
{
    QPointer<TranslationModal> modal = open({});
    // Another layer opened over the editor meanwhile must not be closed by the chooser.
    QWidget other(&m_editor);
    other.show();
    QTest::mouseClick(modal->itemButtons().at(indexOf(modal, QStringLiteral("de"), Type::NewTranslation)), Qt::LeftButton);
    QTest::mouseClick(modal->actionButton(), Qt::LeftButton);
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(modal->isClosed());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(modal.isNull());

    m_translationDone.start(0);
    QTest::qWait(20); // the translation ends after its chooser is gone
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("translate German de")});
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(m_editor.isVisible());
}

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
    QPointer<TranslationModal> modal = TranslationModal::open(editor, {QStringLiteral("es")}, false, {});
    EXPECT_EQ(modal->actionButton()->text(), QStringLiteral("Use Original Language"));
    QTest::mouseClick(modal->itemButtons().at(indexOf(modal, QStringLiteral("fr"), Type::NewTranslation)), Qt::LeftButton);
    EXPECT_EQ(modal->actionButton()->text(), QStringLiteral("Translate to French"));
    modal->close();
}
