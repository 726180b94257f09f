// Short texts that change while a game runs (the score, the place to beat, a popup's points,
// the level's name), written into a buffer of their own so that a frame changing them
// allocates nothing; drawn by the text drawing's unit overload.
#pragma once

#include "runtime/string.h"

struct FixedText {
    static constexpr int kCapacity = 32;
    Char units[kCapacity];
    int length = 0;

    FixedText& Append(const char* ascii) {
        while (*ascii && length < kCapacity) units[length++] = static_cast<Char>(*ascii++);
        return *this;
    }
    // The value in decimal, padded on the left with `pad` to `digits` places and, when longer,
    // cut to its last `digits` places; `digits` 0 writes it as it is.
    FixedText& AppendNumber(int value, int digits = 0, Char pad = '0') {
        char decimal[12];
        int n = 0;
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
            decimal[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) decimal[n++] = '-';
        const int places = digits > 0 ? digits : n;
        for (int i = places - 1; i >= 0 && length < kCapacity; --i) units[length++] = i < n ? static_cast<Char>(decimal[i]) : pad;
        return *this;
    }
    // The ordinal of n in English: 1st, 2nd, 3rd, 4th, 11th, 21st.
    FixedText& AppendOrdinal(int n) {
        const int last = n % 10;
        AppendNumber(n);
        return Append(n % 100 >= 11 && n % 100 <= 13 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th");
    }
    String ToString() const { return String(units, length); }
};
