// The generated arrays with what they need: the fixed-width types, and PROGMEM, which puts them
// in flash on AVR and means nothing elsewhere.
#pragma once

#include <stdint.h>

#ifdef __AVR__
#include <avr/pgmspace.h>
#else
#define PROGMEM
#endif

#include "glyphs.h"
