#pragma once

// windows.h for the tests, without the macros that clash with their names.
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h defines these as empty macros, and the tests have functions of the names.
#undef near
#undef far
#endif
