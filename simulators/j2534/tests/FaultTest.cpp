#include "PassThruApi.h"
