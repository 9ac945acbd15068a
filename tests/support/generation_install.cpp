// The tests of everything above the generation library run with it
// installed, as the program does at its start.

#include "generate/hegenerate.h"

namespace
{
const bool s_installed = [] {
    heInstallGeneration();
    return true;
}();
} // namespace
