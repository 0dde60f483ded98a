// Fuzz target for reading a structure file: the bytes are written to one file
// (the same path for the whole process) and read as the structure reader program
// does for a structure click, through openBabelMultiplicity(), then passed to
// shellType() as the window does with the number the reader prints.

#include "structures/open_babel_multiplicity.h"
#include "structures/shell_type.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string structurePath;

void removeStructureFile()
{
    if (!structurePath.empty())
        std::remove(structurePath.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *tmp = std::getenv("TMPDIR");
    structurePath = std::string(tmp && *tmp ? tmp : "/tmp") + "/tovalin-fuzz-" +
                    std::to_string(getpid()) + ".xyz";
    std::atexit(removeStructureFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(structurePath.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    if (std::fclose(file) != 0)
        std::abort();

    const int multiplicity = openBabelMultiplicity(structurePath);
    // Open Babel is not instrumented, so libFuzzer sees none of its branches; a
    // branch per reported multiplicity at least tells it apart inputs that end
    // differently.
    static volatile int outcome;
    switch (multiplicity) {
    case 0:
        outcome = 0;
        break;
    case 1:
        outcome = 1;
        break;
    case 2:
        outcome = 2;
        break;
    case 3:
        outcome = 3;
        break;
    case 4:
        outcome = 4;
        break;
    case 5:
        outcome = 5;
        break;
    default:
        outcome = multiplicity < 0 ? -1 : 6;
        break;
    }
    const ShellType type = shellType(multiplicity);
    // Whatever Open Babel reports, the window gets one of its two labels with the
    // matching counts.
    if (multiplicity == 1) {
        if (type.label != closedShellLabel || type.counts != evenUnpairedCounts())
            __builtin_trap();
    } else if (type.label != openShellLabel || type.counts != oddUnpairedCounts()) {
        __builtin_trap();
    }
    return 0;
}
