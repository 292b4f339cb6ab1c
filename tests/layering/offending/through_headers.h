// Never compiled: includes that bring in what a rule forbids through the headers of
// ../offending_headers, the only include folder of the self-checks. Each rule must name what comes
// in once, with the headers it comes through, however many ways it comes in.
#pragma once

#include "by_way/upper_layers.h"          // a screen, the store and the host, through a header
#include <by_way/widget_door.h>           // a widget, through two headers (the second found beside the first)
#include "by_way/upper_layers.h"          // none: what it brings in is named once
