// Never compiled: a header, of any layer, that includes a screen, the store and the host.
#pragma once

#include "presentation/features/app_store_login/app_store_login_page.h"
#include "store/box.h"
#include "host/plugins/register_plugins.h"
