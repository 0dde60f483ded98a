// tovalin-structure-reader FILE: prints the spin multiplicity Open Babel reports for
// the structure file as one decimal line. The window runs it once per structure
// click and stops it when it takes too long, so a file Open Babel hangs or crashes
// on costs the window nothing but the wait.

#include "open_babel_multiplicity.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovalin-structure-reader FILE\n");
        return 2;
    }
    std::printf("%d\n", openBabelMultiplicity(argv[1]));
    if (std::fflush(stdout) != 0)
        return 1;
    // The answer is out: end at once. What Open Babel keeps (its plugin tables, and
    // the bond arrays its bond perception loses on every read) goes with the process.
    std::_Exit(0);
}
