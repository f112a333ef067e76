#include "platform/src/window_class.h"

#include "platform/src/test_hook.h"
#include "platform/src/window.h"

#include <strings.h>

#include <string>
#include <vector>

struct StandinModule {};

struct StandinIcon {
    WORD resource;
};

struct StandinCursor {
    WORD resource;
};

namespace {

struct RegisteredClass {
    WindowClass windowClass;
    std::string name;
    HINSTANCE instance;
};

// Win32 hands out class atoms from this value up.
const ATOM FIRST_CLASS_ATOM = 0xC000;

StandinModule programModule;

// The system's own resources, as LoadIconA(NULL, ...) and LoadCursorA(NULL, ...) know them.
StandinIcon systemIcons[] = {{32512}, {32517}};  // IDI_APPLICATION, IDI_WINLOGO
StandinCursor systemCursors[] = {{32512}};       // IDC_ARROW

std::vector<RegisteredClass> registeredClasses;

int NamesClass(LPCSTR className, const RegisteredClass &registered)
{
    if (IS_INTRESOURCE(className))
        return LOWORD(className) == registered.windowClass.atom;
    // Class names are case-insensitive in Win32.
    return strcasecmp(className, registered.name.c_str()) == 0;
}

// Index of the class in registeredClasses, or -1.
int ClassIndex(LPCSTR className, HINSTANCE instance)
{
    if (!className)
        return -1;
    for (size_t i = 0; i < registeredClasses.size(); ++i) {
        if (registeredClasses[i].instance == instance && NamesClass(className, registeredClasses[i]))
            return static_cast<int>(i);
    }
    return -1;
}

// The lowest atom no class holds, so that re-registering (every F1) never runs out; 0 when full.
ATOM FreeClassAtom()
{
    for (unsigned atom = FIRST_CLASS_ATOM; atom <= 0xFFFF; ++atom) {
        int taken = 0;
        for (const RegisteredClass &registered : registeredClasses)
            taken |= registered.windowClass.atom == atom;
        if (!taken)
            return static_cast<ATOM>(atom);
    }
    return 0;
}

template <typename Resource, size_t count>
Resource *FindSystemResource(Resource (&resources)[count], HINSTANCE instance, LPCSTR name)
{
    // The program has no resources of its own, and system ones are asked for by number.
    if (instance || !IS_INTRESOURCE(name))
        return NULL;
    for (Resource &resource : resources) {
        if (resource.resource == LOWORD(name))
            return &resource;
    }
    return NULL;
}

}  // namespace

const WindowClass *FindWindowClass(LPCSTR className, HINSTANCE instance)
{
    int index = ClassIndex(className, instance);
    return index < 0 ? NULL : &registeredClasses[index].windowClass;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    if (CallFails(STANDIN_GET_MODULE_HANDLE))
        return NULL;
    // Only the program itself is known.
    return lpModuleName ? NULL : &programModule;
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (CallFails(STANDIN_LOAD_ICON))
        return NULL;
    return FindSystemResource(systemIcons, hInstance, lpIconName);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (CallFails(STANDIN_LOAD_CURSOR))
        return NULL;
    return FindSystemResource(systemCursors, hInstance, lpCursorName);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA *lpWndClass)
{
    if (CallFails(STANDIN_REGISTER_CLASS))
        return 0;
    if (!lpWndClass || !lpWndClass->lpfnWndProc || !lpWndClass->lpszClassName ||
        IS_INTRESOURCE(lpWndClass->lpszClassName))
        return 0;
    if (ClassIndex(lpWndClass->lpszClassName, lpWndClass->hInstance) >= 0)
        return 0;
    ATOM atom = FreeClassAtom();
    if (!atom)
        return 0;
    RegisteredClass registered = {{atom, lpWndClass->lpfnWndProc}, lpWndClass->lpszClassName, lpWndClass->hInstance};
    registeredClasses.push_back(registered);
    return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance)
{
    if (CallFails(STANDIN_UNREGISTER_CLASS))
        return FALSE;
    int index = ClassIndex(lpClassName, hInstance);
    if (index < 0 || ClassHasWindows(registeredClasses[index].windowClass.atom))
        return FALSE;
    registeredClasses.erase(registeredClasses.begin() + index);
    return TRUE;
}
