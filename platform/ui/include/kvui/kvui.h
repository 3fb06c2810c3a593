// The window layer: everything a program written for the familiar
// application framework includes.
#pragma once

#include "kvui/AfxBase.h"
#include "kvui/FrameworkIds.h"
#include "kvui/CObject.h"
#include "kvui/CString.h"
#include "kvui/CArray.h"
#include "kvui/CList.h"
#include "kvui/CMap.h"
#include "kvui/CException.h"
#include "kvui/COleDateTime.h"
#include "kvui/CTime.h"
#include "kvui/CFile.h"
