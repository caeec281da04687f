#pragma once

#include <string>

extern "C" {
#include <libswscale/swscale.h>
}

namespace kt::pieces {

// The functions of FFmpeg's libswscale that the resampling of pieces at
// lower densities uses, declared by its own header. The library is not
// linked: it is opened when the first piece is resampled, so that a
// program that resamples none never loads it and libavutil with its
// hardware interfaces.
struct SwscaleLibrary {
  decltype(&::sws_getContext) sws_getContext = nullptr;
  decltype(&::sws_freeContext) sws_freeContext = nullptr;
  decltype(&::sws_scale) sws_scale = nullptr;
};

// libswscale by the soname the build found, loaded on the first call.
// Throws kt::Error naming the library and the pieces that need it when it
// cannot be loaded or lacks a function (each call, once it failed).
const SwscaleLibrary& swscale();

// The functions of the library of that soname; throws kt::Error as
// swscale() does. swscale() loads the build's soname through it.
SwscaleLibrary loadSwscale(const std::string& soname);

}  // namespace kt::pieces
