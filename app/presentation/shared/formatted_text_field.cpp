#include "presentation/shared/formatted_text_field.h"

namespace quillet {

FormattedTextField::Formatter FormattedTextField::textFormatter(TextRule rule)
{
    return [rule = std::move(rule)](const QString &oldText, const EditingValue &edited) {
        const QString text = rule(oldText, edited.text);
        const int fromEnd = int(edited.text.size()) - edited.caret;
        return EditingValue{text, qBound(0, int(text.size()) - fromEnd, int(text.size()))};
    };
}

FormattedTextField::Formatter FormattedTextField::digitsOnly()
{
    return textFormatter([](const QString &, const QString &newText) {
        QString digits;
        for (const QChar c : newText) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        }
        return digits;
    });
}

FormattedTextField::Formatter FormattedTextField::lengthLimit(int maxLength)
{
    return textFormatter([maxLength](const QString &oldText, const QString &newText) {
        if (newText.size() <= maxLength)
            return newText;
        // A keystroke into a full field is refused; any other edit that is too long (a paste,
        // text set by the program) keeps its first maxLength characters.
        return oldText.size() == maxLength ? oldText : newText.left(maxLength);
    });
}

FormattedTextField::FormattedTextField(QWidget *parent)
    : QLineEdit(parent)
{
    // Tracks the text actually held: when a formatter resets the text while the line edit is still
    // reporting the user's edit, the edit's own textChanged arrives late with the stale text.
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QString now = text();
        if (now != m_currentText) {
            m_textBeforeChange = m_currentText;
            m_currentText = now;
        }
    });
    // textEdited fires for the user's edits only; setText() emits textChanged alone.
    connect(this, &QLineEdit::textEdited, this, &FormattedTextField::applyFormatters);
}

void FormattedTextField::setAutofillHint(const QString &hint)
{
    setAccessibleDescription(hint);
}

void FormattedTextField::applyFormatters(const QString &edited)
{
    // Whichever of the two signals came first, this recovers the text before the edit.
    const QString before = m_currentText == edited ? m_textBeforeChange : m_currentText;
    EditingValue value{edited, cursorPosition()};
    for (const Formatter &formatter : m_formatters)
        value = formatter(before, value);
    if (value.text != edited) {
        setText(value.text);
        setCursorPosition(qBound(0, value.caret, int(value.text.size())));
    }
    emit userEdited(value.text);
}

} // namespace quillet
