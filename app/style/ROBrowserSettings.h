// Free functions of the repair-order viewer's settings.
#pragma once

#include "kvui/kvui.h"

// The default row names of the symptoms section: "Symptom 1" ... "Symptom 6".
BOOL GetDefaultSymptomFields(CStringArray& names);
