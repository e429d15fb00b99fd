// The private-profile routines on INI files in the desktop's directory.
//
// Names of sections and keys are case-insensitive, everything the program does
// not touch (other lines, comments, blank lines) is kept, and a rewrite is
// crash-safe: the new text goes to a temporary file in the same folder, is
// flushed and renamed over the old file, so a reader sees the old file or the
// new one and never a torn one. Files are mode 0600: CONTROL.INI holds the
// screen-saver password.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace auralith::platform {

class Profile {
 public:
  // `directory` is where bare file names like "CONTROL.INI" live.
  explicit Profile(std::filesystem::path directory);

  // $XDG_CONFIG_HOME/auralith, or ~/.config/auralith when that is unset, empty
  // or not an absolute path.
  static std::filesystem::path DefaultDirectory();

  const std::filesystem::path& directory() const { return directory_; }
  // The file inside directory(), or an empty path for a name that is not a bare
  // file name (empty, ".", containing '/' or ".."): no name may reach outside the
  // folder, and every routine treats such a file as missing and unwritable.
  std::filesystem::path pathOf(std::string_view fileName) const;

  // The value as a decimal integer (leading blanks skipped, optional sign,
  // leading digits; no digits gives 0, so does an empty value; too many digits
  // wrap in 32 bits), or `defaultValue` when the key is missing. "-5" reads as -5,
  // which every range check of the program rejects.
  int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                           std::string_view fileName) const;

  // Copies at most size - 1 characters of the value (or of the default, trailing
  // blanks trimmed, when the key is missing) into `buffer` and terminates it;
  // returns the number copied. With size <= 0 nothing is written and 0 returned.
  int GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                              char* buffer, int size, std::string_view fileName) const;

  // Convenience form of the above without a buffer limit.
  std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue, std::string_view fileName) const;

  // Whether the key's value, exactly as the file spells it, passes `check`: the
  // readers above take quotes and blanks off and cut at their limit, this hands
  // over everything after the key's "=" up to the end of its line. False without
  // asking `check` when the file, section or key is missing or the value does not
  // run from right after the "=" to the line end. The file's text is wiped
  // afterwards, since the value may be a secret.
  bool RawValueSatisfies(std::string_view section, std::string_view key, std::string_view fileName,
                         const std::function<bool(std::string_view raw)>& check) const;

  // Sets the key's value verbatim, creating the folder, file, section or key as
  // needed. Returns false when the file could not be written; the old file is then
  // untouched. A value with a line break or NUL, which would smuggle in lines of
  // its own, is refused the same way, as are names that could not be read back.
  bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                                 std::string_view fileName) const;

 private:
  std::filesystem::path directory_;
};

}  // namespace auralith::platform
