#pragma once

#include "platform/file_dialogs.h"

#include <QTimer>

#include <deque>
#include <vector>

namespace quillet::test {

// The one stand-in allowed for a person: a file dialog that answers from a script, later on
// the event loop as the real one does, and remembers what it was asked.
class ScriptedFileDialogs : public platform::FileDialogs
{
public:
    struct Call
    {
        QString title;
        QString suggestedName;
        QStringList extensions;
    };

    void answerWith(std::optional<QString> path) { m_answers.push_back(std::move(path)); }

    void openFile(const QString &title, const QStringList &extensions, Answer answer) override
    {
        reply({title, {}, extensions}, std::move(answer));
    }
    void saveFile(const QString &title, const QString &suggestedName, const QStringList &extensions,
                  Answer answer) override
    {
        reply({title, suggestedName, extensions}, std::move(answer));
    }

    std::vector<Call> calls;

private:
    void reply(Call call, Answer answer)
    {
        calls.push_back(std::move(call));
        std::optional<QString> path;
        if (!m_answers.empty()) {
            path = m_answers.front();
            m_answers.pop_front();
        }
        QTimer::singleShot(0, [answer = std::move(answer), path] { answer(path); });
    }

    std::deque<std::optional<QString>> m_answers;
};

} // namespace quillet::test
