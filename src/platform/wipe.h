// Overwriting secrets before their memory goes back to the allocator.
#pragma once

#include <string.h>  // explicit_bzero

#include <string>

namespace auralith::platform {

// Zeroes the string's whole buffer, its spare capacity included (erased
// characters linger there), then empties it. explicit_bzero is used because a
// plain memset before a free may legally be dropped by the compiler.
inline void WipeString(std::string& s) noexcept {
  if (s.capacity() > 0) explicit_bzero(s.data(), s.capacity());
  s.clear();
}

}  // namespace auralith::platform
