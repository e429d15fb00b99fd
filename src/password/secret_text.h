// A password, typed or encoded, held so that no copy of it outlives its use:
// it cannot be copied, a move wipes what the source leaves behind, and the
// buffer is wiped when the text goes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/wipe.h"

namespace auralith::password {

class SecretText {
 public:
  SecretText() = default;
  // Sized once, so filling it never leaves a smaller buffer behind.
  explicit SecretText(std::string_view text) {
    text_.reserve(text.size());
    text_.assign(text);
  }
  ~SecretText() { platform::WipeString(text_); }

  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { platform::WipeString(other.text_); }
  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) {
      platform::WipeString(text_);
      text_ = std::move(other.text_);
      platform::WipeString(other.text_);
    }
    return *this;
  }

  std::string_view view() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  // For changes in place (the encoding works on its own characters).
  std::string& buffer() { return text_; }
  void wipe() { platform::WipeString(text_); }

 private:
  std::string text_;
};

// Looks at every character whatever the first difference, so how long a
// refusal takes says nothing about how much of a guess was right.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace auralith::password
