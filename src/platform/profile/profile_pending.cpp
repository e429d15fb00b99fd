// TEMPORARY placeholder until the profile routines land.
#include <stdexcept>
#include "platform/profile/profile.h"
namespace auralith::platform {
Profile::Profile(std::filesystem::path d) : directory_(std::move(d)) {}
}
