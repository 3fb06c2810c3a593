// Resource ids of the test component.
#pragma once

// Texts of the failure codes 0x80040001 and 0x80040002 (base + code).
#define IDS_TEST_FAILURE_BASE 200
#define IDS_TEST_FAILURE_1 201
#define IDS_TEST_FAILURE_2 202
