/* An independent client of the component stand-in, in C: it knows only the
 * binary layouts (GUID, BSTR, VARIANT, the call table of the interface) and
 * the exported functions, and calls the object's operations by position.
 *
 *   com_client <progid or {class id}>
 * prints one line per call; exits 0 when the object was created and every
 * call behaved, 2 when creation failed (the code is printed), 1 otherwise. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <uchar.h>

typedef int32_t HRESULT;
/* Strings cross the interface as 16-bit units; wchar_t may be wider, so it cannot stand in here. */
typedef uint16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef struct {
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
} GUID;
typedef struct {
    /* vt says which union member is valid. The three reserved words put the union at offset 8 and
       make the whole 16 bytes. */
    uint16_t vt, r1, r2, r3;
    union {
        int64_t llVal;
        int32_t lVal;
        int32_t scode;
        BSTR bstrVal;
    } u;
} VARIANT;

typedef struct ITestThing ITestThing;
/* The order of the slots is the contract: three from IUnknown, four from IDispatch, then the
   interface's own. Moving or dropping one sends the calls after it to the wrong function. */
typedef struct {
    HRESULT (*QueryInterface)(ITestThing*, const GUID*, void**);
    uint32_t (*AddRef)(ITestThing*);
    uint32_t (*Release)(ITestThing*);
    HRESULT (*GetTypeInfoCount)(ITestThing*, uint32_t*);
    /* These three are not called here; plain pointers keep their places so that Add stays the
       eighth slot. */
    void* GetTypeInfo;
    void* GetIDsOfNames;
    void* Invoke;
    HRESULT (*Add)(ITestThing*, int32_t, int32_t, int32_t*);
    HRESULT (*Shout)(ITestThing*, BSTR, VARIANT*, BSTR*);
    HRESULT (*get_Locks)(ITestThing*, int32_t*);
} ITestThingVtbl;
struct ITestThing {
    const ITestThingVtbl* lpVtbl;
};

HRESULT CLSIDFromString(const OLECHAR*, GUID*);
HRESULT CoCreateInstance(const GUID*, void*, uint32_t, const GUID*, void**);
BSTR SysAllocString(const OLECHAR*);
void SysFreeString(BSTR);
uint32_t SysStringLen(BSTR);
uint32_t SysStringByteLen(BSTR);

static const GUID IID_ITestThing = {
    0x8F3C2A11, 0x5B7E, 0x4C1D, {0x9A, 0x2B, 0x3E, 0x4F, 0x5A, 0x6B, 0x7C, 0x8D}};
static const GUID IID_IDispatch = {0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID IID_Other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};

static void printBstr(const char* label, BSTR s) {
    /* The length comes from the BSTR, not from a terminator, so an embedded NUL would not cut the
       output short. */
    uint32_t i, n = SysStringLen(s);
    printf("%s ", label);
    for (i = 0; i < n; ++i)
        putchar(s[i] < 128 ? (char)s[i] : '?');
    printf(" (%u bytes)\n", SysStringByteLen(s));
}

int main(int argc, char** argv) {
    OLECHAR name[128];
    GUID clsid;
    ITestThing* thing = NULL;
    void* other = NULL;
    HRESULT hr;
    int32_t sum = 0, locks = 0;
    BSTR text, out = NULL;
    VARIANT suffix;
    size_t i;
    int ok = 1;

    /* At most 127 characters, which leaves room in name for the closing zero. */
    if (argc != 2 || strlen(argv[1]) >= sizeof name / sizeof name[0])
        return 1;
    /* The step through unsigned char keeps bytes above 127 from being sign-extended. */
    for (i = 0; argv[1][i]; ++i)
        name[i] = (OLECHAR)(unsigned char)argv[1][i];
    name[i] = 0;

    hr = CLSIDFromString(name, &clsid);
    /* Failure codes have the top bit set, so they are negative as a signed 32-bit value. */
    if (hr < 0) {
        printf("CLSIDFromString 0x%08X\n", (unsigned)hr);
        return 2;
    }
    hr = CoCreateInstance(&clsid, NULL, 1 /* CLSCTX_INPROC_SERVER */, &IID_ITestThing,
                          (void**)&thing);
    if (hr < 0) {
        printf("CoCreateInstance 0x%08X\n", (unsigned)hr);
        return 2;
    }

    hr = thing->lpVtbl->Add(thing, 2, 40, &sum);
    printf("Add 0x%08X %d\n", (unsigned)hr, sum);
    ok = ok && hr == 0 && sum == 42;

    text = SysAllocString((const OLECHAR*)u"hello");
    memset(&suffix, 0, sizeof suffix);
    suffix.vt = 10;                       /* VT_ERROR: argument omitted */
    suffix.u.scode = (int32_t)0x80020004; /* DISP_E_PARAMNOTFOUND */
    hr = thing->lpVtbl->Shout(thing, text, &suffix, &out);
    printBstr("Shout", out);
    /* With the suffix omitted, the result must still be one unit longer than the five of "hello". */
    ok = ok && hr == 0 && SysStringLen(out) == 6;
    /* The returned string belongs to the caller. text stays the caller's as well and serves both
       calls. */
    SysFreeString(out);
    out = NULL;

    suffix.vt = 3; /* VT_I4 */
    suffix.u.lVal = 7;
    hr = thing->lpVtbl->Shout(thing, text, &suffix, &out);
    printBstr("Shout", out);
    ok = ok && hr == 0;
    SysFreeString(out);
    SysFreeString(text);

    hr = thing->lpVtbl->QueryInterface(thing, &IID_IDispatch, &other);
    printf("QueryInterface IDispatch 0x%08X\n", (unsigned)hr);
    /* ITestThing extends the IDispatch table, so one pointer is expected to serve both. */
    ok = ok && hr == 0 && other == (void*)thing;
    /* The successful query added a reference; releasing through thing balances it, as both
       pointers are the same object. */
    if (other)
        thing->lpVtbl->Release(thing);
    hr = thing->lpVtbl->QueryInterface(thing, &IID_Other, &other);
    printf("QueryInterface other 0x%08X\n", (unsigned)hr);
    /* 0x80004002 is E_NOINTERFACE. other still held the earlier pointer, so NULL shows that the
       failing call cleared it. */
    ok = ok && hr == (HRESULT)0x80004002 && other == NULL;

    hr = thing->lpVtbl->get_Locks(thing, &locks);
    printf("Locks %d\n", locks);
    ok = ok && hr == 0 && locks == 1;
    /* Gives back the reference from creation; thing must not be used after this. */
    printf("Release %u\n", thing->lpVtbl->Release(thing));
    return ok ? 0 : 1;
}
