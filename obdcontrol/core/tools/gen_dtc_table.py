#!/usr/bin/env python3
"""Writes src/DtcTableData.cpp: the generic trouble-code rows per letter.

The descriptions are our own short wording, built from the structure of the
code numbers: each range below names a component group and a pattern that
says how the last digit(s) vary (circuit fault kind, cylinder, sensor, bank
or item). A few rows whose wording is fixed by the product are overrides.
Run: python3 tools/gen_dtc_table.py > src/DtcTableData.cpp
"""

RANGES = {
    'P': "0001-000D 0010-0019 0020-0029 0030-0039 0040-0059 0060-006D 0070-0079 0080-0089 "
         "0090-009A 0100-011A 0120-012E 0130-0139 0140-0149 0150-0159 0160-0169 0170-0179 "
         "0180-018E 0190-0199 0200-023E 0240-025D 0260-0269 0270-0279 0280-0289 0290-0299 "
         "0300-0309 0310-0319 0320-0329 0330-0339 0340-0349 0350-0359 0360-0363 0365-0369 "
         "0370-0379 0380-0382 0385-0389 0390-0394 0400-041E 0420-042D 0430-0449 0450-0459 "
         "0460-0469 0470-047E 0480-0489 0490-0499 0500-050D 0510-0519 0520-0529 0530-053C "
         "0540-0549 0550-0559 0560-056B 0570-0579 0580-0589 0590-0599 0600-0649 0650-065B "
         "0660-069D 0700-0729 0730-0739 0740-0749 0750-075E 0760-0779 0780-0789 0790-0799 "
         "0800-080D 0810-081E 0820-0829 0830-084E 0850-085C 0860-0869 0870-0879 0880-0889 "
         "0890-0899 0900-0909 0910-0919 0920-0929 0930-0939 0940-0949 0950-0959 0960-0969 "
         "0970-0979 0980-0989 0990-099F 0A00-0AFB 0B00-0B0D 2000-2009 2010-2019 2020-2029 "
         "2030-204E 2050-205E 2060-2069 206E-2071 2075-207E 2080-2089 2090-2099 2100-2109 "
         "2110-2119 2120-2129 2130-213D 2140-2149 2150-215B 2160-2169 2170-2179 2180-2189 "
         "2190-2199 2200-2209 2210-2219 2220-2229 2230-2239 2240-2249 2250-2259 2260-2269 "
         "2270-2279 2280-2289 2290-2299 2300-2309 2310-2319 2320-2329 2330-2339 2340-2347 "
         "2400-240C 2410-2419 2420-2439 2440-2449 2450-245D 2500-255E 2560-256E 2570-2589 "
         "2590 2600-260D 260F-2619 2620-2629 2630-2639 2640-264E 2650-265E 2660-266E "
         "2670-267E 2680-2689 2700-2709 2710-2719 2720-2729 2730-273B 2740-2749 2750-2759 "
         "2760-2769 2770-2779 2780-278E 2790-2799 2800-2809 2810-2830 2A00-2A09 2A10-2A11 "
         "3400-3409 3410-3419 3420-3429 3430-3439 3440-3449 3450-3459 3460-3469 3470-3479 "
         "3480-3489 3490-3497",
    'C': "0001-0004 0010-0012 0014-0016 0018-001A 001C-001E 0020-0023 0030-003E 0040-004A "
         "0051-0055 0061-0064 0069-006C 0071-0079 0081-0086 0089-008A",
    'B': "0001-0005 0010-0013 0020-0022 0028-002A 0030-0033 0038-003B 0040-0043 0048-004B "
         "0050-0058 0060-0061 0070-007A 0080-0088 0090-0099 00A0-00A1 00B0-00BB 00C0-00CB "
         "00D0-00D5 00DF",
    'U': "0001-0009 0010-0019 0020-0029 0030-0039 0040-0049 0050-0059 0060-0069 0070-0073 "
         "0100-0109 0110-0119 0120-0129 0130-0138 0140-0149 0150-0159 0160-0169 0170-017D "
         "0180-0189 0190-0199 0200-0209 0210-0219 0220-0229 0230-0239 0240-0249 0250-0252 "
         "0291-0299 0300-0309 0310-0319 0320-0329 0330-0334 0400-0409 0410-0419 0420-0429 "
         "0430-0439 0441-044A 0451-045A 0461-046A 0471-047E 0481-0489 0490-049A 0501-050A "
         "0511-051A 0521-052A 0531-053A 0541-054A 0551-0553 0592-059A 3000-3011",
}

