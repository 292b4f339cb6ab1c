#pragma once

#include "presentation/shared/line_icons.h"
#include "presentation/theme/app_theme.h"

#include <QWidget>

class QVBoxLayout;

namespace quillet {

// A notice of the processing screen (the framed ones of its form, the offline banner): an icon at
// the top of its start side and texts stacked beside it, in the order they are added.
class NoticeBox : public QWidget
{
    Q_OBJECT
public:
    NoticeBox(const QString &objectName, const AppTheme::BoxLook &look, LineIcons::Kind icon,
              AppTheme::Color iconColour, QWidget *parent = nullptr);

    void addText(QWidget *text);

private:
    QVBoxLayout *m_texts;
};

} // namespace quillet
