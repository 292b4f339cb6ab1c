// Never compiled: a header that includes a widget, and the header that includes it back.
#pragma once

#include <QPushButton>
#include "widget_door.h"
#include "upper_layers.h"