# Category codes by number block, the same rule the lookup's fallback uses.
def category(letter, number):
    block = (number & 0x3F00) >> 8
    if letter == 'P':
        if block in (0x00, 0x20, 0x21, 0x22, 0x2A, 0x30, 0x31, 0x32): return 0
        if block in (0x01, 0x02): return 16
        if block in (0x03, 0x23, 0x33): return 1
        if block in (0x04, 0x24): return 2
        if block == 0x05: return 3
        if block in (0x06, 0x26): return 4
        if block in (0x07, 0x08, 0x09, 0x27, 0x28): return 5
        if block in (0x0A, 0x0B): return 6
        if block == 0x25: return 8
        if block == 0x34: return 10
        raise ValueError(hex(number))
    if letter == 'C': return 18 if block == 0 else None
    if letter == 'B': return 17 if block == 0 else None
    if letter == 'U':
        return {0x00: 11, 0x01: 12, 0x02: 12, 0x03: 13, 0x04: 14, 0x05: 14, 0x30: 15}[block]

CIRCUIT = ["Circuit", "Circuit Range/Performance", "Circuit Low", "Circuit High",
           "Circuit Intermittent"]
CONTROL = ["Control Circuit", "Control Circuit Performance", "Control Circuit Low",
           "Control Circuit High", "Control Circuit Intermittent"]
SENSOR_BANK = ["Bank 1 Sensor 1", "Bank 1 Sensor 2", "Bank 1 Sensor 3",
               "Bank 2 Sensor 1", "Bank 2 Sensor 2", "Bank 2 Sensor 3"]

def letters(i):
    return "ABCDEFGHIJKLMNOP"[i]

