// Adds 1 to base(), giving the 2 that main() prints.
int base();

int middle() {
    return base() + 1;
}
