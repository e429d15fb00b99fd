#include "password/password_store.h"

#include <optional>
#include <string>

#include "password/password_codec.h"
#include "platform/profile/ini_text.h"
#include "platform/profile/safe_file.h"
#include "platform/wipe.h"
#include "settings/settings.h"

namespace auralith::password {
namespace {

// Whether everything after the key's "=" up to the end of its line is exactly
// `expected`. The platform read takes quotes and blanks off and cuts at the
// read limit and at a NUL; this one sees what it changed.
bool RawValueIs(const platform::Profile& profile, std::string_view expected) {
  const std::filesystem::path file = profile.pathOf(settings::IniFile);
  if (file.empty()) return false;
  platform::files::ReadResult read = platform::files::ReadRegularFile(file);
  bool same = false;
  if (read.status == platform::files::ReadStatus::Ok) {
    const std::string_view text = read.text;
    const std::optional<std::string_view> raw =
        platform::ini::FindValue(text, settings::ScreenSaverSection, settings::PasswordKey);
    if (raw) {
      // The value is a view into the text: look at what the reader trimmed around it.
      const std::size_t begin = static_cast<std::size_t>(raw->data() - text.data());
      const std::size_t end = begin + raw->size();
      const bool rightAfterEquals = begin > 0 && text[begin - 1] == '=';
      const bool toLineEnd = end == text.size() || text[end] == '\r' || text[end] == '\n';
      same = rightAfterEquals && toLineEnd && SameText(*raw, expected);
    }
  }
  platform::WipeString(read.text);  // the whole file, the password's line with it
  return same;
}

}  // namespace

SecretText GetPassword(const platform::Profile& profile) {
  std::string read = settings::ReadPasswordKey(profile);
  SecretText text(read);
  platform::WipeString(read);
  return text;
}

StoredValue ReadStoredPassword(const platform::Profile& profile) {
  StoredValue stored{GetPassword(profile), false};
  stored.matchable = !stored.empty() && ReadsBackAsWritten(stored.text.view()) &&
                     RawValueIs(profile, stored.text.view());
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
