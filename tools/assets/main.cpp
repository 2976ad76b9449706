// build/ferndrift-assets OUT_DIR: makes the placeholder asset pack.
// build/ferndrift-assets --icons OUT_DIR NAME: makes the program's icons in the hicolor sizes.
#include <cstdio>
#include <string>

#include "tools/assets/Icon.h"
#include "tools/assets/Pack.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--icons" && argv[2][0] != '\0' &&
        argv[3][0] != '\0') {
        return gen::makeIcons(argv[2], argv[3]);
    }
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(
            stderr,
            "usage: ferndrift-assets OUT_DIR\n       ferndrift-assets --icons OUT_DIR NAME\n");
        return 2;
    }
    return gen::makePack(argv[1]);
}
