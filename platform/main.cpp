// Entry point of build/ferndrift (the shells are being built).
#include <cstdio>

int main() {
    std::fprintf(stderr, "ferndrift: not built yet\n");
    return 2;
}
