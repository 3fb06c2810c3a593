#pragma once
// The SAE J2534-1 types and constants the server uses.
#if __has_include("j2534/J2534.h")
#include "j2534/J2534.h"
#else
#include <windows.h>
// Interim copy of the few J2534-1 definitions needed until the shared header
// is available in interfaces/j2534.
#define PASSTHRU_MSG_DATA_SIZE 4128
typedef struct {
    unsigned long ProtocolID;
    unsigned long RxStatus;
    unsigned long TxFlags;
    unsigned long Timestamp;
    unsigned long DataSize;
    unsigned long ExtraDataIndex;
    unsigned char Data[PASSTHRU_MSG_DATA_SIZE];
} PASSTHRU_MSG;
typedef struct {
    unsigned long Parameter;
    unsigned long Value;
} SCONFIG;
typedef struct {
    unsigned long NumOfParams;
    SCONFIG* ConfigPtr;
} SCONFIG_LIST;
typedef struct {
    unsigned long NumOfBytes;
    unsigned char* BytePtr;
} SBYTE_ARRAY;
#define J1850VPW 1
#define J1850PWM 2
#define ISO9141 3
#define ISO14230 4
#define CAN 5
#define ISO15765 6
#define PASS_FILTER 1
#define FLOW_CONTROL_FILTER 3
#define SET_CONFIG 2
#define FIVE_BAUD_INIT 4
#define FAST_INIT 5
#define CLEAR_TX_BUFFER 7
#define CLEAR_RX_BUFFER 8
#define CLEAR_MSG_FILTERS 0x0A
#define ADD_TO_FUNCT_MSG_LOOKUP_TABLE 0x0C
#define NODE_ADDRESS 0x04
#define CAN_29BIT_ID 0x100
#define ISO9141_K_LINE_ONLY 0x1000
#define ISO15765_FRAME_PAD 0x40
#define STATUS_NOERROR 0
#define ERR_FAILED 7
#define ERR_TIMEOUT 9
#define ERR_BUFFER_EMPTY 0x10
#endif
