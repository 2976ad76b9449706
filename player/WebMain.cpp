// Entry point of the page (the web build): the command line comes from the page's address.
#include "player/WebShell.h"

int main(int argc, char** argv) {
    return player::runPage(argc, argv);
}
