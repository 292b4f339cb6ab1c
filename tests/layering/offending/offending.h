// Never compiled: the layering rules must find the includes marked "caught" here, and only those.
#pragma once

#include <QLabel>                         // caught: a widget
#include <QtWidgets/QScrollArea>          // caught: a widget, by its module path
#include <qaction.h>                      // not caught: also a header of the GUI module
#include <QString>                        // not caught
#include "store/box.h"                    // caught: the store binding
#include "../../app/store_model.h"        // caught: the store binding
#include "core/services/database_service.h" // caught: the database service
#include "presentation/features/app_store_login/app_store_login_page.h" // not caught
#include "core/services/credential_store.h" // not caught
