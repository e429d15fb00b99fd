#include "password/password_store.h"

#include <optional>
#include <string>
#include <string_view>

#include "password/password_codec.h"
#include "platform/profile/profile.h"
#include "platform/wipe.h"
#include "settings/settings.h"

namespace auralith::password {

SecretText GetPassword(const platform::Profile& profile) {
  std::string read = settings::ReadPasswordKey(profile);
  SecretText text(read);
  platform::WipeString(read);
  return text;
}

StoredValue ReadStoredPassword(const platform::Profile& profile) {
  StoredValue stored{GetPassword(profile), false};
  // Matchable only when the file holds exactly what the read returned: quotes,
  // blanks or a cut at the read limit would make a typed password never match.
  const auto spelledAsRead = [&](std::string_view raw) { return SameText(raw, stored.text.view()); };
  stored.matchable = !stored.empty() && ReadsBackAsWritten(stored.text.view()) &&
                     profile.RawValueSatisfies(settings::ScreenSaverSection, settings::PasswordKey,
                                               settings::IniFile, spelledAsRead);
  return stored;
}

bool SetPassword(const platform::Profile& profile, std::string_view encoded) {
  return settings::WritePasswordKey(profile, encoded);
}

bool ReadsBackAsWritten(std::string_view encoded) {
  if (encoded.size() > ReadLimit) return false;
  for (const char ch : encoded)
    if (IsForbiddenCode(static_cast<unsigned char>(ch))) return false;
  const bool quoted = encoded.size() >= 2 && (encoded.front() == '"' || encoded.front() == '\'') &&
                      encoded.back() == encoded.front();
  return !quoted;
}

NewPasswordProblem CheckNewPassword(std::string_view typed) {
  const std::optional<SecretText> encoded = EncodeTyped(typed);
  if (!encoded) return NewPasswordProblem::UnknownCharacter;
  if (encoded->empty()) return NewPasswordProblem::None;
  if (encoded->size() > ReadLimit) return NewPasswordProblem::TooLong;
  if (!ReadsBackAsWritten(encoded->view())) return NewPasswordProblem::UnreadableForm;
  return NewPasswordProblem::None;
}

}  // namespace auralith::password
