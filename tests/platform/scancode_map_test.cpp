// The scancode map on its own: SDL scancodes (USB HID usage numbers) to Win32 key codes and back.
#include <gtest/gtest.h>

#include <limits.h>

#include <set>

#include "platform/src/sdl/key_table.h"

namespace {

// USB HID usage numbers, which SDL's scancodes are.
const int HID_A = 4;
const int HID_Z = 29;
// HID numbers the digits from 1 to 9 with 0 last, so 0 is 39 and not 29.
const int HID_1 = 30;
const int HID_0 = 39;
const int HID_RETURN = 40;
const int HID_ESCAPE = 41;
const int HID_F1 = 58;
const int HID_F12 = 69;
const int HID_UP = 82;
const int HID_KEYPAD_ENTER = 88;
const int HID_RIGHT_CTRL = 228;
const int HID_RIGHT_ALT = 230;
// One past the last scancode: 511 is the highest inside the range and 512 the first beyond it.
const int SDL_SCANCODE_LIMIT = 512;

struct LookupCase {
    int scancode;
    UINT virtualKey;
    UINT scanCode;
    int extended;
};

TEST(ScancodeMap, ScancodesGiveVirtualKeyScanCodeAndExtendedFlag)
{
    // Return and keypad Enter share a virtual key and scan code 0x1C, so only the extended flag
    // tells them apart. Right Ctrl and right Alt give the codes that name no side, VK_CONTROL and
    // VK_MENU.
    const LookupCase cases[] = {
        {HID_A, 'A', 0x1E, 0},
        {HID_Z, 'Z', 0x2C, 0},
        {HID_1, '1', 0x02, 0},
        {HID_0, '0', 0x0B, 0},
        {HID_RETURN, VK_RETURN, 0x1C, 0},
        {HID_KEYPAD_ENTER, VK_RETURN, 0x1C, 1},
        {HID_ESCAPE, VK_ESCAPE, 0x01, 0},
        {HID_F1, VK_F1, 0x3B, 0},
        {HID_F12, VK_F12, 0x58, 0},
        {HID_UP, VK_UP, 0x48, 1},
        {HID_RIGHT_CTRL, VK_CONTROL, 0x1D, 1},
        {HID_RIGHT_ALT, VK_MENU, 0x38, 1},
    };
    for (const LookupCase &c : cases) {
        Win32Key key = KeyFromScancode(c.scancode);
        EXPECT_EQ(key.virtualKey, c.virtualKey) << c.scancode;
        EXPECT_EQ(key.scanCode, c.scanCode) << c.scancode;
        EXPECT_EQ(key.extended, c.extended) << c.scancode;
    }
}

TEST(ScancodeMap, AnythingOutsideTheMapIsNoKey)
{
    // The extremes and -1 would index outside a table if the range were not checked first. 0, 1
    // and 3 lie just below HID_A, and the others are gaps or the two sides of the limit.
    const int outside[] = {INT_MIN, -1, 0, 1, 3, 100, 200, SDL_SCANCODE_LIMIT - 1, SDL_SCANCODE_LIMIT, INT_MAX};
    for (int scancode : outside) {
        Win32Key key = KeyFromScancode(scancode);
        EXPECT_EQ(key.virtualKey, 0u) << scancode;
        EXPECT_EQ(key.scanCode, 0u) << scancode;
        EXPECT_EQ(key.extended, 0) << scancode;
    }
}

TEST(ScancodeMap, EveryKeyTheProgramMayMeetHasAScancode)
{
    std::vector<UINT> keys = {VK_ESCAPE, VK_RETURN, VK_SPACE, VK_TAB, VK_BACK, VK_SHIFT, VK_CONTROL, VK_MENU,
                              VK_INSERT, VK_DELETE, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_LEFT, VK_UP,
                              VK_RIGHT, VK_DOWN};
    for (UINT key = 'A'; key <= 'Z'; ++key)
        keys.push_back(key);
    for (UINT key = '0'; key <= '9'; ++key)
        keys.push_back(key);
    for (UINT key = VK_F1; key <= VK_F12; ++key)
        keys.push_back(key);
    // A set, because several scancodes may give one virtual key; each key then counts once.
    // Scancodes without a key add 0, which is not among the keys looked for.
    std::set<UINT> mapped;
    for (int scancode = 0; scancode < SDL_SCANCODE_LIMIT; ++scancode)
        mapped.insert(KeyFromScancode(scancode).virtualKey);
    for (UINT key : keys)
        EXPECT_EQ(mapped.count(key), 1u) << key;
}

}  // namespace
