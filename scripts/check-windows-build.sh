#!/bin/sh
# Checks the cross-built velta.exe: a 32-bit GUI program that needs no DLL beyond the system's own
# and that calls the ANSI Win32 and WGL functions the program is written against.
set -eu
exe="${1:-build/windows-x86/velta.exe}"
objdump=i686-w64-mingw32-objdump
fail=0

kind=$(file -b "$exe")
echo "$exe: $kind"
case "$kind" in
  "PE32 executable (GUI) Intel 80386"*) ;;
  *) echo "FAIL: not a 32-bit Windows GUI executable"; fail=1 ;;
esac

imports=$($objdump -p "$exe")
dlls=$(printf '%s\n' "$imports" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
echo "imports from:" $dlls
for dll in $dlls; do
  case "$dll" in
    opengl32.dll|glu32.dll|gdi32.dll|user32.dll|kernel32.dll|msvcrt.dll) ;;
    *) echo "FAIL: imports from $dll, which not every Windows system has"; fail=1 ;;
  esac
done
for dll in opengl32.dll glu32.dll gdi32.dll user32.dll kernel32.dll; do
  printf '%s\n' "$dlls" | grep -qx "$dll" || { echo "FAIL: no import from $dll"; fail=1; }
done

for fn in GetModuleHandleA LoadIconA LoadCursorA RegisterClassA AdjustWindowRectEx CreateWindowExA \
          ShowWindow SetForegroundWindow SetFocus DestroyWindow UnregisterClassA GetDC ReleaseDC \
          ChoosePixelFormat SetPixelFormat SwapBuffers wglCreateContext wglMakeCurrent wglDeleteContext \
          MessageBoxA PeekMessageA TranslateMessage DispatchMessageA DefWindowProcA PostQuitMessage \
          gluPerspective glBegin glTexImage2D; do
  printf '%s\n' "$imports" | grep -Eq "^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+$fn\$" ||
    { echo "FAIL: $fn is not imported"; fail=1; }
done
for fn in CreateWindowExW RegisterClassW MessageBoxW PeekMessageW DispatchMessageW DefWindowProcW; do
  printf '%s\n' "$imports" | grep -Eq "[[:space:]]$fn\$" && { echo "FAIL: wide variant $fn imported"; fail=1; }
done

[ "$fail" -eq 0 ] && echo "windows build check: OK" || echo "windows build check: FAILED"
exit "$fail"
