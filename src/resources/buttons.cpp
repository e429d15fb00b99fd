// The option panel's picture buttons: the round and diamond lamps (grey when
// off, green when on) and the four states of the speed slider. Each lamp's off
// and on pictures share their outline, so a lamp lights up without moving.
#include "resources/art.h"
#include "resources/pixel_art.h"

#include <stdexcept>

namespace auralith::resources::art {
namespace {

// A grey glass dome in a raised metal bezel.
constexpr std::string_view kRoundLampOffRows[] = {
    "................................",
    "...........KKKKKKKKKK...........",
    ".........KKKWWWlllllKKK.........",
    ".......KKWWllllllllllllKK.......",
    "......KKWlldddKKKddddlllKK......",
    ".....KKWlddKKKKKKKKKddlllKK.....",
    "....KKWldKKKllllldddKKddllKK....",
    "...KKWldKKllllllllddddKdlldKK...",
    "...KWldKKlWWWllllldddddKdlldK...",
    "..KWldKKlWWWllllllddddddKdlddK..",
    "..KWldKlWWWlllllllddddddKKlldK..",
    ".KKldKKllllllllllddddddddKlldKK.",
    ".KWldKllllllllllddddddddKKKlddK.",
    ".KWldKllllllllldddddddddKKKlldK.",
    ".KllKKllllllllddddddddddKKKlldK.",
    ".KllKKlllllllddddddddddKKKKlldK.",
    ".KllKKdllllddddddddddddKKKKlldK.",
    ".KlldKddddddddddddddddKKKKKWldK.",
    ".KlldKdddddddddddddddKKKKKKWlKK.",
    ".KlldKddddddddddddddKKKKKKKldKK.",
    ".KKlldKddddddddddddKKKKKKKWldKK.",
    "..KlldKddddddddddKKKKKKKKKWlKK..",
    "..KdlldKddddddddKKKKKKKKKWldKK..",
    "...KllldKKdddKKKKKKKKKKKWldKK...",
    "...KKllldKKKKKKKKKKKKKKWWldKK...",
    "....KKdlllKKKKKKKKKKKKWlldKK....",
    ".....KKdllllKKKKKKKKWWlddKK.....",
    "......KKddlllllWWWWllldKKK......",
    ".......KKKdddllllllddKKKK.......",
    ".........KKKKdddddKKKKK.........",
    "...........KKKKKKKKKK...........",
    "................................",
};
// The 32 x 32 here must agree with the rows above: 32 strings of 32 letters. The dome is shaded
// from l at the upper left through d to K at the lower right, with a small W highlight, so the
// light falls from the upper left as it does on the bezel. The first six and last six rows hold
// bezel and rim only and are repeated letter for letter in the lit lamp; a change to them has to
// be made in both pictures or the outline jumps when the lamp switches.
constexpr PixelArt kRoundLampOff{"RoundLampOff", 32, 32, kRoundLampOffRows};
// Checked while compiling, so an edit to the rows that WellFormed rejects stops the build instead
// of showing up when the picture is parsed.
static_assert(WellFormed(kRoundLampOff));

// The same dome lit green.
constexpr std::string_view kRoundLampOnRows[] = {
    "................................",
    "...........KKKKKKKKKK...........",
    ".........KKKWWWlllllKKK.........",
    ".......KKWWllllllllllllKK.......",
    "......KKWlldddKKKddddlllKK......",
    ".....KKWlddKKKKKKKKKddlllKK.....",
    "....KKWldKKKGGGGGGGGKKddllKK....",
    "...KKWldKKGGGGGGGGGGGGKdlldKK...",
    "...KWldKKGWWWGGGGGGGGGGKdlldK...",
    "..KWldKKGWWWGGGGGGGGGGGGKdlddK..",
    "..KWldKGWWWGGGGGGGGGGGGGgKlldK..",
    ".KKldKKGGGGWWWGGGGGGGGGGgKlldKK.",
    ".KWldKGGGGGWWWGGGGGGGGGGggKlddK.",
    ".KWldKGGGGGWWGGGGGGGGGGgggKlldK.",
    ".KllKKGGGGGGGGGGGGGGGGGgggKlldK.",
    ".KllKKGGGGGGGGGGGGGGGGggggKlldK.",
    ".KllKKGGGGGGGGGGGGGGGGggggKlldK.",
    ".KlldKGGGGGGGGGGGGGGGgggggKWldK.",
    ".KlldKGGGGGGGGGGGGGGggggggKWlKK.",
    ".KlldKGGGGGGGGGGGGGgggggggKldKK.",
    ".KKlldKGGGGGGGGGGggggggggKWldKK.",
    "..KlldKGGGGGGGGGgggggggggKWlKK..",
    "..KdlldKGGGGGGggggggggggKWldKK..",
    "...KllldKggggggggggggggKWldKK...",
    "...KKllldKggggggggggggKWWldKK...",
    "....KKdlllKKggggggggKKWlldKK....",
    ".....KKdllllKKKKKKKKWWlddKK.....",
    "......KKddlllllWWWWllldKKK......",
    ".......KKKdddllllllddKKKK.......",
    ".........KKKKdddddKKKKK.........",
    "...........KKKKKKKKKK...........",
    "................................",
};
// Only the dome differs from the unlit lamp: its l, d and K shading becomes G, with g towards the
// lower right, and a second W patch appears in rows 11 to 13, counted from 0. Some K letters at
// the dome's right edge turn into g as well, so the dark rim there is thinner than in the unlit
// picture while the bezel stays where it was.
constexpr PixelArt kRoundLampOn{"RoundLampOn", 32, 32, kRoundLampOnRows};
static_assert(WellFormed(kRoundLampOn));

// A faceted grey gem in a diamond-shaped bezel.
constexpr std::string_view kDiamondLampOffRows[] = {
    "...............KK...............",
    "..............KWdK..............",
    ".............KWlldK.............",
    "............KWldlldK............",
    "...........KWldKdlldK...........",
    "..........KWldKKKdlldK..........",
    ".........KWldKKddKdlldK.........",
    "........KWldKKldddKdlldK........",
    ".......KWldKKllddddKdlldK.......",
    "......KWldKKllldddddKdlldK......",
    ".....KWldKKllllddddddKdlldK.....",
    "....KWldKKlWWlldddddddKdlldK....",
    "...KWldKKllWWWlddddddddKdlldK...",
    "..KWldKKllllWlldddddddddKdlldK..",
    ".KWldKKllllllllddddddddddKdlldK.",
    "KWldKKddddddddddddddddddddKdlldK",
    "KdlldKddddddddddddddddddddKWldKK",
    ".KdlldKddddddddKKKKKKKKKKKWldKK.",
    "..KdlldKdddddddKKKKKKKKKKWldKK..",
    "...KdlldKddddddKKKKKKKKKWldKK...",
    "....KdlldKdddddKKKKKKKKWldKK....",
    ".....KdlldKddddKKKKKKKWldKK.....",
    "......KdlldKdddKKKKKKWldKK......",
    ".......KdlldKddKKKKKWldKK.......",
    "........KdlldKdKKKKWldKK........",
    ".........KdlldKKKKWldKK.........",
    "..........KdlldKKWldKK..........",
    "...........KdlldWldKK...........",
    "............KdllldKK............",
    ".............KdldKK.............",
    "..............KdKK..............",
    "...............KK...............",
};
// Four facets meet in the middle of the gem. The upper left one is l with a few W, the upper right
// and lower left are d, and the lower right is K, which keeps the light in the same corner as on
// the round lamp. The facets change over at rows 15 and 16, the widest rows, where the bezel
// touches both sides of the picture.
constexpr PixelArt kDiamondLampOff{"DiamondLampOff", 32, 32, kDiamondLampOffRows};
static_assert(WellFormed(kDiamondLampOff));

// The same gem lit green.
constexpr std::string_view kDiamondLampOnRows[] = {
    "...............KK...............",
    "..............KWdK..............",
    ".............KWlldK.............",
    "............KWldlldK............",
    "...........KWldKdlldK...........",
    "..........KWldKKKdlldK..........",
    ".........KWldKKGGKdlldK.........",
    "........KWldKKWGGGKdlldK........",
    ".......KWldKKWWGGGGKdlldK.......",
    "......KWldKKWWWGGGGGKdlldK......",
    ".....KWldKKWWWWGGGGGGKdlldK.....",
    "....KWldKKWWWWWGGGGGGGKdlldK....",
    "...KWldKKWWWWWWGGGGGGGGKdlldK...",
    "..KWldKKWWWWWWWGGGGGGGGGKdlldK..",
    ".KWldKKWWWWWWWWGGGGGGGGGGKdlldK.",
    "KWldKKGGGGGGGGGGGgggggggggKdlldK",
    "KdlldKGGGGGGGGGGGgggggggggKWldKK",
    ".KdlldKGGGGGGGGggggggggggKWldKK.",
    "..KdlldKGGGGGGGgggggggggKWldKK..",
    "...KdlldKGGGGGGggggggggKWldKK...",
    "....KdlldKGGGGGgggggggKWldKK....",
    ".....KdlldKGGGGggggggKWldKK.....",
    "......KdlldKGGGgggggKWldKK......",
    ".......KdlldKGGggggKWldKK.......",
    "........KdlldKGgggKWldKK........",
    ".........KdlldKggKWldKK.........",
    "..........KdlldKKWldKK..........",
    "...........KdlldWldKK...........",
    "............KdllldKK............",
    ".............KdldKK.............",
    "..............KdKK..............",
    "...............KK...............",
};
// The facets keep their places and change letters: W at the upper left, G at the upper right and
// lower left, g at the lower right. As with the round lamp, the first six and last six rows equal
// those of the unlit gem and must be edited together with them.
constexpr PixelArt kDiamondLampOn{"DiamondLampOn", 32, 32, kDiamondLampOnRows};
static_assert(WellFormed(kDiamondLampOn));

// The slider without its knob: a sunken black bar between two rows of tick marks,
// one tick pair beside each knob position.
constexpr std::string_view kSliderTrackRows[] = {
    "................................",
    ".............dddddW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    "..dddd.......dKKKKW.......dddd..",
    "..WWWW.......dKKKKW.......WWWW..",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    "..dddd.......dKKKKW.......dddd..",
    "..WWWW.......dKKKKW.......WWWW..",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    "..dddd.......dKKKKW.......dddd..",
    "..WWWW.......dKKKKW.......WWWW..",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    "..dddd.......dKKKKW.......dddd..",
    "..WWWW.......dKKKKW.......WWWW..",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............dKKKKW.............",
    ".............WWWWWW.............",
    "................................",
};
// The tick pairs lie in rows 4-5, 11-12, 18-19 and 25-26, counted from 0, so they are 7 rows
// apart. kKnobTops steps by the same 7; moving a tick pair means moving the matching knob top too.
// The ticks fill columns 2-5 and 26-29, which leaves columns 6-25 free for the knob.
constexpr PixelArt kSliderTrack{"SliderTrack", 32, 32, kSliderTrackRows};
static_assert(WellFormed(kSliderTrack));

// The knob: a cyan bar with a grip groove, lit from above.
constexpr std::string_view kSliderKnobRows[] = {
    ".KKKKKKKKKKKKKKKKKK.",
    "KWWWWWWWWWWWWWWWWWCK",
    "KWCCCCCCCCCCCCCCCCcK",
    "KCccccccccccccccccKK",
    "KCKKKKKKKKKKKKKKKKcK",
    "KCCCCCCCCCCCCCCCCccK",
    "KCcccccccccccccccccK",
    ".KKKKKKKKKKKKKKKKKK.",
};
// The knob's 8 rows are an even number, so its middle is a pair of rows, 3 and 4, that can line up
// with a two-row tick. Top row 22 puts that pair on rows 25 and 26, the lowest tick.
constexpr PixelArt kSliderKnob{"SliderKnob", 20, 8, kSliderKnobRows};
static_assert(WellFormed(kSliderKnob));

// Where the knob's top row lies for positions 0 (bottom, slow) ... 3 (top,
// fast), and its left column; each position is centred on its ticks.
constexpr int kKnobTops[] = {22, 15, 8, 1};
// Centres the knob across the picture: (32 - 20) / 2 = 6. It then covers columns 6 to 25 and just
// meets the ticks on both sides without hiding them.
constexpr int kKnobLeft = 6;

}  // namespace

// Parses the rows afresh on each call and keeps nothing, so a caller that draws often should hold
// on to the result.
platform::Picture RoundLamp(bool on) { return ParsePixelArt(on ? kRoundLampOn : kRoundLampOff); }
platform::Picture DiamondLamp(bool on) { return ParsePixelArt(on ? kDiamondLampOn : kDiamondLampOff); }

// Composes the picture from two pieces, so the four states share one track and differ only in
// where the knob lands.
platform::Picture SpeedSlider(int position) {
  // Tested before anything is drawn, because position indexes kKnobTops below and -1 or 4 would
  // read outside its four entries.
  if (position < 0 || position > 3) throw std::out_of_range("the speed slider has positions 0 to 3");
  platform::Picture slider = ParsePixelArt(kSliderTrack);
  // The knob goes on after the track so that it covers the bar. Position 3 puts it on rows 1 to 8
  // and position 0 on rows 22 to 29, both inside the 32 rows.
  Stamp(slider, ParsePixelArt(kSliderKnob), kKnobLeft, kKnobTops[position]);
  return slider;
}

}  // namespace auralith::resources::art
