// SAE J2534-1 pass-thru API: types, constants and entry-point signatures.
//
// Shared by the J2534 server (which loads a vendor's pass-thru library) and
// our vehicle simulator (which is such a library). Values are those of
// J2534-1 version 04.04; the 02.02 entry points that differ are given as
// their own typedefs. Header only, no Windows headers: on Windows the API's
// "unsigned long" is 32 bits and the calling convention is stdcall.
#ifndef KV_J2534_J2534_H
#define KV_J2534_J2534_H

#ifdef _WIN32
#define J2534_API __stdcall
typedef unsigned long J2534_ULONG;
#else
#include <stdint.h>
#define J2534_API
typedef uint32_t J2534_ULONG;
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- Messages -----------------------------------------------------------

#define J2534_MAX_DATA_SIZE 4128
#define PASSTHRU_MSG_DATA_SIZE J2534_MAX_DATA_SIZE

typedef struct {
    J2534_ULONG ProtocolID;
    J2534_ULONG RxStatus;
    J2534_ULONG TxFlags;
    J2534_ULONG Timestamp; // microseconds
    J2534_ULONG DataSize;
    J2534_ULONG ExtraDataIndex;
    unsigned char Data[J2534_MAX_DATA_SIZE];
} PASSTHRU_MSG;

typedef struct {
    J2534_ULONG Parameter;
    J2534_ULONG Value;
} SCONFIG;

typedef struct {
    J2534_ULONG NumOfParams;
    SCONFIG* ConfigPtr;
} SCONFIG_LIST;

typedef struct {
    J2534_ULONG NumOfBytes;
    unsigned char* BytePtr;
} SBYTE_ARRAY;

// ---- Protocol ids ---------------------------------------------------------

#define J1850VPW 0x01
#define J1850PWM 0x02
#define ISO9141 0x03
#define ISO14230 0x04
#define CAN 0x05
#define ISO15765 0x06
#define SCI_A_ENGINE 0x07
#define SCI_A_TRANS 0x08
#define SCI_B_ENGINE 0x09
#define SCI_B_TRANS 0x0A

// ---- PassThruConnect flags ----------------------------------------------

#define CAN_29BIT_ID 0x00000100
#define ISO9141_NO_CHECKSUM 0x00000200
#define CAN_ID_BOTH 0x00000800
#define ISO9141_K_LINE_ONLY 0x00001000

// ---- TxFlags --------------------------------------------------------------

#define ISO15765_FRAME_PAD 0x00000040
#define ISO15765_ADDR_TYPE 0x00000080
// CAN_29BIT_ID (0x100) is also a TxFlags bit.
#define WAIT_P3_MIN_ONLY 0x00000200
#define SW_CAN_HV_TX 0x00000400
#define SCI_MODE 0x00400000
#define SCI_TX_VOLTAGE 0x00800000

// ---- RxStatus -------------------------------------------------------------

#define TX_MSG_TYPE 0x00000001      // loopback echo of a transmitted message
#define START_OF_MESSAGE 0x00000002 // ISO 15765 first frame received
#define ISO15765_FIRST_FRAME START_OF_MESSAGE
#define RX_BREAK 0x00000004
#define TX_INDICATION 0x00000008
#define ISO15765_PADDING_ERROR 0x00000010
#define ISO15765_EXT_ADDR 0x00000080
// CAN_29BIT_ID (0x100) is also an RxStatus bit.

// ---- Filter types ---------------------------------------------------------

#define PASS_FILTER 0x00000001
#define BLOCK_FILTER 0x00000002
#define FLOW_CONTROL_FILTER 0x00000003

// ---- Ioctl ids ------------------------------------------------------------

#define GET_CONFIG 0x01
#define SET_CONFIG 0x02
#define READ_VBATT 0x03
#define FIVE_BAUD_INIT 0x04
#define FAST_INIT 0x05
#define CLEAR_TX_BUFFER 0x07
#define CLEAR_RX_BUFFER 0x08
#define CLEAR_PERIODIC_MSGS 0x09
#define CLEAR_MSG_FILTERS 0x0A
#define CLEAR_FUNCT_MSG_LOOKUP_TABLE 0x0B
#define ADD_TO_FUNCT_MSG_LOOKUP_TABLE 0x0C
#define DELETE_FROM_FUNCT_MSG_LOOKUP_TABLE 0x0D
#define READ_PROG_VOLTAGE 0x0E

// ---- Configuration parameters (GET_CONFIG / SET_CONFIG) -------------------

#define DATA_RATE 0x01
#define LOOPBACK 0x03
#define NODE_ADDRESS 0x04
#define NETWORK_LINE 0x05
#define P1_MIN 0x06
#define P1_MAX 0x07
#define P2_MIN 0x08
#define P2_MAX 0x09
#define P3_MIN 0x0A
#define P3_MAX 0x0B
#define P4_MIN 0x0C
#define P4_MAX 0x0D
#define W1 0x0E
#define W2 0x0F
#define W3 0x10
#define W4 0x11
#define W5 0x12
#define TIDLE 0x13
#define TINIL 0x14
#define TWUP 0x15
#define PARITY 0x16
#define BIT_SAMPLE_POINT 0x17
#define SYNC_JUMP_WIDTH 0x18
#define W0 0x19
#define T1_MAX 0x1A
#define T2_MAX 0x1B
#define T4_MAX 0x1C
#define T5_MAX 0x1D
#define ISO15765_BS 0x1E
#define ISO15765_STMIN 0x1F
#define DATA_BITS 0x20
#define FIVE_BAUD_MOD 0x21
#define BS_TX 0x22
#define STMIN_TX 0x23
#define T3_MAX 0x24
#define ISO15765_WFT_MAX 0x25

