#pragma once

#include "platform/file_dialogs.h"

#include <functional>
#include <memory>
#include <utility>

namespace quillet::test {

// The program's own file dialogs, with the dialog the program asks for held back until the
// driver lets it through: a picture of the screen taken meanwhile has no dialog over it.
class HeldFileDialogs : public platform::FileDialogs
{
public:
    explicit HeldFileDialogs(std::shared_ptr<platform::FileDialogs> own) : m_own(std::move(own)) {}

    void openFile(const QString &title, const QStringList &extensions, Answer answer) override
    {
        m_held = [own = m_own, title, extensions, answer = std::move(answer)] { own->openFile(title, extensions, answer); };
    }
    void saveFile(const QString &title, const QString &suggestedName, const QStringList &extensions,
                  Answer answer) override
    {
        m_held = [own = m_own, title, suggestedName, extensions, answer = std::move(answer)] {
            own->saveFile(title, suggestedName, extensions, answer);
        };
    }

    bool asked() const { return bool(m_held); }
    void letThrough() { std::exchange(m_held, {})(); }

private:
    std::shared_ptr<platform::FileDialogs> m_own;
    std::function<void()> m_held;
};

} // namespace quillet::test
