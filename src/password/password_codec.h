// The encoded form of the desktop's shared screen-saver password. Every screen
// saver of the desktop reads and writes the same key, so this encoding is a
// contract with other programs: abc and ABC both encode to kiC, here and there.
// The stored form is never decoded; a typed password is encoded and compared.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "password/secret_text.h"

namespace auralith::password {

// Codes XorIfAllowed never turns a character into: 0..32 (control characters
// and the blank), 127..144, 147..159, "=", "[" and "]". Codes above 255 are no
// characters at all and count as forbidden too; only texts of 256 or more
// characters could reach them. A text of allowed characters therefore encodes
// to allowed characters only; a forbidden character can come through unchanged
// when every step would give another forbidden code (a line feed stays a line
// feed), and such passwords are never stored (CheckNewPassword).
bool IsForbiddenCode(int code);

// c becomes c XOR k, unless that is a forbidden code; then c stays.
void XorIfAllowed(int k, int& c);

// The desktop's single-byte upper case: a..z, and the small accented letters
// 224..254 except the division sign 247. Sharp s and y with diaeresis have no
// capital in the set and stay.
unsigned char UpperCase(unsigned char c);

// Encodes `s` (desktop characters, one byte each) in place; the length stays.
// Upper-cases first, then a forward and a backward pass of XorIfAllowed. A
// one-character text gets the forward pass only: upper-cased and encoded, never
// stored as typed.
void EncodePassword(std::string& s);

// Typed text (UTF-8, as the text boxes hold it) in the desktop's single-byte
// set: U+0000..U+00FF as themselves and the curly single quotes U+2018, U+2019
// as 145 and 146. Nothing when a character has no code in the set.
std::optional<SecretText> ToDesktopCharacters(std::string_view typed);

// ToDesktopCharacters, then EncodePassword.
std::optional<SecretText> EncodeTyped(std::string_view typed);

}  // namespace auralith::password
