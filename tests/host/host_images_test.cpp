// The test host's images, which the render tests rely on: layouts as the format says, every
// fetch a handle of its own, released once, and the faults it is told to produce.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "clip.h"
#include "effect.h"
#include "host.h"
#include "image.h"
#include "ofx_image_effect.h"
#include "suites.h"

namespace tavrin::test {
namespace {

// The colour encodes the position, red as x and green as y, so a read from the wrong address
// yields the coordinates of the pixel it hit.
host::Rgba at(int x, int y) { return {static_cast<float>(x), static_cast<float>(y), 0.5f, 1}; }

// Copies the bytes out instead of casting the address, which keeps the read free of alignment and
// aliasing rules.
float firstChannel(const std::byte* address) {
  float value = 0;
  std::memcpy(&value, address, sizeof value);
  return value;
}

// The bounds exclude their upper ends: {2, 10, 6, 13} is 4 columns by 3 rows. A row takes 4 pixels
// of 3 floats, 48 bytes, plus 8 of padding, so the stride is 56, or -56 when the top row comes
// first in memory.
TEST(HostImages, LayRowsOutAsTheFormatSays) {
  host::ImageFormat format;
  format.bounds = {2, 10, 6, 13};
  format.components = kOfxImageComponentRGB;
  format.rowPadding = 8;
  for (const bool topDown : {false, true}) {
    SCOPED_TRACE(topDown);
    format.topDown = topDown;
    host::Image image(format, at);
    EXPECT_EQ(image.rowBytes(), (topDown ? -1 : 1) * (4 * 3 * 4 + 8));
    const auto* origin = static_cast<const std::byte*>(image.data());
    EXPECT_EQ(firstChannel(origin), 2);                              // column x1 of row y1
    EXPECT_EQ(firstChannel(origin + 2 * image.rowBytes() + 12), 3);  // column x1 + 1 of row y1 + 2
    // The last column of the last row, since x2 is 6 and y2 is 13. Alpha reads as 1 although the
    // format stores three channels.
    EXPECT_EQ(image.pixel(5, 12), (host::Rgba{5, 12, 0.5f, 1}));
  }
}

// A clip name the effect does not define is a bad handle, and the host notes the request.
TEST(HostClips, AnswerOnlyTheNamesDefined) {
  host::Host host;
  // The instance takes its clips from this descriptor, so the output is the one name it can
  // answer.
  host::Effect descriptor(host);
  host::Clip* defined = nullptr;
  ASSERT_EQ(descriptor.defineClip(kOfxImageEffectOutputClipName, &defined), kOfxStatOK);
  host::Effect instance(host, descriptor, kOfxImageEffectContextGenerator);
  const OfxImageEffectSuiteV1& suite = host::imageEffectSuite();
  OfxImageClipHandle clip = nullptr;
  EXPECT_EQ(suite.clipGetHandle(instance.handle(), kOfxImageEffectOutputClipName, &clip, nullptr),
            kOfxStatOK);
  EXPECT_EQ(clip, instance.clip(kOfxImageEffectOutputClipName)->handle());
  for (const char* undefined : {"Source", "Holdout"}) {
    EXPECT_EQ(suite.clipGetHandle(instance.handle(), undefined, &clip, nullptr),
              kOfxStatErrBadHandle);
  }
  EXPECT_EQ(host.undefinedClipsAsked(), (std::vector<std::string>{"Source", "Holdout"}));
}

TEST(HostImages, AreLentOncePerFetchAndReleasedOnce) {
  host::Host host;
  const host::Clip descriptor(host, "Source");
  host::Clip clip(host, descriptor);
  const OfxImageEffectSuiteV1& suite = host::imageEffectSuite();
  OfxPropertySetHandle image = nullptr;
  // Nothing is connected yet, so the fetch fails.
  EXPECT_EQ(suite.clipGetImage(clip.handle(), 0, nullptr, &image), kOfxStatFailed);

  host::ImageFormat format;
  format.bounds = {0, 0, 4, 2};
  format.pixelAspect = 2;
  format.renderScale = {0.5, 0.25};
  clip.connect(format, at);
  OfxPropertySetHandle again = nullptr;
  ASSERT_EQ(suite.clipGetImage(clip.handle(), 3, nullptr, &image), kOfxStatOK);
  ASSERT_EQ(suite.clipGetImage(clip.handle(), 3, nullptr, &again), kOfxStatOK);
  EXPECT_NE(image, again);
  EXPECT_EQ(host.imagesFetched(), 2);
  EXPECT_EQ(suite.clipReleaseImage(image), kOfxStatOK);
  // A handle is spent by its first release. The refused second one isn't counted either: three
  // calls leave imagesReleased at 2.
  EXPECT_EQ(suite.clipReleaseImage(image), kOfxStatErrBadHandle);
  EXPECT_EQ(suite.clipReleaseImage(again), kOfxStatOK);
  EXPECT_EQ(host.imagesReleased(), 2);

  OfxRectD region{};
  // The region is in canonical units, so the render scale is divided out and the pixel aspect
  // widens x alone: 4 * 2 / 0.5 = 16 across, 2 / 0.25 = 8 up.
  ASSERT_EQ(suite.clipGetRegionOfDefinition(clip.handle(), 3, &region), kOfxStatOK);
  EXPECT_EQ(region.x2, 16);  // 4 columns of 2 units at a scale of 0.5
  EXPECT_EQ(region.y2, 8);

  // An OK status chosen as the fault makes the fetch report success without an image. The variable
  // still holds an old handle here, so the null shows that the host wrote it.
  host.faults().imageFetchStatus = {{"Source", kOfxStatOK}};
  EXPECT_EQ(suite.clipGetImage(clip.handle(), 3, nullptr, &image), kOfxStatOK);
  EXPECT_EQ(image, nullptr);
}

TEST(HostImages, AbortAfterTheChosenNumberOfQueries) {
  host::Host host;
  // Two queries pass and the third aborts; the count includes the one that aborted.
  host.faults().abortAfter = 2;
  EXPECT_FALSE(host.abortRequested());
  EXPECT_FALSE(host.abortRequested());
  EXPECT_TRUE(host.abortRequested());
  EXPECT_EQ(host.abortQueries(), 3);
}

}  // namespace
}  // namespace tavrin::test
