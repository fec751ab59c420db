// One window message a link posts to its owner, as the links' pure reply
// dispatchers hand them over: the window message itself, so that the link
// posts it as it is. Header only, no threads.
#pragma once
#include "message/WindowMessage.h"

namespace instrument {

using LinkPost = plat::WindowMessage;

}  // namespace instrument
