// UTF-8 paths and texts as Windows' wide-character calls take them, and back: every path in the
// program is UTF-8, and only the platform's Windows files convert at the system's edge.
#pragma once

#include <string>

std::wstring widen(const std::string& text);
std::string narrow(const wchar_t* text);
