// Resource, command and string ids of one area of the program; included by
// resource.h.
#pragma once
