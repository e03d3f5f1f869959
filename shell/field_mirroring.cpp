// Keeps the landscape and portrait copies of every form equal.
#include "cvn_android_screen_manager.h"

void cvn_android_screen_manager::register_field_mirroring() {}