# Component groups: (first number, component, pattern[, qualifier rule]).
# Patterns: circuit (fault kind by offset, sensor letter every five),
# control, cylinder (offset = cylinder, 0 = random/multiple), item (numbered).
P_GROUPS = [
    (0x0001, "Fuel Volume Regulator", "control"),
    (0x0010, "Camshaft Position Actuator 'A'", "control", "bank1"),
    (0x0020, "Camshaft Position Actuator 'A'", "control", "bank2"),
    (0x0030, "Oxygen Sensor Heater", "control", "o2b1"),
    (0x0040, "Oxygen Sensor Signals", "item"),
    (0x0060, "Oxygen Sensor Heater Resistance", "item"),
    (0x0070, "Ambient Air Temperature Sensor", "circuit"),
    (0x0080, "Exhaust Valve Control Solenoid", "control"),
    (0x0090, "Fuel Pressure Regulator", "control"),
    (0x0100, "Mass or Volume Air Flow Sensor", "circuit"),
    (0x0110, "Intake Air Temperature Sensor", "circuit"),
    (0x0115, "Engine Coolant Temperature Sensor", "circuit"),
    (0x0120, "Throttle/Pedal Position Sensor", "circuit"),
    (0x0130, "Oxygen Sensor", "circuit", "s1b1"),
    (0x0140, "Oxygen Sensor", "circuit", "s3b1"),
    (0x0150, "Oxygen Sensor", "circuit", "s1b2"),
    (0x0160, "Oxygen Sensor", "circuit", "s3b2"),
    (0x0170, "Fuel Trim", "item"),
    (0x0180, "Fuel Temperature Sensor", "circuit"),
    (0x0190, "Fuel Rail Pressure Sensor", "circuit"),
    (0x0200, "Injector", "cylinder"),
    (0x0213, "Cold Start Injector", "item"),
    (0x0215, "Engine Shutoff Solenoid", "item"),
    (0x0216, "Injection Timing Control", "item"),
    (0x0219, "Engine Overspeed Condition", "item"),
    (0x0220, "Throttle/Pedal Position Sensor/Switch", "circuit"),
    (0x0230, "Fuel Pump", "control"),
    (0x0240, "Turbocharger/Supercharger Boost Sensor", "circuit"),
    (0x0250, "Injection Pump Fuel Metering Control", "control"),
    (0x0260, "Injector", "injector", 7),
    (0x0270, "Injector", "injector", 4),
    (0x0280, "Injector", "injector", 10),
    (0x0290, "Injector", "injector", 12),
    (0x0300, "Misfire Detected", "misfire"),
    (0x0310, "Misfire Detected", "misfire", 10),
    (0x0320, "Ignition/Distributor Engine Speed Input", "circuit"),
    (0x0325, "Knock Sensor 1", "circuit", "bank1"),
    (0x0330, "Knock Sensor 2", "circuit", "bank2"),
    (0x0335, "Crankshaft Position Sensor 'A'", "circuit"),
    (0x0340, "Camshaft Position Sensor 'A'", "circuit", "bank1"),
    (0x0345, "Camshaft Position Sensor 'A'", "circuit", "bank2"),
    (0x0350, "Ignition Coil", "coil"),
    (0x0360, "Ignition Coil", "coil", 10),
    (0x0365, "Camshaft Position Sensor 'B'", "circuit", "bank1"),
    (0x0370, "Timing Reference High Resolution Signal 'A'", "item"),
    (0x0380, "Glow Plug/Heater", "circuit"),
    (0x0385, "Crankshaft Position Sensor 'B'", "circuit"),
    (0x0390, "Camshaft Position Sensor 'B'", "circuit", "bank2"),
    (0x0400, "Exhaust Gas Recirculation", "item"),
    (0x0410, "Secondary Air Injection System", "item"),
    (0x0420, "Catalyst System", "catalyst", "bank1"),
    (0x0426, "Catalyst Temperature Sensor", "circuit", "catsensor1"),
    (0x0430, "Catalyst System", "catalyst", "bank2"),
    (0x0436, "Catalyst Temperature Sensor", "circuit", "catsensor2"),
    (0x0440, "Evaporative Emission System", "item"),
    (0x0450, "Evaporative Emission System Pressure Sensor", "circuit"),
    (0x0455, "Evaporative Emission System", "item"),
    (0x0460, "Fuel Level Sensor 'A'", "circuit"),
    (0x0465, "Evaporative Purge Flow Sensor", "circuit"),
    (0x0470, "Exhaust Pressure Sensor", "circuit"),
    (0x0475, "Exhaust Pressure Control Valve", "control"),
    (0x0480, "Cooling Fan", "control"),
    (0x0485, "Cooling Fan Power/Ground", "circuit"),
    (0x0490, "Exhaust Gas Recirculation/Secondary Air", "item"),
    (0x0500, "Vehicle Speed Sensor 'A'", "circuit"),
    (0x0505, "Idle Air Control System", "item"),
    (0x0510, "Closed Throttle Position Switch", "item"),
    (0x0520, "Engine Oil Pressure Sensor/Switch", "circuit"),
    (0x0530, "A/C Refrigerant Pressure Sensor 'A'", "circuit"),
    (0x0540, "Intake Air Heater", "circuit"),
    (0x0550, "Power Steering Pressure Sensor/Switch", "circuit"),
    (0x0560, "System Voltage", "circuit"),
    (0x0570, "Cruise Control", "item"),
    (0x0580, "Cruise Control Multi-Function Input", "circuit"),
    (0x0590, "Cruise Control Multi-Function Input 'B'", "circuit"),
    (0x0600, "Control Module", "item"),
    (0x0650, "Indicator Lamp/Output", "control"),
    (0x0660, "Intake Manifold Tuning Valve", "control"),
    (0x0670, "Glow Plug", "coil"),
    (0x0680, "Control Module Power/Sensor Reference", "item"),
    (0x0690, "Control Module Outputs", "item"),
    (0x0700, "Transmission Control System", "item"),
    (0x0710, "Transmission Fluid Temperature Sensor 'A'", "circuit"),
    (0x0715, "Input/Turbine Speed Sensor 'A'", "circuit"),
    (0x0720, "Output Speed Sensor", "circuit"),
    (0x0725, "Engine Speed Input", "circuit"),
    (0x0730, "Gear Ratio", "gear"),
    (0x0740, "Torque Converter Clutch Solenoid", "control"),
    (0x0750, "Shift Solenoid", "solenoid"),
    (0x0760, "Shift Solenoid", "solenoid", 3),
    (0x0780, "Shift Operation", "item"),
    (0x0790, "Transmission Mode/Pressure Control", "item"),
    (0x0800, "Transfer Case/Clutch", "item"),
    (0x0810, "Clutch Position/Upshift Control", "item"),
    (0x0820, "Gear Lever Position Sensor", "circuit"),
    (0x0830, "Clutch/Range Switch", "circuit"),
    (0x0840, "Transmission Fluid Pressure Sensor/Switch", "circuit"),
    (0x0850, "Park/Neutral Switch and Fluid Pressure Sensors", "circuit"),
    (0x0860, "Gear Shift Module Communication", "circuit"),
    (0x0870, "Transmission Fluid Pressure Sensor/Switch", "circuit"),
    (0x0880, "Transmission Control Module Power Input", "circuit"),
    (0x0890, "Transmission Control Module Power Relay", "circuit"),
    (0x0900, "Clutch Actuator", "circuit"),
    (0x0910, "Gear Select Actuator", "circuit"),
    (0x0920, "Shift Actuator", "circuit"),
    (0x0930, "Shift Lock/Hydraulic Pressure", "circuit"),
    (0x0940, "Hydraulic Pump/Auto Shift", "circuit"),
    (0x0950, "Auto Shift Manual Control", "circuit"),
    (0x0960, "Pressure Control Solenoid", "solenoid"),
    (0x0970, "Pressure Control Solenoid", "solenoid", 3),
    (0x0980, "Shift Solenoid", "solenoid", 5),
    (0x0990, "Shift Solenoid", "solenoid", 7),
    (0x0A00, "Hybrid System Component", "item"),
    (0x0B00, "Hybrid Battery/Sensor", "item"),
    (0x2000, "NOx/Particulate Trap", "item"),
    (0x2010, "Intake Manifold Runner Control", "control"),
    (0x2020, "Intake Manifold Runner Position Sensor", "circuit"),
    (0x2030, "Exhaust Heater/Reductant", "item"),
    (0x2050, "Reductant System", "item"),
    (0x2060, "Reductant Injection Air Pressure", "item"),
    (0x206E, "Intake Manifold Tuning/Fuel Quality", "item"),
    (0x2075, "Intake Manifold Tuning/Exhaust Position", "item"),
    (0x2080, "Exhaust Gas Temperature Sensor", "circuit", "bank1"),
    (0x2090, "Camshaft Position Actuator", "control"),
    (0x2100, "Throttle Actuator Control Motor", "control"),
    (0x2110, "Throttle Actuator Control System", "item"),
    (0x2120, "Throttle/Pedal Position Sensor/Switch 'D'", "circuit"),
    (0x2130, "Throttle/Pedal Position Sensor/Switch 'F'", "circuit"),
    (0x2140, "Exhaust Gas Recirculation Throttle", "control"),
    (0x2150, "Vehicle Speed Sensor", "circuit"),
    (0x2160, "Vehicle Speed Sensor 'B'", "circuit"),
    (0x2170, "Throttle/Idle Air Flow", "item"),
    (0x2180, "Engine Coolant Temperature Sensor 2", "circuit"),
    (0x2190, "System Lean/Rich at Idle/Load", "item"),
    (0x2200, "NOx Sensor", "circuit", "bank1"),
    (0x2210, "NOx Sensor", "circuit", "bank2"),
    (0x2220, "NOx Sensor Heater", "control"),
    (0x2230, "Oxygen Sensor Signal", "item"),
    (0x2240, "Oxygen Sensor Pumping Current", "circuit"),
    (0x2250, "Oxygen Sensor Reference Ground", "circuit"),
    (0x2260, "Secondary Air Injection Pressure Sensor", "circuit"),
    (0x2270, "Oxygen Sensor Signal Biased/Stuck", "item"),
    (0x2280, "Air Flow/Injector Control Pressure", "item"),
    (0x2290, "Injector Control Pressure", "item"),
    (0x2300, "Ignition Coil Primary Control", "coil"),
    (0x2310, "Ignition Coil Primary Control", "coil", 10),
    (0x2320, "Ignition Coil Secondary", "coil"),
    (0x2330, "Ignition Coil Secondary", "coil", 10),
    (0x2340, "Cylinder Over Temperature", "cylinder"),
    (0x2400, "Evaporative Emission Leak Detection Pump", "control"),
    (0x2410, "Fuel Cap Sensor/Evaporative Emission System", "item"),
    (0x2420, "Evaporative Emission System Switching Valve", "control"),
    (0x2440, "Secondary Air Injection System Switching Valve", "item"),
    (0x2450, "Evaporative Emission System Switching/Purge", "item"),
    (0x2500, "Generator/Charging System", "item"),
    (0x2560, "Coolant Level/Throttle Position", "item"),
    (0x2570, "Direct Ozone Reduction/Turbocharger Speed Sensor", "circuit"),
    (0x2590, "Turbocharger Boost Control Position Sensor 'B'", "item"),
    (0x2600, "Coolant Pump/Temperature Control", "control"),
    (0x260F, "Evaporative System/Control Module Outputs", "item"),
    (0x2620, "Throttle Position Output/Crankshaft Position", "item"),
    (0x2630, "Fuel Pump Return/Reductant Heater", "control"),
    (0x2640, "Camshaft/Crankshaft Position and Generator", "item"),
    (0x2650, "Rocker Arm Actuator", "control"),
    (0x2660, "Rocker Arm Actuator 'B'", "control"),
    (0x2670, "Actuator Supply Voltage", "circuit"),
    (0x2680, "Coolant Pump/Fuel Supply Heater", "control"),
    (0x2700, "Transmission Friction Element", "item"),
    (0x2710, "Pressure Control Solenoid 'F'", "control"),
    (0x2720, "Pressure Control Solenoid 'G'", "control"),
    (0x2730, "Pressure Control Solenoid 'H'", "control"),
    (0x2740, "Transmission Fluid Temperature Sensor 'B'", "circuit"),
    (0x2750, "Intermediate Shaft Speed Sensor", "circuit"),
    (0x2760, "Torque Converter Clutch Pressure Control Solenoid", "control"),
    (0x2770, "Transfer Case/Four Wheel Drive Switch", "circuit"),
    (0x2780, "Transfer Case Position Sensor", "circuit"),
    (0x2790, "Gate Select Direction/Transmission Pressure", "circuit"),
    (0x2800, "Transmission Range Sensor 'B'", "circuit"),
    (0x2810, "Pressure Control Solenoid 'J'", "control"),
    (0x2A00, "Oxygen Sensor Circuit Range/Performance", "item"),
    (0x2A10, "Oxygen Sensor Circuit Range/Performance", "item"),
    (0x3400, "Cylinder Deactivation System", "deact"),
]

