// The integration's classes live in their own files; this unit keeps the
// header compiling on its own.
#include "ShopMgmt.h"
