// Resource, command and string ids of one area of the program; included by
// resource.h.
#pragma once

// The Corvel database classes' failures.
#define IDS_CORVEL_CONNECTION_LOST 62841
#define IDS_CORVEL_CONNECTION_ERROR 62842
