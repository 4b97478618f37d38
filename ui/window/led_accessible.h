#pragma once

// The sink of the announcements (setLedAccessibilityEventSink) is the board's.
#include "led_element_accessible.h"

class Main;

// Screen-reader access to the LED displays. Each display view's accessible interface has one
// child per element: a check box named after the element ("segment a", "decimal point",
// "row 1, column 1"), checked while the element is lit, with a Toggle action that presses it.
// Changes of the lit state and moves of the focus mark are sent to assistive technology. The
// window itself is presented as a frame.
//
// Installs the interface factory and replaces any interface of `window` or
// its display views that was made before the factory could serve it (while the widgets were
// still being built). Call at the end of the window's construction.
void installLedAccessibility(Main& window);
