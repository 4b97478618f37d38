// Prints every value of the generated arrays, one array a line: "name: 0x06 0xDB ...".
#include <stdio.h>

#include "glyph_data.h"

static void dump(const char* name, const uint8_t* values, size_t count) {
    printf("%s:", name);
    for (size_t k = 0; k < count; ++k) {
        printf(" 0x%02X", values[k]);
    }
    printf("\n");
}

int main(void) {
    dump("digits", digits, sizeof digits);
    dump("heart", &heart[0][0], sizeof heart);
    dump("arrow", arrow, sizeof arrow);
    dump("strip", &strip[0][0], sizeof strip);
    return 0;
}
