// Rows of the Current Data subview's Standard List moved by the control's
// context menu into the meter formats on the real chain.
#include "ChainCurrentDataFixture.h"

using namespace obdtest;
using namespace obdtest::currentdata;
