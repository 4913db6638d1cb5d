#pragma once
// Fixed-width names for the integer and character types the Windows-style
// registry and component calls use. Sizes are the Windows ones (LONG and ULONG
// are 32-bit here too, unlike the C `long` of x86-64 Linux), so structures and
// call tables built from them match what an independent client expects.
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using USHORT = uint16_t;
using SHORT = int16_t;
using INT = int32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using LCID = uint32_t;
using WCHAR = char16_t; // one UTF-16 code unit
using OLECHAR = char16_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;
using LPCOLESTR = const OLECHAR*;
using LPOLESTR = OLECHAR*;
using LPVOID = void*;
using HRESULT = int32_t;
using SCODE = int32_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Calling convention of the component call tables: the platform's own on
// x86-64 Linux (the object pointer is the first argument).
#ifndef STDMETHODCALLTYPE
#define STDMETHODCALLTYPE
#endif
#ifndef STDAPICALLTYPE
#define STDAPICALLTYPE
#endif

// 100-nanosecond intervals since 1601-01-01 (UTC), split in two halves.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);
