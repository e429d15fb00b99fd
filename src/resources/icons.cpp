// The icons: the program's own and the three a message box can show.
#include "resources/art.h"
#include "resources/pixel_art.h"

namespace auralith::resources::art {
namespace {

// A standing stone in a golden ring, before a starry night-sky disc.
constexpr std::string_view kProgramIconRows[] = {
    "................................", "...........KKKKKKKKKK...........", ".........KKBBBBBBBBBBKK.........",
    "........KBBbbbbbbbbbbdBK........", ".......KBlbbbbbbbbKKKbbBK.......", "......KBbbbbbbbbKKllKbbbBK......",
    ".....KBbbbbbbbKKWWddKbbblBK.....", "....KBbbbbbbKKWWllddKbbbbbBK....", "...KBBbbbbKKWWlldlddKbbbbbBBK...",
    "...KBbWbbbKWllllllddKbbbbbbBK...", "...KBbbbbbKWlldlllddKbbbbbbBK...", "..KBbbbbbbKWllllllddKbbbbbWbBK..",
    "..KBbbbbbbKWldllllddKbbbbbbbBK..", "..KBbbbbbYKWllllllddKYYbbbbbBK..", "..KBbdYyyyKWlllldlddKyyyyYbbBK..",
    "..KBYyybbbKWllllllddKbbbbyyYBK..", ".KYYybbbbbKWllllllddKbbbbbbyYYK.", ".KYWbbbbbbKWllllllddKbbbbbbbYYK.",
    "KYWWBbbbbbKWllllllddKbbbbbbBYYYK", "KyWWWbbbbbKWllllllddKbbbbbbYYYyK", ".KyWWWWbbbKWllllllddKbbbbYYYYyK.",
    ".KyyWWWWYYKWllllllddKYYYYYYYyyK.", "..KKyYYYYYYYYYYYYYYYYYYYYYYyKK..", "....KKyyYYYYYYYYYYYYYYYYyyKK....",
    "........KKyyYYYYYYYYyyKK........", ".........KKWllllllddKK..........", "..........KWlldlllddK...........",
    "..........KWllllllddK...........", "..........KWllllllddK...........", "..........KKKKKKKKKKK...........",
    "................................", "................................",
};
// ParsePixelArt takes 32 as the row length and the row count, so both numbers must match the text
// above: 32 strings of 32 characters. The two blank rows at the foot count towards the height and
// have to stay. `rows` is a span that only points at the array; the array is a namespace-scope
// constant, so the text stays valid for the whole run.
constexpr PixelArt kProgramIcon{"ProgramIcon", 32, 32, kProgramIconRows};
// Runs FindArtFault while compiling. Deleting one character from a row leaves 31 where the width
// says 32, and the build stops here. WellFormed passes on only a yes or no, so the build error
// names the picture but not the row; the same check inside ParsePixelArt gives row and column.
static_assert(WellFormed(kProgramIcon));

// A blue disc lit from the top left, with a white "i".
constexpr std::string_view kInformationIconRows[] = {
    "..............KKKK..............", "..........KKKKCCCCKKKK..........", "........KKCCCCCCCCCCCCKK........",
    ".......KCCCCCBBBBBBCCCCCK.......", "......KCCCBBBBBBBBBBBBCCCK......", ".....KCCCBBBBBBBBBBBBBBCBBK.....",
    "....KCCBBBBBBBBWWWBBBBBBBBBK....", "...KCCBBBBBBBBWWWWWBBBBBBBBbK...", "..KCCCBBBBBBBBWWWWWbBBBBBBbbbK..",
    "..KCCBBBBBBBBBWWWWWbBBBBBBBbbK..", ".KCCBBBBBBBBBBBWWWbbBBBBBBBBbbK.", ".KCCBBBBBBBBBBBBbbbBBBBBBBBBbbK.",
    ".KCCBBBBBBBBBBBBBBBBBBBBBBBBbbK.", ".KCBBBBBBBBBWWWWWWWBBBBBBBBBbbK.", "KCCBBBBBBBBBBbWWWWWbBBBBBBBbbbbK",
    "KCCBBBBBBBBBBBWWWWWbBBBBBBbbbbbK", "KCCBBBBBBBBBBBWWWWWbBBBBBbbbbbbK", "KCCBBBBBBBBBBBWWWWWbBBBBBbbbbbbK",
    ".KCBBBBBBBBBBBWWWWWbBBBBBbbbbbK.", ".KCCBBBBBBBBBBWWWWWbBBBBBbbbbbK.", ".KCCBBBBBBBBBBWWWWWbBBBBbbbbbbK.",
    ".KCCBBBBBBBBBBWWWWWbBBBBbbbbbbK.", "..KCCBBBBBBBBBWWWWWbBBBbbbbbbK..", "..KCCCBBBBBBBBWWWWWbBBbbbbbbbK..",
    "...KCBBBBBBWWWWWWWWWWWbbbbbbK...", "....KBBBBBBWWWWWWWWWWWbbbbbK....", ".....KBBbBBBbbbbbbbbbbbbbbK.....",
    "......KbbbBBBBbbbbbbbbbbbK......", ".......KbbbbbbbbbbbbbbbbK.......", "........KKbbbbbbbbbbbbKK........",
    "..........KKKKbbbbKKKK..........", "..............KKKK..............",
};
// Each character becomes one cell at the same row and column. The first row has 14 dots, four K
// and 14 dots, so columns 14 to 17 turn black and the other 28 cells stay see-through.
constexpr PixelArt kInformationIcon{"InformationIcon", 32, 32, kInformationIconRows};
// A space is not in the legend, so padding a row with blanks fails here; the see-through surround
// has to be written as dots.
static_assert(WellFormed(kInformationIcon));

// A yellow warning triangle with a black "!".
constexpr std::string_view kExclamationIconRows[] = {
    "................................", "...............KK...............", "..............KWyK..............",
    "..............KWyK..............", ".............KWWyyK.............", ".............KWYYyK.............",
    "............KWWYYyyK............", "............KWYYYYyK............", "...........KWWYYYYyyK...........",
    "...........KWYKKKKYyK...........", "..........KWWYKKKKYyyK..........", "..........KWYYKKKKYYyK..........",
    ".........KWWYYKKKKYYyyK.........", ".........KWYYYKKKKYYYyK.........", "........KWYYYYKKKKYYYYyK........",
    ".......KWWYYYYKKKKYYYYyyK.......", ".......KWYYYYYKKKKYYYYYyK.......", "......KWWYYYYYKKKKYYYYYyyK......",
    "......KWYYYYYYKKKKYYYYYYyK......", ".....KWWYYYYYYYKKYYYYYYYyyK.....", ".....KWYYYYYYYYKKYYYYYYYYyK.....",
    "....KWYYYYYYYYYYYYYYYYYYYYyK....", "....KWYYYYYYYYYKKYYYYYYYYYyK....", "...KWYYYYYYYYYKKKKYYYYYYYYYyK...",
    "...KWYYYYYYYYYKKKKYYYYYYYYYyK...", "..KWYYYYYYYYYYYKKYYYYYYYYYYYyK..", "..KWYYYYYYYYYYYYYYYYYYYYYYYYyK..",
    ".KyyyyyyyyyyyyyyyyyyyyyyyyyyyyK.", "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..", "................................",
    "................................", "................................",
};
// The last three rows are nothing but dots, yet they are part of the 32; removing them would need
// a smaller height as well. The mark inside the triangle is drawn with K, which is an opaque black
// cell and not a hole, so it looks the same over any background.
constexpr PixelArt kExclamationIcon{"ExclamationIcon", 32, 32, kExclamationIconRows};
static_assert(WellFormed(kExclamationIcon));

// A red octagon with a white rim and a white cross.
constexpr std::string_view kStopIconRows[] = {
    "..........KKKKKKKKKKKK..........", ".........KrrrrrrrrrrrrK.........", "........KrWWWWWWWWWWWWrK........",
    ".......KrWWWWWWWWWWWWWWrK.......", "......KrWWrrrrrrrrrrrrWWrK......", ".....KrWWrrRRRRRRRRRRRRWWrK.....",
    "....KrWWrrRRRRRRRRRRRRRRWWrK....", "...KrWWrrRRRRRRRRRRRRRRRRWWrK...", "..KrWWrrRRRRRRRRRRRRRRRRRRWWrK..",
    ".KrWWrrRRWWWRRRRRRRRWWWRRRRWWrK.", "KrWWrrRRRWWWWRRRRRRWWWWrRRRRWWrK", "KrWWrRRRRWWWWWRRRRWWWWWrRRRRWWrK",
    "KrWWrRRRRRWWWWWRRWWWWWrrRRRRWWrK", "KrWWrRRRRRRWWWWWWWWWWrrRRRRRWWrK", "KrWWrRRRRRRRWWWWWWWWrrRRRRRRWWrK",
    "KrWWrRRRRRRRRWWWWWWrrRRRRRRRWWrK", "KrWWrRRRRRRRRWWWWWWrRRRRRRRRWWrK", "KrWWrRRRRRRRWWWWWWWWRRRRRRRRWWrK",
    "KrWWrRRRRRRWWWWWWWWWWRRRRRRRWWrK", "KrWWrRRRRRWWWWWrrWWWWWRRRRRRWWrK", "KrWWrRRRRWWWWWrrRRWWWWWRRRRRWWrK",
    "KrWWrRRRRWWWWrrRRRRWWWWrRRRRWWrK", ".KrWWRRRRWWWrrRRRRRRWWWrRRRWWrK.", "..KrWWRRRRrrrRRRRRRRRrrrRRWWrK..",
    "...KrWWRRRRRRRRRRRRRRRRRRWWrK...", "....KrWWRRRRRRRRRRRRRRRRWWrK....", ".....KrWWRRRRRRRRRRRRRRWWrK.....",
    "......KrWWRRRRRRRRRRRRWWrK......", ".......KrWWWWWWWWWWWWWWrK.......", "........KrWWWWWWWWWWWWrK........",
    ".........KrrrrrrrrrrrrK.........", "..........KKKKKKKKKKKK..........",
};
// Case carries the shading here: R is FixedColour(12) and r is FixedColour(4), so changing the
// case of a letter still passes the check but alters the picture.
constexpr PixelArt kStopIcon{"StopIcon", 32, 32, kStopIconRows};
// Letters without a partner in the other case are caught: k, w, L and D are outside the legend, so
// typing one of them for K, W, l or d fails the build.
static_assert(WellFormed(kStopIcon));

}  // namespace

// Parses the text afresh on each call and returns a new picture by value. LoadPicture in
// pictures.cpp keeps the built copy, so code that shows pictures should go through it and not call
// these functions repeatedly.
platform::Picture ProgramIcon() { return ParsePixelArt(kProgramIcon); }
// ParsePixelArt throws on malformed text, but the static_assert beside the table has already ruled
// that out for this constant.
platform::Picture InformationIcon() { return ParsePixelArt(kInformationIcon); }
platform::Picture ExclamationIcon() { return ParsePixelArt(kExclamationIcon); }
// The tables sit in the unnamed namespace, so these four functions are the way other source files
// reach the icons.
platform::Picture StopIcon() { return ParsePixelArt(kStopIcon); }

}  // namespace auralith::resources::art
