#include "platform/win32/LayoutFont.h"

#include <cstdlib>

#include "platform/win32/Dpi.h"
#include "platform/win32/Handles.h"

namespace {

// The face the system gives dialogs in place of the older faces; it scales
// to every size (Tahoma from Windows 2000 on).
const char kScalableFace[] = "MS Shell Dlg 2";

HFONT CreateFace(const char* face, int height, int width) {
  return CreateFontA(height, width, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face);
}

struct FaceSize {
  int height = 0;  // of the characters, negative as CreateFont counts it
  int averageWidth = 0;
  int sampleWidth = 0;
};

// Measured by every character a layout's texts are made of, space to tilde.
FaceSize Measure(HDC dc, HFONT font) {
  char sample[95];
  for (int i = 0; i < 95; ++i) sample[i] = static_cast<char>(' ' + i);
  FaceSize size;
  SelectedObject selected(dc, font);
  TEXTMETRICA metrics;
  SIZE extent;
  if (GetTextMetricsA(dc, &metrics) && GetTextExtentPoint32A(dc, sample, 95, &extent)) {
    size.height = metrics.tmInternalLeading - metrics.tmHeight;
    size.averageWidth = metrics.tmAveCharWidth;
    size.sampleWidth = extent.cx;
  }
  return size;
}

}  // namespace

UniqueFont CreateLayoutFont(const char* face, int height96, int dpi) {
  const int height = Scale(height96, dpi);
  HFONT font = CreateFace(face, height, 0);
  if (dpi == kLayoutDpi || font == nullptr) return UniqueFont(font);
  MemoryDC memory;
  HDC dc = memory.Get();
  if (dc == nullptr) return UniqueFont(font);
  const FaceSize own = Measure(dc, font);
  if (own.height != 0 && std::abs(own.height - height) > 1) {
    const int room = MulDiv(own.sampleWidth, height, own.height);
    HFONT scalable = CreateFace(kScalableFace, height, 0);
    FaceSize size = Measure(dc, scalable);
    for (int width = size.averageWidth - 1; scalable != nullptr && size.sampleWidth > room &&
                                            width > 0;
         --width) {
      DeleteObject(scalable);
      scalable = CreateFace(kScalableFace, height, width);
      size = Measure(dc, scalable);
    }
    if (scalable != nullptr) {
      DeleteObject(font);
      font = scalable;
    }
  }
  return UniqueFont(font);
}
