/*
 * Prints programBuildMoment() and middle()'s value, 2, on one line.
 */
#include <cstdio>

#include "build_moment.h"

int middle();

int main() {
    std::printf("%lld %d\n", static_cast<long long>(programBuildMoment()), middle());
    return 0;
}
