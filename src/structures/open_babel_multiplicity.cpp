#include "open_babel_multiplicity.h"

#include <openbabel/mol.h>
#include <openbabel/obconversion.h>

int openBabelMultiplicity(const std::string &fileName)
{
    OpenBabel::OBConversion conv;
    OpenBabel::OBMol mol;
    // Only the input side matters: nothing is ever written.
    conv.SetInAndOutFormats("xyz", "mol");
    conv.ReadFile(&mol, fileName);
    return static_cast<int>(mol.GetTotalSpinMultiplicity());
}
