// The README's gallery as a reader's browser loads it: every picture the page
// embeds together stays within 10 MB, and every animation opens on the
// module's picture rather than a black box (a still view shows only the first
// frame). The pictures behind the links are not loaded with the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "recording/decoded_gif.h"

namespace {

namespace fs = std::filesystem;

TEST(Gallery, TheEmbeddedPicturesLoadLightlyAndEachAnimationOpensOnItsPicture) {
  const fs::path source = AURALITH_SOURCE_DIR;
  std::ifstream in(source / "README.md");
  const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(readme.empty());
  std::set<std::string> embedded;
  static const std::regex kImage(R"re(!\[[^\]]*\]\(([^)\s]+)\))re");
  for (std::sregex_iterator it(readme.begin(), readme.end(), kImage), end; it != end; ++it)
    embedded.insert((*it)[1]);

  std::uintmax_t bytes = 0;
  int animations = 0;
  for (const std::string& name : embedded) {
    const fs::path path = source / name;
    ASSERT_TRUE(fs::is_regular_file(path)) << name;
    bytes += fs::file_size(path);
    if (path.extension() != ".gif") continue;
    ++animations;
    const auralith::testing::DecodedGif gif = auralith::testing::DecodeGif(path);
    ASSERT_EQ(gif.error, "") << name;
    ASSERT_FALSE(gif.frames.empty()) << name;
    std::size_t lit = 0;
    for (std::uint32_t pixel : gif.frames.front()) lit += pixel != 0;
    EXPECT_GT(lit * 10, gif.frames.front().size()) << name << ": the first frame is (nearly) black";
  }
  EXPECT_EQ(animations, 12) << "one per module";
  EXPECT_LE(bytes, 10u * 1000 * 1000) << "the pictures the page loads";
}

}  // namespace
