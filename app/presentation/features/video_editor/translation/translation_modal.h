#pragma once

#include "core/constants/caption_languages.h"
#include "presentation/shared/window_overlay.h"

#include <QAbstractButton>
#include <QCoroTask>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace quillet {

class LanguageItemButton;
class ScrollingRow;
class SpinnerWidget;

// One entry of the language chooser.
struct LanguageItem
{
    enum class Type { Original, Existing, NewTranslation };
    Type type = Type::Original;
    QString code;
    QString name;
    std::optional<QString> flag; // none for the original

    friend bool operator==(const LanguageItem &, const LanguageItem &) = default;
};

// The full-window chooser of the shown caption language: the original, the translation the
// project has, and every other language the service translates into. Choosing the original or
// the existing translation only switches; choosing a new language asks for a translation and
// the chooser closes itself when that has ended (if it is still open).
class TranslationModal : public WindowOverlay
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> onSelectOriginal;
        std::function<void(const QString &code)> onSelectExisting;
        // English name and code of the language to translate into.
        std::function<QCoro::Task<void>(QString name, QString code)> onTranslate;
    };

    static TranslationModal *open(QWidget *host, QStringList existingTranslations, bool isTranslating, Actions actions);

    // The entries in the order the chooser shows them; originalName is the original's label.
    static QList<LanguageItem> allLanguageItems(const QStringList &existingTranslations, const QString &originalName);
    // The table's language of a code; "translated" is a translation of unknown language.
    static std::optional<CaptionLanguage> languageByCode(const QString &code);

    QList<LanguageItem> items() const { return m_items; }
    void selectItem(int index);
    bool isSelected(const LanguageItem &item) const;
    QString actionLabel() const;
    bool isBusy() const;

    QPushButton *actionButton() const { return m_action; }
    QPushButton *closeButton() const { return m_close; }
    QList<LanguageItemButton *> itemButtons() const { return m_itemButtons; }
    ScrollingRow *languageRow() const { return m_row; }

protected:
    void placePanel() override;
    void paintEvent(QPaintEvent *event) override;

private:
    TranslationModal(QWidget *host, QStringList existingTranslations, bool isTranslating, Actions actions);
    QCoro::Task<void> submit();
    void refresh();

    // The editor's language: the modal itself sits on the top-level window, outside the editor's frame.
    QString m_languageCode;
    QStringList m_existing;
    bool m_isTranslating;
    Actions m_actions;
    QList<LanguageItem> m_items;
    bool m_isOriginalSelected = true;
    std::optional<QString> m_selectedLanguageCode;
    bool m_isSubmitting = false;

    QPushButton *m_close;
    ScrollingRow *m_row;
    QList<LanguageItemButton *> m_itemButtons;
    QPushButton *m_action;
    SpinnerWidget *m_spinner;
};

// One entry's mark and name; custom-drawn so that the selected state, the globe and the badge
// look alike in every language.
class LanguageItemButton : public QAbstractButton
{
    Q_OBJECT
public:
    LanguageItemButton(LanguageItem item, QString badge, QWidget *parent = nullptr);

    const LanguageItem &item() const { return m_item; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString badge() const { return m_badge; }

    // The entry is as wide as its name, and the row scrolls: the name as drawn is the whole name.
    QSize sizeHint() const override;
    QString shownName() const;
    static QFont nameFont(bool selected);

    static constexpr int kMarkSize = 70;
    static constexpr int kWidth = 96; // the narrowest entry
    static constexpr int kNameMargin = 4; // on each side of the name

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LanguageItem m_item;
    QString m_badge;
    bool m_selected = false;
};

} // namespace quillet
