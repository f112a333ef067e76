#include "platform/src/window_class.h"

#include <strings.h>

#include <list>
#include <string>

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
    ATOM atom;
    std::string name;
    HINSTANCE instance;
};

// Win32 hands out class atoms from this value up.
const ATOM FIRST_CLASS_ATOM = 0xC000;

StandinModule programModule;

// The system's own resources, as LoadIconA(NULL, ...) and LoadCursorA(NULL, ...) know them.
StandinIcon systemIcons[] = {{32512}, {32517}};  // IDI_APPLICATION, IDI_WINLOGO
StandinCursor systemCursors[] = {{32512}};       // IDC_ARROW

// A list, so that a window's pointer to its class stays valid while other classes come and go.
std::list<RegisteredClass> registeredClasses;

// Classes are known by name only: an atom in place of a name finds none.
std::list<RegisteredClass>::iterator FindRegistered(LPCSTR className, HINSTANCE instance)
{
    if (!className || IS_INTRESOURCE(className))
        return registeredClasses.end();
    for (auto registered = registeredClasses.begin(); registered != registeredClasses.end(); ++registered) {
        // Class names are case-insensitive in Win32.
        if (registered->instance == instance && strcasecmp(className, registered->name.c_str()) == 0)
            return registered;
    }
    return registeredClasses.end();
}

// The lowest atom no class holds, so that re-registering (every F1) never runs out; 0 when full.
ATOM FreeClassAtom()
{
    for (unsigned atom = FIRST_CLASS_ATOM; atom <= 0xFFFF; ++atom) {
        int taken = 0;
        for (const RegisteredClass &registered : registeredClasses)
            taken |= registered.atom == atom;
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

WindowClass *FindWindowClass(LPCSTR className, HINSTANCE instance)
{
    auto registered = FindRegistered(className, instance);
    return registered == registeredClasses.end() ? NULL : &registered->windowClass;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    // Only the program itself is known.
    return lpModuleName ? NULL : &programModule;
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    return FindSystemResource(systemIcons, hInstance, lpIconName);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    return FindSystemResource(systemCursors, hInstance, lpCursorName);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA *lpWndClass)
{
    if (!lpWndClass || !lpWndClass->lpfnWndProc || !lpWndClass->lpszClassName ||
        IS_INTRESOURCE(lpWndClass->lpszClassName))
        return 0;
    if (FindWindowClass(lpWndClass->lpszClassName, lpWndClass->hInstance))
        return 0;
    ATOM atom = FreeClassAtom();
    if (!atom)
        return 0;
    registeredClasses.push_back({{lpWndClass->lpfnWndProc, 0}, atom, lpWndClass->lpszClassName, lpWndClass->hInstance});
    return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance)
{
    auto registered = FindRegistered(lpClassName, hInstance);
    if (registered == registeredClasses.end() || registered->windowClass.windows > 0)
        return FALSE;
    registeredClasses.erase(registered);
    return TRUE;
}
