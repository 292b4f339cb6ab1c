#pragma once

#include <QWidget>

class QPushButton;

namespace quillet {

class AppLocalizations;

// Where a user without a stored sign-in lands: a picture, a greeting and one button that
// replaces this screen with the phone sign-in.
class WelcomePage : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomePage(const AppLocalizations &texts, QWidget *parent = nullptr);

    QPushButton *startButton() const { return m_start; }

private:
    void goToLogin();

    QPushButton *m_start;
    bool m_leaving = false; // replaced once, however often the button is clicked
};

} // namespace quillet
