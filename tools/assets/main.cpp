// build/ferndrift-assets OUT_DIR: makes the placeholder asset pack.
#include <cstdio>
#include <string>

#include "tools/assets/Pack.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: ferndrift-assets OUT_DIR\n");
        return 2;
    }
    return gen::makePack(argv[1]);
}
