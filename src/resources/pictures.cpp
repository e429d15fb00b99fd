#include "resources/pictures.h"

#include <array>
#include <stdexcept>
#include <string>

#include "resources/art.h"

namespace auralith::resources {
namespace {

platform::Picture Build(PictureId id) {
  switch (id) {
    case PictureId::ProgramIcon:
      return art::ProgramIcon();
    case PictureId::InformationIcon:
      return art::InformationIcon();
    case PictureId::ExclamationIcon:
      return art::ExclamationIcon();
    case PictureId::StopIcon:
      return art::StopIcon();
    case PictureId::RoundLampOff:
      return art::RoundLamp(false);
    case PictureId::RoundLampOn:
      return art::RoundLamp(true);
    case PictureId::DiamondLampOff:
      return art::DiamondLamp(false);
    case PictureId::DiamondLampOn:
      return art::DiamondLamp(true);
    case PictureId::SpeedSlider0:
      return art::SpeedSlider(0);
    case PictureId::SpeedSlider1:
      return art::SpeedSlider(1);
    case PictureId::SpeedSlider2:
      return art::SpeedSlider(2);
    case PictureId::SpeedSlider3:
      return art::SpeedSlider(3);
    case PictureId::AboutBackground:
      return art::AboutBackground();
    case PictureId::AboutLogo:
      return art::AboutLogo();
  }
  throw std::out_of_range("no such picture");
}

using PictureSet = std::array<platform::Picture, kPictureCount>;

// Relies on the ids running from 0 without gaps and on AboutLogo being last, since kPictureCount
// is AboutLogo + 1. An id added after it would not be built.
PictureSet BuildAll() {
  PictureSet set;
  for (int i = 0; i < kPictureCount; ++i) set[static_cast<std::size_t>(i)] = Build(static_cast<PictureId>(i));
  return set;
}

// The ids of one store must stay next to each other and in index order, because the result is
// plain addition: SpeedSlider0 is 8, so Img4Butn(3) gives 11, SpeedSlider3.
PictureId FromStore(std::string_view store, int index, int count, PictureId first) {
  if (index < 0 || index >= count)
    throw std::out_of_range(std::string(store) + " holds no picture " + std::to_string(index));
  return static_cast<PictureId>(static_cast<int>(first) + index);
}

}  // namespace

std::string_view PictureName(PictureId id) {
  switch (id) {
    case PictureId::ProgramIcon:
      return "ProgramIcon";
    case PictureId::InformationIcon:
      return "InformationIcon";
    case PictureId::ExclamationIcon:
      return "ExclamationIcon";
    case PictureId::StopIcon:
      return "StopIcon";
    case PictureId::RoundLampOff:
      return "RoundLampOff";
    case PictureId::RoundLampOn:
      return "RoundLampOn";
    case PictureId::DiamondLampOff:
      return "DiamondLampOff";
    case PictureId::DiamondLampOn:
      return "DiamondLampOn";
    case PictureId::SpeedSlider0:
      return "SpeedSlider0";
    case PictureId::SpeedSlider1:
      return "SpeedSlider1";
    case PictureId::SpeedSlider2:
      return "SpeedSlider2";
    case PictureId::SpeedSlider3:
      return "SpeedSlider3";
    case PictureId::AboutBackground:
      return "AboutBackground";
    case PictureId::AboutLogo:
      return "AboutLogo";
  }
  return "?";
}

// If BuildAll throws, the static stays uninitialised and the next call builds again from the
// start.
const platform::Picture& LoadPicture(PictureId id) {
  // Built together on first use (thread-safe static initialisation); a
  // malformed picture fails the first load rather than showing garbage.
  static const PictureSet pictures = BuildAll();
  const int index = static_cast<int>(id);
  // Keeps a cast, out-of-range id from indexing past the array.
  if (index < 0 || index >= kPictureCount) throw std::out_of_range("no such picture");
  return pictures[static_cast<std::size_t>(index)];
}

PictureId ImgButn(int index) { return FromStore("imgButn", index, 2, PictureId::RoundLampOff); }
PictureId ImgDiamondButn(int index) { return FromStore("imgDiamondButn", index, 2, PictureId::DiamondLampOff); }
PictureId Img4Butn(int index) { return FromStore("img4Butn", index, 4, PictureId::SpeedSlider0); }

const platform::Picture* MessageIconPicture(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::Stop:
      return &LoadPicture(PictureId::StopIcon);
    case platform::MessageIcon::Exclamation:
      return &LoadPicture(PictureId::ExclamationIcon);
    case platform::MessageIcon::Information:
      return &LoadPicture(PictureId::InformationIcon);
    case platform::MessageIcon::None:
      break;
  }
  return nullptr;
}

}  // namespace auralith::resources
