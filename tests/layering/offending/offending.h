// Never compiled: each layering rule, run on this folder, must name exactly the includes that its
// self-check lists, in this order. "none" marks an include that no rule may catch.
#pragma once

#include <QLabel>                         // a widget
#include <QtWidgets/QScrollArea>          // a widget, by its module path
#include <qaction.h>                      // none: also a header of the GUI module
#include <QString>                        // none
#include "presentation/features/app_store_login/app_store_login_page.h" // a screen
#include "l10n/app_localizations.h"       // the screens' texts
#include "data/repositories/auth_repository.h" // the data layer
#include "domain/repositories/project_repository.h" // the domain
#include "store/box.h"                    // the store
#include "../../app/data/datasources/store_model.h" // the store binding, by a relative path
#include "data/datasources/database_service.h" // the database service
#include "core/services/credential_store.h" // core, under every layer of App
#include "host/plugins/register_plugins.h" // the host
#include "platform/preferences.h"         // none: the host's interfaces lie under every layer
#include "representation/metadata/store.h" // none: a forbidden name starts a path segment
