// The desktop's shared screen-saver password in CONTROL.INI ("Password" in
// "ScreenSaver"), kept encoded, and the one rule that decides what may be
// stored: a password can be set only when the prompt can accept it afterwards,
// and a check accepts only a stored value that setting could have produced.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "password/secret_text.h"
#include "platform/profile/profile.h"

namespace auralith::password {

// GetPassword reads through a buffer of 20: at most 19 characters come back.
inline constexpr std::size_t ReadLimit = 19;

// The stored value, as read for one check.
struct StoredValue {
  SecretText text;         // what GetPassword gave: at most ReadLimit characters
  bool matchable = false;  // the whole value in the file is `text`, and it reads back as written

  bool empty() const { return text.empty(); }
  // Whether an encoded typed password is the stored one. Never true for a
  // value that was cut at the read limit, lost its quotes on reading, or holds
  // characters the encoding never produces (control characters, "=", ...).
  bool Matches(std::string_view encoded) const { return matchable && SameText(encoded, text.view()); }
};

// The password module's program-wide values.
struct PasswordState {
  StoredValue StoredPassword;  // refreshed by every GetPassword of a check
  bool PasswordOK = false;     // the prompt's OK found the typed password right
  // Keys typed while a prompt was closing after a wrong password: the next
  // try's, typed into a fresh prompt. Wiped once used.
  std::vector<int> typedAhead;
};

// The stored value: empty when the file, section or key is missing or empty.
SecretText GetPassword(const platform::Profile& profile);
// GetPassword together with a look at the raw line, for comparisons.
StoredValue ReadStoredPassword(const platform::Profile& profile);
// Writes the encoded text as the stored value (the empty text: no password).
// False when the file could not be written; callers do not act on it.
bool SetPassword(const platform::Profile& profile, std::string_view encoded);

// Whether an encoded text comes back unchanged from the store: at most
// ReadLimit characters, none forbidden, and not wrapped in a matching pair of
// quotes (' or "), which every reader of the key strips.
bool ReadsBackAsWritten(std::string_view encoded);

// Why a new password cannot be set; None when it can.
enum class NewPasswordProblem { None, TooLong, UnknownCharacter, UnreadableForm };
// Checks a typed new password (UTF-8). The empty password can always be set: it
// removes the password.
NewPasswordProblem CheckNewPassword(std::string_view typed);

}  // namespace auralith::password
