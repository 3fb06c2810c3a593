#include "../core/Bytes.h"
#include <gtest/gtest.h>
