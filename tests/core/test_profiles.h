#pragma once

// Colour profiles made with LittleCMS for the tests of colour conversion.

#include <lcms2.h>

#include <QByteArray>
#include <string>

namespace kt::test {

// The profile's bytes; closes it.
inline QByteArray profileBytes(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// A matrix-and-curve profile of Adobe RGB, a wide-gamut space photos come
// in. A large one takes more than one JPEG marker (64 KiB each).
inline QByteArray adobeRgbProfile(bool large = false) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  if (large) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", std::string(150000, 'c').c_str());
    cmsWriteTag(profile, cmsSigCopyrightTag, text);
    cmsMLUfree(text);
  }
  QByteArray bytes = profileBytes(profile);
  cmsFreeToneCurve(gamma);
  return bytes;
}

}  // namespace kt::test
