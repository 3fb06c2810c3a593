// Everything of the COM layer in one include.
#pragma once

#include "kvcom/Bstr.h"
#include "kvcom/ClassFactory.h"
#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Module.h"
#include "kvcom/Registrar.h"
#include "kvcom/RegistryScript.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/Variant.h"
