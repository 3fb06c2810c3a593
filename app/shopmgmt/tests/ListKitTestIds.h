/*
 * Defines one integer id as a macro, without types or code.
 */
#pragma once
#define IDB_LISTKIT_STRIP 4801
