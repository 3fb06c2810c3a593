// The private window messages of the OBD control's window (WM_USER + 100
// ...), defined once: the control posts them to itself, the data server's
// sink posts the reports, and the panes post their requests. The subviews'
// requests (1167, 1168, 1193, 1206) are declared with the subviews, in
// SubviewIds.h, the layer below.
#pragma once

#define WM_OBD_CONNECT_REQUEST 1124
#define WM_OBD_CONNECT_CANCEL 1125
#define WM_OBD_END_SEQUENCE 1126
#define WM_OBD_SHOW_START 1127
#define WM_OBD_SHOW_SELECTION 1128
#define WM_OBD_RETURN_MAIN 1129
#define WM_OBD_REQUEST_CONNECT 1131
#define WM_OBD_REQUEST_DISCONNECT 1132
#define WM_OBD_COMM_STATUS 1133
#define WM_OBD_NEW_ECU 1134
#define WM_OBD_REQUEST_ECUS 1135
#define WM_OBD_CURRENT_DDPS 1136
#define WM_OBD_INFO_VALUES 1138
#define WM_OBD_RECORDING_DONE 1139
#define WM_OBD_NEW_FRAMES 1140
#define WM_OBD_CLEAR_CONFIRMED 1147
#define WM_OBD_CLEAR_CANCEL 1148
#define WM_OBD_CLEAR_DONE 1149
#define WM_OBD_LEAK_CONFIRMED 1150
#define WM_OBD_LEAK_CANCEL 1151
#define WM_OBD_CONTROL_TIDS 1152
#define WM_OBD_CONTROL_DONE 1153
#define WM_OBD_MONITOR_TIDS 1154
#define WM_OBD_VEHICLE_HEALTH 1155
#define WM_OBD_HEALTH_START 1156
#define WM_OBD_HEALTH_CANCEL 1157
#define WM_OBD_HEALTH_DONE 1158
#define WM_OBD_HEALTH_REFRESH 1159
#define WM_OBD_FREEZE_DDPS 1160
#define WM_OBD_FREEZE_DTC 1161
#define WM_OBD_O2_TIDS 1162
#define WM_OBD_INFO_TYPES 1163
#define WM_OBD_SUPPORT_VALUES 1164
#define WM_OBD_DIALOG_CLOSE 1165
#define WM_OBD_MENU_CLOSED 1170
#define WM_OBD_RUN_SNAPLIST 1130
#define WM_OBD_VEHICLE_INFO 1171
#define WM_OBD_INFO_START 1172
#define WM_OBD_INFO_CANCEL 1173
#define WM_OBD_VEHICLE_INFO_VIEW 1174
#define WM_OBD_VEHICLE_INFO_MENU 1175
#define WM_OBD_CLEAR_RECHECK 1176
#define WM_OBD_RECENT_VEHICLE 1182
#define WM_OBD_VEHICLE_SELECT_MENU 1183
#define WM_OBD_MAIN_MENU 1185
// The snaplist editor asks the control for its popup menu. The control's
// editor commands (WM_OBD_EDITOR_COMMAND) carry the same number the other
// way: only the control's window gets this one and only the editor's own
// window that one, so the two never meet in one window procedure.
#define WM_OBD_SNAPLIST_EDIT_MENU 1188
#define WM_OBD_OPEN_SNAPLIST_EDITOR 1178
#define WM_OBD_CANCEL_DONE 1192
#define WM_OBD_CLEAR_FROM_START 1200
#define WM_OBD_LEAK_DIALOG 1199
#define WM_OBD_DATA_COMPLETE 1202
#define WM_OBD_READINESS_VALUES 1203
#define WM_OBD_READINESS_CHECK 1204
#define WM_OBD_READINESS_WARNING 1205
#define WM_OBD_EDIT_SNAPLIST 1181
#define WM_OBD_FRAME_MENU 1187
#define WM_OBD_NAVIGATE 1189
#define WM_OBD_TRIGGER_SETUP 1191
#define WM_OBD_TRIGGER_CHANGED 1194
#define WM_OBD_CLEAR_FROM_SNAPLIST 1198
#define WM_OBD_SWITCH_SNAPLIST 1190
#define WM_OBD_CLEAR_SNAPLIST_CONFIRMED 1196
