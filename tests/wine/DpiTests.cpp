// The DPI the program runs at and the program's icon at the sizes the shell
// asks for. The DPI is the prefix's LogPixels (96 where it has none): these
// tests hold at every DPI a prefix is set to.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/Dpi.h"
#include "WineTestSupport.h"

namespace {

// HKCU\Control Panel\Desktop\LogPixels, which Wine takes as the system's DPI.
int LogPixels() {
  // LogPixels falls back to 96 three ways: the key can't be opened, the value can't be read, or
  // the value is not a REG_DWORD. A DWORD that is there is returned as it stands, with no range
  // check.
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return 96;
  }
  DWORD value = 0, type = 0, size = sizeof(value);
  LONG got = RegQueryValueExA(key, "LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                              &size);
  RegCloseKey(key);
  // A string or binary LogPixels counts as absent and gives 96. Only a REG_DWORD read that
  // succeeds gives the stored number.
  return got == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int>(value) : 96;
}

// The hand-worked table pins the rounding. For example, 137 at 120 is 171.25 and gives 171, 25 at
// 144 is 37.5 and gives 38, and 3 at 144 is 4.5 and gives 5. The sweep below then ties Scale to
// MulDiv on every value in range.
TEST(Dpi, ScaleRoundsAsMulDiv) {
  struct Case {
    int value96, dpi, scaled;
  };
  // Halves go away from zero: the font's -11 is -14 at 120 (-13.75), 2 is 3
  // at 120 (2.5) and -2 is -3.
  const Case cases[] = {
      {137, 96, 137}, {-11, 96, -11}, {0, 120, 0},    {-11, 120, -14}, {2, 120, 3},
      {-2, 120, -3},  {137, 120, 171}, {112, 120, 140}, {100, 120, 125}, {-11, 144, -17},
      {1, 144, 2},    {3, 144, 5},    {137, 144, 206}, {25, 144, 38},  {-11, 192, -22},
      {137, 192, 274}, {291, 192, 582},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scale(c.value96, c.dpi), c.scaled) << c.value96 << " at " << c.dpi;
  }
  // Every value from -300 to 700 at each of the four DPIs must equal MulDiv(value, dpi, 96).
  // ASSERT stops at the first mismatch, so a wrong Scale reports one line rather than a thousand.
  for (int dpi : {96, 120, 144, 192}) {
    for (int value = -300; value <= 700; ++value) {
      ASSERT_EQ(Scale(value, dpi), MulDiv(value, dpi, 96)) << value << " at " << dpi;
    }
  }
}

// The manifest's awareness is in effect: per monitor, so the system leaves
// the windows' pixels to us.
TEST(Dpi, TheProgramIsPerMonitorAware) {
  using ThreadContext = HANDLE(WINAPI*)();
  using AwarenessOf = int(WINAPI*)(HANDLE);
  // Both functions are looked up by name, not linked. A user32 without them then fails the two
  // ASSERTs below instead of keeping the test program from loading.
  HMODULE user = GetModuleHandleA("user32.dll");
  auto context = reinterpret_cast<ThreadContext>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
  auto awareness = reinterpret_cast<AwarenessOf>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
  ASSERT_NE(context, nullptr);
  ASSERT_NE(awareness, nullptr);
  // In the DPI_AWARENESS enumeration, 0 is unaware, 1 is system aware and 2 is per-monitor aware.
  EXPECT_EQ(awareness(context()), 2) << "DPI_AWARENESS_PER_MONITOR_AWARE";
}