// NETWORK_LINE values
#define BUS_NORMAL 0
#define BUS_PLUS 1
#define BUS_MINUS 2
// PARITY values
#define NO_PARITY 0
#define ODD_PARITY 1
#define EVEN_PARITY 2

// PassThruSetProgrammingVoltage special values
#define SHORT_TO_GROUND 0xFFFFFFFE
#define VOLTAGE_OFF 0xFFFFFFFF

// ---- Status codes ---------------------------------------------------------

#define STATUS_NOERROR 0x00
#define ERR_NOT_SUPPORTED 0x01
#define ERR_INVALID_CHANNEL_ID 0x02
#define ERR_INVALID_PROTOCOL_ID 0x03
#define ERR_NULL_PARAMETER 0x04
#define ERR_INVALID_IOCTL_VALUE 0x05
#define ERR_INVALID_FLAGS 0x06
#define ERR_FAILED 0x07
#define ERR_DEVICE_NOT_CONNECTED 0x08
#define ERR_TIMEOUT 0x09
#define ERR_INVALID_MSG 0x0A
#define ERR_INVALID_TIME_INTERVAL 0x0B
#define ERR_EXCEEDED_LIMIT 0x0C
#define ERR_INVALID_MSG_ID 0x0D
#define ERR_DEVICE_IN_USE 0x0E
#define ERR_INVALID_IOCTL_ID 0x0F
#define ERR_BUFFER_EMPTY 0x10
#define ERR_BUFFER_FULL 0x11
#define ERR_BUFFER_OVERFLOW 0x12
#define ERR_PIN_INVALID 0x13
#define ERR_CHANNEL_IN_USE 0x14
#define ERR_MSG_PROTOCOL_ID 0x15
#define ERR_INVALID_FILTER_ID 0x16
#define ERR_NO_FLOW_CONTROL 0x17
#define ERR_NOT_UNIQUE 0x18
#define ERR_INVALID_BAUDRATE 0x19
#define ERR_INVALID_DEVICE_ID 0x1A

// ---- Entry points, 04.04 --------------------------------------------------

typedef long(J2534_API* PTOPEN)(void* pName, J2534_ULONG* pDeviceID);
typedef long(J2534_API* PTCLOSE)(J2534_ULONG DeviceID);
typedef long(J2534_API* PTCONNECT)(J2534_ULONG DeviceID, J2534_ULONG ProtocolID, J2534_ULONG Flags,
                                   J2534_ULONG BaudRate, J2534_ULONG* pChannelID);
typedef long(J2534_API* PTDISCONNECT)(J2534_ULONG ChannelID);
typedef long(J2534_API* PTREADMSGS)(J2534_ULONG ChannelID, PASSTHRU_MSG* pMsg,
                                    J2534_ULONG* pNumMsgs, J2534_ULONG Timeout);
typedef long(J2534_API* PTWRITEMSGS)(J2534_ULONG ChannelID, PASSTHRU_MSG* pMsg,
                                     J2534_ULONG* pNumMsgs, J2534_ULONG Timeout);
typedef long(J2534_API* PTSTARTPERIODICMSG)(J2534_ULONG ChannelID, PASSTHRU_MSG* pMsg,
                                            J2534_ULONG* pMsgID, J2534_ULONG TimeInterval);
typedef long(J2534_API* PTSTOPPERIODICMSG)(J2534_ULONG ChannelID, J2534_ULONG MsgID);
typedef long(J2534_API* PTSTARTMSGFILTER)(J2534_ULONG ChannelID, J2534_ULONG FilterType,
                                          PASSTHRU_MSG* pMaskMsg, PASSTHRU_MSG* pPatternMsg,
                                          PASSTHRU_MSG* pFlowControlMsg, J2534_ULONG* pFilterID);
typedef long(J2534_API* PTSTOPMSGFILTER)(J2534_ULONG ChannelID, J2534_ULONG FilterID);
typedef long(J2534_API* PTSETPROGRAMMINGVOLTAGE)(J2534_ULONG DeviceID, J2534_ULONG PinNumber,
                                                 J2534_ULONG Voltage);
typedef long(J2534_API* PTREADVERSION)(J2534_ULONG DeviceID, char* pFirmwareVersion,
                                       char* pDllVersion, char* pApiVersion);
typedef long(J2534_API* PTGETLASTERROR)(char* pErrorDescription);
typedef long(J2534_API* PTIOCTL)(J2534_ULONG ChannelID, J2534_ULONG IoctlID, void* pInput,
                                 void* pOutput);

// ---- Entry points, 02.02 (no device: no Open/Close, no device id) ----------

typedef long(J2534_API* PTCONNECT0202)(J2534_ULONG ProtocolID, J2534_ULONG Flags,
                                       J2534_ULONG* pChannelID);
typedef long(J2534_API* PTREADVERSION0202)(char* pFirmwareVersion, char* pDllVersion,
                                           char* pApiVersion);
// PassThruSetProgrammingVoltage of 02.02 takes (PinNumber, Voltage).
typedef long(J2534_API* PTSETPROGRAMMINGVOLTAGE0202)(J2534_ULONG PinNumber, J2534_ULONG Voltage);

#ifdef __cplusplus
}
#endif

#endif // KV_J2534_J2534_H
