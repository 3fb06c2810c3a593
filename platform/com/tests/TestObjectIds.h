// Resource ids and error codes of the test component.
#pragma once

#define IDS_TEST_FAILURE_1 201
#define IDS_TEST_FAILURE_2 202