// The program is started first, so its windows exist. The test then checks that the system, the
// screen DC, a null window and each of the program's windows all report the prefix's LogPixels.
TEST(Dpi, EveryWindowAndTheSystemAreAtTheLogPixels) {
  ProgramFixture program;
  program.Start();
  const int dpi = LogPixels();
  // A run at another DPI (HV_DPI) that ran at 96 would prove nothing.
  if (const char* asked = std::getenv("HV_DPI")) {
    ASSERT_EQ(dpi, std::atoi(asked));
  }
  EXPECT_EQ(SystemDpi(), dpi);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), dpi) << "the fallback's answer";
  ReleaseDC(nullptr, screen);
  // A null window must give the same DPI as the system.
  EXPECT_EQ(WindowDpi(nullptr), dpi);
  const std::pair<const char*, HWND> windows[] = {
      {"application", program.app->Handle()},
      {"main", program.mainWindow->Handle()},
      {"options", program.optionsWindow->Handle()},
      {"tray", program.instance->Tray().icon.Handle()},
  };
  // The window's label follows each failure, so a wrong DPI names the window that reported it.
  for (const auto& window : windows) EXPECT_EQ(WindowDpi(window.second), dpi) << window.first;
}

// There are three parts. Fixed metric sizes are checked at four DPIs whatever the running DPI is.
// At the running DPI, the scaled metrics must match the plain ones. Window frames must grow with
// the DPI.
TEST(Dpi, MetricsAndFramesAreThoseOfTheDpiAsked) {
  struct Case {
    int dpi, smallIcon, bigIcon;
  };
  // Windows' own sizes at 100, 125, 150 and 200 %.
  const Case cases[] = {{96, 16, 32}, {120, 20, 40}, {144, 24, 48}, {192, 32, 64}};
  for (const Case& c : cases) {
    EXPECT_EQ(SystemMetricForDpi(SM_CXSMICON, c.dpi), c.smallIcon) << c.dpi;
    EXPECT_EQ(SystemMetricForDpi(SM_CYSMICON, c.dpi), c.smallIcon) << c.dpi;
    EXPECT_EQ(SystemMetricForDpi(SM_CXICON, c.dpi), c.bigIcon) << c.dpi;
  }
  const int dpi = SystemDpi();
  for (int index : {SM_CYCAPTION, SM_CXSMICON, SM_CXICON, SM_CXFIXEDFRAME, SM_CYFIXEDFRAME}) {
    // At the DPI the system runs at, SystemMetricForDpi must give exactly what the unscaled
    // GetSystemMetrics gives for each index.
    EXPECT_EQ(SystemMetricForDpi(index, dpi), GetSystemMetrics(index)) << "metric " << index;
  }

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;
  const DWORD exStyle = WS_EX_CONTROLPARENT;
  auto frame = [&](int at) {
    // 291 x 112 is a client area. Adjusting grows it outward by caption and frame, so top goes
    // negative and bottom goes past 112.
    RECT r = {0, 0, 291, 112};
    EXPECT_TRUE(AdjustWindowRectForDpi(r, style, exStyle, at));
    return r;
  };
  RECT system = {0, 0, 291, 112};
  ASSERT_TRUE(AdjustWindowRectEx(&system, style, FALSE, exStyle));
  RECT atSystem = frame(dpi);
  // At the system DPI, the DPI-aware adjustment must give the very rectangle AdjustWindowRectEx
  // gives for the same styles.
  EXPECT_TRUE(EqualRect(&atSystem, &system));
  // The caption grows with the DPI.
  int previous = 0;
  for (const Case& c : cases) {
    RECT r = frame(c.dpi);
    // Heights must rise strictly from 96 through 192. previous starts at 0, so the first case only
    // needs a positive height.
    EXPECT_GT(r.bottom - r.top, previous) << c.dpi;
    // With a caption and a fixed frame, the distance from the window's top to the client's top is
    // one caption height plus one fixed-frame thickness at that DPI.
    EXPECT_EQ(-r.top, SystemMetricForDpi(SM_CYCAPTION, c.dpi) +
                          SystemMetricForDpi(SM_CYFIXEDFRAME, c.dpi))
        << c.dpi;
    previous = r.bottom - r.top;
  }
}

