#pragma once

#include <QPushButton>

namespace quillet {

// The cross that closes a sheet, dialog or page, in one of the looks the screens use.
class CloseButton : public QPushButton
{
    Q_OBJECT

public:
    enum class Look {
        Disc,      // 32 px disc with a faint fill, in sheet title rows
        Quiet,     // a muted cross at text size, beside dialog titles
        Large,     // 44 px bare cross on a full-window page
        LargeDisc, // 40 px disc with a brighter fill, over a page's corner
    };

    CloseButton(Look look, const QString &objectName, QWidget *parent = nullptr);

    Look look() const { return m_look; }

private:
    Look m_look;
};

} // namespace quillet