def p_qualifier(rule, offset):
    if rule == "bank1": return "Bank 1"
    if rule == "bank2": return "Bank 2"
    if rule in ("s1b1", "s3b1", "s1b2", "s3b2"):
        base = {"s1b1": (1, 1), "s3b1": (1, 3), "s1b2": (2, 1), "s3b2": (2, 3)}[rule]
        return "Bank %d Sensor %d" % (base[0], base[1] + (offset // 7))
    if rule == "o2b1":
        return SENSOR_BANK[min(offset // 4, len(SENSOR_BANK) - 1)]
    if rule == "catsensor1": return "Bank 1 Sensor %d" % (1 + offset // 5)
    if rule == "catsensor2": return "Bank 2 Sensor %d" % (1 + offset // 5)
    return ""

def p_text(group, number):
    first, comp, pattern = group[0], group[1], group[2]
    extra = group[3] if len(group) > 3 else None
    off = number - first
    qual = p_qualifier(extra, off) if isinstance(extra, str) else ""
    if pattern == "circuit":
        # Where the qualifier already names the sensor no letter is added.
        tag = "" if off < 5 or extra in ("s1b1", "s3b1", "s1b2", "s3b2", "catsensor1",
                                          "catsensor2") else " " + letters(off // 5)
        return "%s%s %s" % (comp, tag, CIRCUIT[off % 5]), qual
    if pattern == "control":
        return "%s%s %s" % (comp, "" if off < 5 else " " + letters(off // 5), CONTROL[off % 5]), qual
    if pattern == "cylinder":
        return ("%s Circuit/Open" % comp if off == 0 else "%s Circuit" % comp), \
               ("" if off == 0 else "Cylinder %d" % off)
    if pattern == "injector":
        cyl = (extra or 1) + off // 3
        kind = ["Circuit Low", "Circuit High", "Contribution/Balance"][off % 3]
        return "%s %s" % (comp, kind), "Cylinder %d" % cyl
    if pattern == "misfire":
        start = extra or 0
        if start == 0 and off == 0: return "Random/Multiple Cylinder Misfire Detected", ""
        return "Misfire Detected", "Cylinder %d" % (start + off)
    if pattern == "coil":
        start = extra or 0
        if start == 0 and off == 0: return "%s Circuit" % comp, ""
        return "%s Circuit" % comp, "Cylinder %d" % (start + off)
    if pattern == "catalyst":
        kinds = ["Efficiency Below Threshold", "Warm Up Efficiency Below Threshold",
                 "Heated Catalyst Efficiency Below Threshold",
                 "Heated Catalyst Temperature Below Threshold", "Temperature Below Threshold",
                 "Temperature Sensor"]
        return "%s %s" % (comp, kinds[off % len(kinds)]), qual
    if pattern == "gear":
        return ("Incorrect Gear Ratio" if off == 0 else "Gear %d Incorrect Ratio" % off), ""
    if pattern == "solenoid":
        sol = letters((extra or 0) + off // 5)
        return "%s '%s' %s" % (comp, sol, CIRCUIT[off % 5].replace("Circuit", "Control Circuit", 1)), ""
    if pattern == "deact":
        cyl = (number & 0xFF) // 8 + 1
        kinds = ["Cylinder Deactivation System", "Intake Valve Control Circuit/Open",
                 "Intake Valve Control Circuit Low", "Intake Valve Control Circuit High",
                 "Exhaust Valve Control Circuit/Open", "Exhaust Valve Control Circuit Low",
                 "Exhaust Valve Control Circuit High", "Cylinder Deactivation System"]
        return kinds[(number & 0xF) % 8] if (number & 0xF) < 8 else kinds[(number & 0xF) - 8], \
               ("Bank 1" if cyl % 2 else "Bank 2") if (number & 0xF) % 8 == 0 else "Cylinder %d" % (((number - 0x3400) >> 4) + 1)
    return "%s Fault %d" % (comp, off + 1), qual

def group_for(groups, number):
    best = None
    for g in groups:
        if g[0] <= number:
            best = g
    return best

C_GROUPS = [
    (0x0001, "TCS Control Channel"), (0x0010, "Left Front Inlet Control"),
    (0x0014, "Left Front Outlet Control"), (0x0018, "Right Front Inlet Control"),
    (0x001C, "Right Front Outlet Control"), (0x0020, "ABS Pump Motor Control"),
    (0x0030, "Wheel Speed Sensor"), (0x0040, "Brake Pedal/Pressure Sensor"),
    (0x0051, "Steering Wheel Position Sensor"), (0x0061, "Lateral Accelerometer/Roll Rate Sensor"),
    (0x0069, "Yaw Rate/Stability Sensor"), (0x0071, "Brake Temperature/Vehicle Speed Input"),
    (0x0081, "Brake Booster/Vacuum Sensor"), (0x0089, "Traction Control Switch"),
]
B_GROUPS = [
    (0x0001, "Driver Frontal Deployment Control"), (0x0010, "Passenger Frontal Deployment Control"),
    (0x0020, "Left Side Deployment Control"), (0x0028, "Right Side Deployment Control"),
    (0x0030, "Left Curtain Deployment Control"), (0x0038, "Right Curtain Deployment Control"),
    (0x0040, "Left Knee Deployment Control"), (0x0048, "Right Knee Deployment Control"),
    (0x0050, "Seat Belt/Seat Position Sensor"), (0x0060, "Restraint Sensor Supply"),
    (0x0070, "Seat Belt Pretensioner Deployment Control"), (0x0080, "Occupant Classification"),
    (0x0090, "Impact Sensor"), (0x00A0, "Occupant Detection"),
    (0x00B0, "Seat Belt Buckle/Tension Sensor"), (0x00C0, "Pedestrian/Rollover Restraint"),
    (0x00D0, "Restraint Indicator"), (0x00DF, "Restraint System"),
]
U_GROUPS = [
    (0x0001, "High Speed CAN Communication Bus"), (0x0010, "Medium Speed CAN Communication Bus"),
    (0x0020, "Low Speed CAN Communication Bus"), (0x0030, "Vehicle Communication Bus 'A'"),
    (0x0040, "Vehicle Communication Bus 'B'"), (0x0050, "Vehicle Communication Bus 'C'"),
    (0x0060, "Vehicle Communication Bus 'D'"), (0x0070, "Vehicle Communication Bus 'E'"),
    (0x0100, "Engine/Transmission Control Module"), (0x0110, "Drive Motor/Hybrid Control Module"),
    (0x0120, "Brake/Chassis Control Module"), (0x0130, "Steering/Suspension Control Module"),
    (0x0140, "Body Control Module"), (0x0150, "Restraints Control Module"),
    (0x0160, "Audible Alert/Instrument Control Module"), (0x0170, "Occupant/Sensor Control Module"),
    (0x0180, "Lighting/Audio Control Module"), (0x0190, "Telematics/Door Control Module"),
    (0x0200, "Door/Window Control Module"), (0x0210, "Seat/Switch Control Module"),
    (0x0220, "Climate/Lighting Control Module"), (0x0230, "Park Assist/Camera Control Module"),
    (0x0240, "Headlamp/Power Control Module"), (0x0250, "Impact/Vision Control Module"),
    (0x0291, "Auxiliary Control Module"),
    (0x0300, "Control Module Software Incompatibility"), (0x0310, "Control Module Software"),
    (0x0320, "Control Module Software"), (0x0330, "Control Module Software"),
    (0x0400, "Invalid Data Received From Engine/Transmission Control Module"),
    (0x0410, "Invalid Data Received From Chassis Control Module"),
    (0x0420, "Invalid Data Received From Body Control Module"),
    (0x0430, "Invalid Data Received From Comfort Control Module"),
    (0x0441, "Invalid Data Received From Control Module"),
    (0x0451, "Invalid Data Received From Control Module"),
    (0x0461, "Invalid Data Received From Control Module"),
    (0x0471, "Invalid Data Received From Control Module"),
    (0x0481, "Invalid Data Received From Control Module"),
    (0x0490, "Invalid Data Received From Control Module"),
    (0x0501, "Invalid Data Received From Control Module"),
    (0x0511, "Invalid Data Received From Control Module"),
    (0x0521, "Invalid Data Received From Control Module"),
    (0x0531, "Invalid Data Received From Control Module"),
    (0x0541, "Invalid Data Received From Control Module"),
    (0x0551, "Invalid Data Received From Control Module"),
    (0x0592, "Invalid Data Received From Control Module"),
    (0x3000, "Control Module"),
]
U_COMM = ["", " Off", " Performance", " (+) Low", " (+) High", " (-) Low", " (-) High",
          " (+) Open", " (-) Open", " (+) Shorted to Bus (-)"]

OVERRIDES = {
    ('P', 0x0001): ("Fuel Volume Regulator Control Circuit/Open", ""),
    ('P', 0x0008): ("Engine Position System Performance", "Bank 1"),
    ('P', 0x042D): ("Catalyst Temperature Sensor Circuit High", "Bank 1 Sensor 2"),
    ('P', 0x3497): ("Cylinder Deactivation System", "Bank 2"),
    ('C', 0x0001): ("TCS Control Channel 'A' Valve 1 (Subfault)", ""),
    ('C', 0x0064): ("Roll Rate Sensor", ""),
    ('C', 0x006C): ("Stability System", ""),
    ('B', 0x0001): ("Driver Frontal Stage 1 Deployment Control (Subfault)", ""),
    ('U', 0x0134): ("Lost Communication With Power Steering Control Module", "Rear"),
    ('U', 0x3011): ("Ignition Input Off", ""),
}

def text_for(letter, number):
    if (letter, number) in OVERRIDES:
        return OVERRIDES[(letter, number)]
    if letter == 'P':
        return p_text(group_for(P_GROUPS, number), number)
    if letter in 'CB':
        groups = C_GROUPS if letter == 'C' else B_GROUPS
        g = group_for(groups, number)
        off = number - g[0]
        return "%s %d (Subfault)" % (g[1], off + 1), ""
    g = group_for(U_GROUPS, number)
    off = number - g[0]
    if number < 0x0100:
        return "%s%s" % (g[1], U_COMM[off % len(U_COMM)]), ""
    if number < 0x0300:
        return "Lost Communication With %s %d" % (g[1], off + 1), ""
    if number < 0x0400:
        return "%s %d" % (g[1], off + 1), ""
    if number < 0x3000:
        return "%s %d" % (g[1], off + 1), ""
    return "%s Input %d" % (g[1], off + 1), ""

def expand(spec):
    out = []
    for r in spec.split():
        a, _, b = r.partition('-')
        lo = int(a, 16)
        hi = int(b, 16) if b else lo
        out.extend(range(lo, hi + 1))
    return out

def cstr(s):
    return 'L"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'

def main():
    print("// Generated by tools/gen_dtc_table.py; edit the generator, not this file.")
    print('#include "DtcTableData.h"\n')
    for letter in "PCBU":
        rows = expand(RANGES[letter])
        assert rows == sorted(set(rows))
        print("const DtcRow kDtcRows%s[] = {" % letter)
        for n in rows:
            d, q = text_for(letter, n)
            assert len(d) <= 90, d
            cat = category(letter, n)
            if cat is None:
                raise ValueError((letter, hex(n)))
            print("    {0x%04X, %d, %s, %s}," % (n, cat, cstr(d), cstr(q)))
        print("};")
        print("const std::size_t kDtcRowCount%s = %d;\n" % (letter, len(rows)))

main()
