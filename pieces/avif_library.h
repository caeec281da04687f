#pragma once

#include <avif/avif.h>

#include <string>

namespace kt::pieces {

// The functions of libavif that AVIF pieces use, declared by libavif's own
// header. The library is not linked: it is opened when the first AVIF
// piece is coded, so that a program that codes none never loads it and
// the AV1 codecs it pulls in.
struct AvifLibrary {
  decltype(&::avifResultToString) avifResultToString = nullptr;
  decltype(&::avifImageCreate) avifImageCreate = nullptr;
  decltype(&::avifImageDestroy) avifImageDestroy = nullptr;
  decltype(&::avifImageAllocatePlanes) avifImageAllocatePlanes = nullptr;
  decltype(&::avifRGBImageSetDefaults) avifRGBImageSetDefaults = nullptr;
  decltype(&::avifImageRGBToYUV) avifImageRGBToYUV = nullptr;
  decltype(&::avifEncoderCreate) avifEncoderCreate = nullptr;
  decltype(&::avifEncoderDestroy) avifEncoderDestroy = nullptr;
  decltype(&::avifEncoderWrite) avifEncoderWrite = nullptr;
  decltype(&::avifRWDataFree) avifRWDataFree = nullptr;
};

// libavif by the soname the build found, loaded on the first call.
// Throws kt::Error naming the library and the AVIF pieces when it cannot be
// loaded or lacks a function (each call, once it failed).
const AvifLibrary& avif();

// The functions of the library of that soname; throws kt::Error as avif()
// does. avif() loads the build's soname through it.
AvifLibrary loadAvif(const std::string& soname);

}  // namespace kt::pieces
