// Never compiled: a header that includes a widget through the header beside it.
#pragma once

#include "widget_holder.h"
