/*
 * Maps one character to the set of segments that draws it in a seven- or fourteen-segment LCD
 * cell, as a bit mask whose bits follow the cell's segment order. Each public function converts
 * the character to Latin-1 and looks it up in a hand-written switch. The seven-segment lookup
 * retries with the other case when the first lookup gives nothing; the fourteen-segment lookup
 * upper-cases first. A result of 0 means a blank cell, so spaces and unlisted characters light
 * nothing.
 */
#include "lcdglyphs.h"

// The glyph tables are laid out by hand, one character a line.
// clang-format off
namespace N7Panel {
namespace {

// Seven-segment cell.
enum : quint16 { A7 = 1, B7 = 2, C7 = 4, D7 = 8, E7 = 16, F7 = 32, G7 = 64 };

// Fourteen-segment cell.
enum : quint16 {
    // Bits 0 to 13 are a to f, g1, g2, then h to m, matching the cell's segment indices; index 14,
    // the decimal point, has no bit here.
    A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G1 = 64, G2 = 128,
    H = 256, I = 512, J = 1024, K = 2048, L = 4096, M = 8192
};

// Characters with a form of their own in lower case; other letters use their capital form.
quint16 SevenSegmentExact(char c)
{
    // Several characters share one shape where seven bars cannot tell them apart: 'O' draws as
    // '0', 'X' as 'H', and 'U', 'V' and 'W' are all the same open box.
    switch (c) {
    case '0': case 'O': return A7 | B7 | C7 | D7 | E7 | F7;
    case '1': return B7 | C7;
    case '2': case 'Z': case 'z': return A7 | B7 | D7 | E7 | G7;
    case '3': return A7 | B7 | C7 | D7 | G7;
    case '4': return B7 | C7 | F7 | G7;
    case '5': case 'S': case 's': return A7 | C7 | D7 | F7 | G7;
    case '6': return A7 | C7 | D7 | E7 | F7 | G7;
    case '7': return A7 | B7 | C7;
    case '8': return A7 | B7 | C7 | D7 | E7 | F7 | G7;
    case '9': return A7 | B7 | C7 | D7 | F7 | G7;
    case 'A': case 'a': return A7 | B7 | C7 | E7 | F7 | G7;
    case 'B': case 'b': return C7 | D7 | E7 | F7 | G7;
    case 'C': return A7 | D7 | E7 | F7;
    case 'c': return D7 | E7 | G7;
    case 'D': case 'd': return B7 | C7 | D7 | E7 | G7;
    case 'E': case 'e': return A7 | D7 | E7 | F7 | G7;
    case 'F': case 'f': return A7 | E7 | F7 | G7;
    case 'G': case 'g': return A7 | C7 | D7 | E7 | F7;
    case 'H': case 'X': case 'x': return B7 | C7 | E7 | F7 | G7;
    case 'h': return C7 | E7 | F7 | G7;
    case 'I': return E7 | F7;
    case 'i': return C7;
    case 'J': case 'j': return B7 | C7 | D7 | E7;
    case 'K': case 'k': return A7 | C7 | E7 | F7 | G7;
    case 'L': case 'l': return D7 | E7 | F7;
    case 'M': case 'm': case 'N': return A7 | B7 | C7 | E7 | F7;
    case 'n': return C7 | E7 | G7;
    case 'o': return C7 | D7 | E7 | G7;
    case 'P': case 'p': return A7 | B7 | E7 | F7 | G7;
    case 'Q': case 'q': return A7 | B7 | C7 | F7 | G7;
    case 'R': case 'r': return E7 | G7;
    case 'T': case 't': return D7 | E7 | F7 | G7;
    case 'U': case 'V': case 'W': return B7 | C7 | D7 | E7 | F7;
    case 'u': case 'v': case 'w': return C7 | D7 | E7;
    case 'Y': case 'y': return B7 | C7 | D7 | F7 | G7;
    case '-': return G7;
    case '_': return D7;
    case '=': return D7 | G7;
    case '"': return B7 | F7;
    case '\'': return F7;
    case '[': case '(': return A7 | D7 | E7 | F7;
    case ']': case ')': return A7 | B7 | C7 | D7;
    case '?': return A7 | B7 | E7 | G7;
    default: return 0;
    }
}

// Only upper-case forms are listed because callers upper-case first. For example, 'X' gives H | J
// | K | M, bits 8, 10, 11 and 13: the four diagonals and nothing else.
quint16 FourteenSegmentUpper(char c)
{
    switch (c) {
    case '0': return A | B | C | D | E | F | J | K;
    case '1': return B | C | J;
    case '2': return A | B | G1 | G2 | E | D;
    case '3': return A | B | C | D | G2;
    case '4': return F | G1 | G2 | B | C;
    case '5': case 'S': return A | F | G1 | G2 | C | D;
    case '6': return A | F | E | D | C | G1 | G2;
    case '7': return A | B | C;
    case '8': return A | B | C | D | E | F | G1 | G2;
    case '9': return A | B | C | D | F | G1 | G2;
    case 'A': return A | B | C | E | F | G1 | G2;
    case 'B': return A | B | C | D | G2 | I | L;
    case 'C': return A | D | E | F;
    case 'D': return A | B | C | D | I | L;
    case 'E': return A | D | E | F | G1;
    case 'F': return A | E | F | G1;
    case 'G': return A | C | D | E | F | G2;
    case 'H': return B | C | E | F | G1 | G2;
    case 'I': return A | D | I | L;
    case 'J': return B | C | D | E;
    case 'K': return E | F | G1 | J | M;
    case 'L': return D | E | F;
    case 'M': return B | C | E | F | H | J;
    case 'N': return B | C | E | F | H | M;
    case 'O': return A | B | C | D | E | F;
    case 'P': return A | B | E | F | G1 | G2;
    case 'Q': return A | B | C | D | E | F | M;
    case 'R': return A | B | E | F | G1 | G2 | M;
    case 'T': return A | I | L;
    case 'U': return B | C | D | E | F;
    case 'V': return E | F | K | J;
    case 'W': return B | C | E | F | K | M;
    case 'X': return H | J | K | M;
    case 'Y': return H | J | L;
    case 'Z': return A | D | J | K;
    case '-': return G1 | G2;
    case '+': return G1 | G2 | I | L;
    case '*': return G1 | G2 | H | I | J | K | L | M;
    case '/': return J | K;
    case '\\': return H | M;
    case '_': return D;
    case '=': return D | G1 | G2;
    case '(': case '<': return J | M;
    case ')': case '>': return H | K;
    case '[': return A | D | E | F;
    case ']': return A | B | C | D;
    case '\'': return J;
    case '"': return F | I;
    case '?': return A | B | G2 | L;
    case '$': return A | F | G1 | G2 | C | D | I | L;
    case '%': return C | F | G1 | G2 | J | K;
    case '#': return B | C | D | G1 | G2 | I | L;
    case '|': return I | L;
    default: return 0;
    }
}

}  // namespace

quint16 SevenSegmentGlyph(QChar ch)
{
    // Characters outside Latin-1 become 0, which matches no case and so gives a blank cell.
    const char c = ch.toLatin1();
    // A glyph of 0 also stands for "not in the table", so every unlisted character reaches the
    // second lookup. If the other case is unlisted too, that lookup returns 0 as well.
    if (const quint16 glyph = SevenSegmentExact(c))
        return glyph;
    // A letter without a form of its own in this case borrows the other case's.
    return SevenSegmentExact(ch.isUpper() ? ch.toLower().toLatin1() : ch.toUpper().toLatin1());
}

quint16 FourteenSegmentGlyph(QChar ch)
{
    // After upper-casing, 'x' and 'X' light the same segments. A space or any unlisted character
    // returns 0 and leaves the cell dark.
    return FourteenSegmentUpper(ch.toUpper().toLatin1());
}

}  // namespace N7Panel
// clang-format on
