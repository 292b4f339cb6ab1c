#pragma once

#include <QLineEdit>

#include <functional>
#include <vector>

namespace quillet {

// A line edit whose input formatters run, in order, on every edit the user makes. Text set by
// the program (setText) is taken as it is, as the formatters guard typing, not the model.
class FormattedTextField : public QLineEdit
{
    Q_OBJECT
public:
    // The text being edited and the caret in it.
    struct EditingValue
    {
        QString text;
        int caret = 0;
    };
    // Given the text before the edit and the edited value, returns the value to keep.
    using Formatter = std::function<EditingValue(const QString &oldText, const EditingValue &edited)>;
    // A formatter that rewrites only the text; the caret keeps its distance from the text's end.
    using TextRule = std::function<QString(const QString &oldText, const QString &newText)>;
    static Formatter textFormatter(TextRule rule);

    static Formatter digitsOnly();
    static Formatter lengthLimit(int maxLength);

    explicit FormattedTextField(QWidget *parent = nullptr);

    void setFormatters(std::vector<Formatter> formatters) { m_formatters = std::move(formatters); }

    // A hint for the desktop's autofill ("oneTimeCode", "email", "password", "newPassword"); kept
    // for the field's accessibility description, as Linux desktops offer no autofill.
    void setAutofillHint(const QString &hint);

signals:
    // The user changed the text; carries the formatted text.
    void userEdited(const QString &text);

private:
    void applyFormatters(const QString &edited);

    std::vector<Formatter> m_formatters;
    QString m_currentText;
    QString m_textBeforeChange;
};

} // namespace quillet
