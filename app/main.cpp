#include "platform/app_entry.h"

#include <QLayout>
#include <QWidget>

// App's entry point, called by the host once its plug-ins are registered.
extern "C" Q_DECL_EXPORT int quillet_app_main(QWidget *engineView)
{
    if (!engineView)
        return 2;
    auto *rootView = new QWidget(engineView);
    rootView->setObjectName(QStringLiteral("rootView"));
    if (engineView->layout())
        engineView->layout()->addWidget(rootView);
    return 0;
}