// An icon as the screen shows it: its size and its pixels drawn on black
// and on white (so the transparent ones count too).
struct IconImage {
  int width = 0;
  int height = 0;
  // Two frames of width*height DWORDs: the one drawn on black, then the one drawn on white. Each
  // starts at its top row, since the DIB below is top-down.
  std::vector<DWORD> pixels;
  bool operator==(const IconImage& other) const {
    return width == other.width && height == other.height && pixels == other.pixels;
  }
};

// A null icon, or one GetIconInfo refuses, gives an empty image (0 x 0, no pixels). Two such
// images compare equal.
IconImage ImageOf(HICON icon) {
  IconImage image;
  ICONINFO info = {};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return image;
  BITMAP bitmap = {};
  // A monochrome icon has no colour bitmap. Its mask holds the AND and XOR halves stacked, which
  // is why the height is halved below.
  GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  image.width = bitmap.bmWidth;
  image.height = info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2;
  // GetIconInfo hands back bitmaps that the caller must delete. Only their sizes were needed here.
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = image.width;
  // A negative height makes the DIB top-down, so the first row in memory is the icon's top row.
  bi.bmiHeader.biHeight = -image.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  MemoryDC dc;
  UniqueHandle<HBITMAP, GdiObjectDeleter> target(
      CreateDIBSection(dc.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  SelectedObject selected(dc.Get(), target.get());
  const size_t count = static_cast<size_t>(image.width) * image.height;
  // Each pass paints the whole DIB with the stock brush, then draws the icon at its own size with
  // mask and image. Transparent pixels take the background, so they differ between the two passes.
  for (int background : {BLACK_BRUSH, WHITE_BRUSH}) {
    RECT all = {0, 0, image.width, image.height};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(background)));
    DrawIconEx(dc.Get(), 0, 0, icon, image.width, image.height, 0, nullptr, DI_NORMAL);
    // GdiFlush makes GDI finish drawing before the DIB's memory is read directly.
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    image.pixels.insert(image.pixels.end(), p, p + count);
  }
  return image;
}

// The program's icon resource's own image of a size.
IconImage ResourceImage(int width, int height) {
  // Icon resource 1 of the running module, asked for at the given size. LoadImage picks from the
  // group the image that best fits that size.
  HICON icon = static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, width, height, 0));
  IconImage image = ImageOf(icon);
  // An icon loaded without LR_SHARED belongs to the caller, so it is destroyed once its pixels are
  // copied.
  if (icon != nullptr) DestroyIcon(icon);
  return image;
}

#pragma pack(push, 2)
// One RT_GROUP_ICON entry, packed to 2 bytes so the WORD id follows the DWORD with no padding: 4 +
// 4 + 4 + 2 = 14 bytes each.
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
struct GroupIconHeader {
  WORD reserved, type, count;
  // Declared with one entry. The test indexes past it up to count, reading the entries that follow
  // in the resource data.
  GroupIconEntry entries[1];
};
#pragma pack(pop)

// Null if the module has no such resource. Otherwise it points into the loaded module's data,
// which is not freed.
const void* ResourceBits(LPCSTR name, LPCSTR type) {
  HMODULE self = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(self, name, type);
  return found != nullptr ? LockResource(LoadResource(self, found)) : nullptr;
}

