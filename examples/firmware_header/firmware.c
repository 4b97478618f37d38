// Shows the clock digits one after the other on port D (segments a-g and the point on PD0-PD7)
// and reads the other glyphs from flash, as a sketch of how firmware uses the arrays.
#include <avr/io.h>
#include <util/delay.h>

#include "glyph_data.h"

static uint8_t checksum(const uint8_t* values, uint8_t count) {
    uint8_t sum = 0;
    for (uint8_t k = 0; k < count; ++k) {
        sum ^= pgm_read_byte(&values[k]);
    }
    return sum;
}

int main(void) {
    DDRD = 0xFF;
    DDRB = 0xFF;
    PORTB = checksum(&heart[0][0], sizeof heart) ^ checksum(arrow, sizeof arrow) ^
            checksum(&strip[0][0], sizeof strip);
    for (;;) {
        for (uint8_t digit = 0; digit < sizeof digits; ++digit) {
            PORTD = pgm_read_byte(&digits[digit]);
            _delay_ms(2);
        }
    }
}
