// The picture's name and whether it changed since its last save or load: one
// account that all of the page's sections read and the page's desk keeps.
#pragma once

#include "host/studio/picture_state.h"

namespace host::web {

studio::PictureState& page_picture();

}  // namespace host::web