TEST(ProgramIcon, ResourceHoldsEachSizeTheShellAsksForDrawnAtThatSize) {
  auto group = static_cast<const GroupIconHeader*>(
      ResourceBits(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14)));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  std::set<int> sizes;
  for (int i = 0; i < group->count; ++i) {
    const GroupIconEntry& entry = group->entries[i];
    EXPECT_EQ(entry.width, entry.height);
    // The 32 x 32 image as it always was; the others at 16 colours.
    EXPECT_EQ(entry.bitCount, entry.width == 32 ? 8 : 4) << "size " << int(entry.width);
    sizes.insert(entry.width);
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48}));
  // Six entries and six distinct sizes together mean no size appears twice in the group.
  EXPECT_EQ(group->count, 6);

  // Asked for each size, the system finds an image of exactly that size.
  for (int size : sizes) {
    // LookupIconIdFromDirectoryEx returns the RT_ICON id the system would choose for that size
    // (TRUE: an icon, not a cursor). That image must be exactly the size, not a neighbour.
    int id = LookupIconIdFromDirectoryEx(
        reinterpret_cast<BYTE*>(const_cast<GroupIconHeader*>(group)), TRUE, size, size, 0);
    auto header = static_cast<const BITMAPINFOHEADER*>(
        ResourceBits(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3)));  // RT_ICON
    ASSERT_NE(header, nullptr) << size;
    EXPECT_EQ(header->biWidth, size);
    // An icon's BITMAPINFOHEADER counts the XOR image and the AND mask together, so its height is
    // twice its width.
    EXPECT_EQ(header->biHeight, 2 * size) << "with its mask";
  }
}

// WM_GETICON gives an icon set on the window itself. Without one, the class icon is what the
// system shows.
HICON BigIconOf(HWND window) {
  auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
  return icon != nullptr ? icon : reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
}

HICON SmallIconOf(HWND window) {
  auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
  return icon != nullptr ? icon : reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICONSM));
}

TEST(ProgramIcon, WindowsAndTrayShowTheImageOfTheSystemsSizeAtTheirDpi) {
  ProgramFixture program;
  program.Start();
  const int dpi = SystemDpi();
  // big and little follow the system DPI, for example 40 and 20 at 120 according to the table
  // above.
  const int big = SystemMetricForDpi(SM_CXICON, dpi);
  const int little = SystemMetricForDpi(SM_CXSMICON, dpi);
  const IconImage bigImage = ResourceImage(big, big);
  const IconImage smallImage = ResourceImage(little, little);
  // The comparison tells the image of a size from a stretched copy.
  HICON stretched = static_cast<HICON>(CopyImage(program.app->Icon(), IMAGE_ICON, little, little, 0));
  // If a stretch matched, the window checks below would pass even for a window showing a stretched
  // icon.
  EXPECT_FALSE(ImageOf(stretched) == smallImage);
  DestroyIcon(stretched);

  const std::pair<const char*, HWND> windows[] = {
      {"application", program.app->Handle()},
      {"main", program.mainWindow->Handle()},
      {"options", program.optionsWindow->Handle()},
  };
  for (const auto& window : windows) {
    IconImage shownBig = ImageOf(BigIconOf(window.second));
    IconImage shownSmall = ImageOf(SmallIconOf(window.second));
    EXPECT_EQ(shownBig.width, big) << window.first;
    EXPECT_EQ(shownBig.height, big) << window.first;
    EXPECT_EQ(shownSmall.width, little) << window.first;
    EXPECT_EQ(shownSmall.height, little) << window.first;
    // Size alone is not enough: the pixels must equal the resource's own image on both
    // backgrounds.
    EXPECT_TRUE(shownBig == bigImage) << window.first << ": not the resource's own image";
    EXPECT_TRUE(shownSmall == smallImage) << window.first << ": not the resource's own image";
  }

  TrayIcon& tray = program.instance->Tray().icon;
  EXPECT_TRUE(ImageOf(tray.Icon()) == smallImage) << "the tray's icon";
  // "TaskbarCreated" (also sent when the DPI changes) takes it again.
  SendMessageA(tray.Handle(), TrayIcon::TaskbarCreatedMessage(), 0, 0);
  // The icon is read again after the message, and its size and pixels must still be the small
  // resource image.
  IconImage again = ImageOf(tray.Icon());
  EXPECT_EQ(again.width, little);
  EXPECT_TRUE(again == smallImage) << "the tray's icon after \"TaskbarCreated\"";
}

}  // namespace
