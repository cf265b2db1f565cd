#include "host/web/page_picture.h"

namespace host::web {

studio::PictureState& page_picture() {
    static studio::PictureState state;  // the page runs one program at a time
    return state;
}

}  // namespace host::web
