// Ids of DnvComm.dll's data resources (the resource script reads this file).
#pragma once

// The flash-monitor image of each device kind: raw bytes, loaded as they stand.
#define IDR_FLASHMON_FENNICK 201
#define IDR_FLASHMON_GAS_ANALYZER 202
